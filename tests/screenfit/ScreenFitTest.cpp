// Every screen a player reaches, in each language and at both design sizes
// (16:9 and 4:3): each text inside the frame it is written on, each frame
// inside the screen. Each screen is reached in a launch of its own, the way
// the game opens it, and drawn onto a contact sheet in the build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/gamegs/BoxMenu.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/scenes/gamegs/UnitInfo.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/scenes/map/MapDialogs.h"
#include "Classes/scenes/map/MapLayer.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "qk/ImageManager.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/ScreenTest.h"
#include "tests/e2e/ContactSheet.h"
#include "tests/screenfit/Fit.h"

namespace engine {
namespace {

// One instantiation's language and window frame size. nameOf makes names such as "en_1136x640",
// used for the test name and the output folders.
struct Setting {
    const char* language;
    int width;
    int height;
};

std::string nameOf(const Setting& setting) {
    return std::string(setting.language) + "_" + std::to_string(setting.width) + "x" +
           std::to_string(setting.height);
}

// Where a screen's launch begins.
enum class Start { Menu, Map, Level, LevelAsked };

class ScreenFit : public testsupport::ScreenTest, public testing::WithParamInterface<Setting> {
protected:
    // Runs before each test. It sets the window size, then replaces lang/lang.xml with one that
    // forces the setting's language, with English as the default.
    ScreenFit() {
        GLViewImpl::setDefaultFrameSize(GetParam().width, GetParam().height);
        mirrorAssets();
        replaceAsset("lang/lang.xml", std::string("<lang><languages default=\"en\" forced=\"") +
                                          GetParam().language +
                                          "\"><language en=\"lang/en.plist\"/>"
                                          "<language de=\"lang/de.plist\"/><language ru=\"lang/ru.plist\"/>"
                                          "</languages></lang>");
    }

    // One screen to reach and check. Its name also names its picture file.
    struct Screen {
        const char* name;
        Start start;
        // Called after each frame until it says the screen is open, with
        // the frames since its start was reached.
        std::function<bool(int frame)> open;
        // Frames from the open to the look, for what slides or fades in.
        int settle = 30;
    };

    // Frames after a level start before a level screen acts. kMostFrames is each launch's whole
    // frame budget in look.
    static constexpr int kAfterFlight = 160;
    static constexpr int kMostFrames = kBackgroundLoadFrames;

    static GameGS* level() {
        GameGS* game = GameGS::getInstance();
        // Null until the level both exists and runs, so callers can poll it while the level loads.
        return game && game->isRunning() ? game : nullptr;
    }
    static SmartScene* levelScene() { return dynamic_cast<SmartScene*>(GameGS::getInstance()->getParent()); }
    static SmartScene* mapScene() { return dynamic_cast<SmartScene*>(runningMap()->getParent()); }
    static TowerPlace* slot(bool active) {
        // Picks the tower place of the given active state nearest the middle of the window, or
        // null when none has that state. Each place's position is converted through its parent to
        // world space before the distance is measured.
        const Size view = Director::getInstance()->getWinSize();
        TowerPlace* nearest = nullptr;
        float best = 1e9f;
        for (const auto& place : level()->getTowerPlaces()) {
            const Vec2 at = place->getParent()->convertToWorldSpace(place->getPosition());
            const float distance = (at - Vec2(view.width / 2, view.height / 2)).length();
            if (place->getActive() == active && distance < best) {
                nearest = place.ptr();
                best = distance;
            }
        }
        return nearest;
    }
    // Once the level's opening flight is over, `act` in it.
    static std::function<bool(int)> inLevel(std::function<void(GameGS&)> act) {
        return [act](int frame) {
            // The callback is false until the flight frames have passed and the level runs. act
            // then runs once, because look stops calling open after the first true.
            if (frame < kAfterFlight || !level()) return false;
            act(*level());
            return true;
        };
    }
    static std::function<bool(int)> onMap(std::function<void(MapLayer&)> act) {
        return [act](int frame) {
            // The map gets 10 frames after it is reached before acting.
            if (frame < 10 || !runningMap()) return false;
            act(*runningMap());
            return true;
        };
    }
    static std::function<bool(int)> mapDialog(mapdialogs::Dialog which) {
        // The dialog is pushed on the map's scene.
        return onMap([which](MapLayer&) { mapScene()->pushLayer(mapdialogs::create(which).ptr(), true); });
    }
    // A creep of a kind the player has not met, whose icon opens its page.
    void newCreep(GameGS& game) {
        // Clearing this save flag makes the armored creep one the player has not met. It is
        // spawned on the main route at index 0.
        save().write("showunitinfo_creep_armored", false);
        game.getGameBoard().createCreepOnRoute("creep_armored", RouteSubType::main, 0);
    }
    static void result(bool won) {
        GameGS* game = level();
        // A win passes nonzero figures, a loss zeros. The z order of 99999 draws the menu over the
        // level's other children.
        game->addChild(VictoryMenu::create(won, won ? 120 : 0, won ? 3 : 0).ptr(), 99999);
    }

    std::vector<Screen> screens() {
        // Copied into the "loading back" lambda, which is mutable, so its copy carries the flag
        // between frames.
        bool launched = false;
        return {
            {"menu", Start::Menu,
             [](int) {
                 MainGS* menu = runningMenu();
                 return menu && menu->getMenu()->isEnabled();
             }},
            {"map", Start::Map, [](int frame) { return frame > 120 && runningMap(); }},
            {"choose", Start::Map, onMap([](MapLayer& map) { map.cb_showChoose(nullptr, 0); })},
            // The last level with its hard side open, whose text names the
            // towers it leaves out.
            {"choose hard", Start::Map, onMap([this](MapLayer& map) {
                 save().level_setPassed(3);
                 map.cb_showChoose(nullptr, 2);
             })},
            {"loading", Start::Map, onMap([](MapLayer&) {
                 Director::getInstance()->pushScene(LoadLevelScene::create(0, GameBoard::kNormalMode).ptr());
             }),
             2},
            {"loading back", Start::Map,
             [launched](int frame) mutable {
                 // Frame 10 pushes the loading scene over the map. Once the level runs, the scene
                 // is popped, and the screen counts as open when the loading scene shows again.
                 if (frame == 10)
                     Director::getInstance()->pushScene(
                         LoadLevelScene::create(0, GameBoard::kNormalMode).ptr());
                 if (!launched && level()) {
                     launched = true;
                     Director::getInstance()->popScene();
                     return false;
                 }
                 return launched && LoadLevelScene::getInstance() &&
                        LoadLevelScene::getInstance()->isRunning();
             }},
            {"level", Start::Level, inLevel([](GameGS&) {})},
            {"build menu", Start::Level,
             inLevel([](GameGS& game) { game.selectTowerPlace(slot(true)->getPosition()); })},
            {"tower menu", Start::Level, inLevel([](GameGS& game) {
                 // The gear count is set to 1000 before the minigun is placed on the slot and its
                 // tower tapped.
                 ScoreCounter::shared()->set(ScoreCounter::kGear, 1000, false);
                 game.selectTowerPlace(slot(true)->getPosition());
                 game.onUnitTapped(game.getGameBoard().placeTower("minigun"));
             })},
            {"dig menu", Start::Level,
             inLevel([](GameGS& game) { game.selectTowerPlace(slot(false)->getPosition()); })},
            {"box", Start::Level,
             inLevel([this](GameGS& game) { tap(game.getBoxMenu()->getChildByName("open")); })},
            {"shop", Start::Level,
             inLevel([](GameGS&) { levelScene()->pushLayer(ItemShop::create().ptr(), true); })},
            {"unit info", Start::Level, inLevel([this](GameGS& game) { newCreep(game); })},
            {"unit page", Start::Level,
             [this, made = false](int frame) mutable {
                 // The creep is made once only, through `made`. The icon is tapped on each frame
                 // until the unitinfo node is found.
                 if (frame < kAfterFlight || !level()) return false;
                 if (!made) newCreep(*level());
                 made = true;
                 auto* icon =
                     dynamic_cast<UnitInfo*>(level()->getInterfaceLayer()->getChildByName("unitinfo"));
                 if (icon) tap(icon->getChildByName("icon"));
                 return icon != nullptr;
             }},
            {"hints question", Start::LevelAsked,
             [](int frame) { return frame >= kAfterFlight && nodeAt("level1_ask/menu/yes"); }},
            {"hint", Start::LevelAsked,
             [this](int frame) {
                 Node* yes = nodeAt("level1_ask/menu/yes");
                 if (frame < kAfterFlight || !yes) return false;
                 // Tapping yes opens the hint.
                 tap(yes);
                 return true;
             }},
            {"pause", Start::Level, inLevel([](GameGS& game) { game.menuPause(nullptr); })},
            {"victory", Start::Level, inLevel([](GameGS&) { result(true); }), 70},
            {"defeat", Start::Level, inLevel([](GameGS&) { result(false); }), 70},
            {"laboratory", Start::Map, mapDialog(mapdialogs::Dialog::Laboratory), 40},
            // A new player's locked card, its padlock tapped once the
            // laboratory has slid in. The map holds the laboratory: a hold
            // here would keep its labels, and their fonts' atlases, past the
            // launch, over textures the next launch no longer has.
            {"lab padlock", Start::Map,
             [this, lab = static_cast<Laboratory*>(nullptr), openedAt = 0](int frame) mutable {
                 // The first call that finds the map makes and pushes the laboratory and records
                 // the frame. Forty frames later the frost card's lock is tapped. Only a raw
                 // pointer is kept, so the launch holds no reference to the laboratory.
                 if (!lab) {
                     if (frame < 10 || !runningMap()) return false;
                     const IntrusivePtr<Laboratory> created = Laboratory::create();
                     mapScene()->pushLayer(created.ptr(), true);
                     lab = created.ptr();
                     openedAt = frame;
                     return false;
                 }
                 if (frame < openedAt + 40) return false;
                 tap(dynamic_cast<NodeExt*>(lab->getCard("frost"))
                         ->getChildByPath("conteiner/icon_locked/lock"));
                 return true;
             },
             4},
            {"hero room", Start::Map, mapDialog(mapdialogs::Dialog::HeroRoom), 40},
            {"rating", Start::Map, mapDialog(mapdialogs::Dialog::RateMe), 40},
            {"social", Start::Map, mapDialog(mapdialogs::Dialog::FacebookShare), 40},
        };
    }

    void startAt(Start start) {
        // Both level starts begin in level one. LevelAsked arms the tutorial question; the other
        // starts decline the tutorials.
        startInLevelOne = start == Start::Level || start == Start::LevelAsked;
        if (start == Start::LevelAsked) {
            save().write("tutoriallevel1_ask", 0);
            save().write("usetutorial", 1);
        } else {
            declineTutorials();
        }
        // The hook also loads the minigun atlas for the tower screens.
        afterLaunch = [] {
            // One point short of full, as after a level: the strip shows the
            // fuel's timer, the longest of its texts.
            ScoreCounter::shared()->set(ScoreCounter::kFuel, ScoreByTime::shared()->getMaxFuel() - 1, true);
            ImageManager::shared()->loadAtlas("images/towers/minigun.plist", "minigun");
        };
    }

    // Whether the screen's start is reached. The map is reached the player's
    // way, by the menu's Play: the menu loads the sheets its screens draw
    // from (the hero room's among them) before it opens the map.
    bool reached(Start start, bool& played) {
        // Only a map start waits to be reached; the others count as reached at once.
        if (start != Start::Map) return true;
        if (runningMap()) return true;
        MainGS* menu = runningMenu();
        // `played` keeps the Play button from being tapped again on later frames while the menu
        // stays enabled.
        if (!played && menu && menu->getMenu()->isEnabled()) {
            tap(menu->getMenu()->getChildByName("play"));
            played = true;
        }
        return false;
    }

    // The screen's misfits, one line each; its frame kept in `frame`.
    std::vector<std::string> look(const Screen& screen, const std::string& frame) {
        startAt(screen.start);
        int reachedAt = -1;
        bool played = false;
        int openedAt = -1;
        std::vector<std::string> found;
        const bool done = playUntil(kMostFrames, [&](int frame_) {
            if (reachedAt < 0) {
                if (!reached(screen.start, played)) return false;
                // Set one frame back, so the first call to open sees frame 1.
                reachedAt = frame_ - 1;
            }
            if (openedAt < 0) {
                // open is called on each frame until it returns true, and never after.
                if (screen.open(frame_ - reachedAt)) openedAt = frame_;
                return false;
            }
            // Misfits are collected exactly settle frames after the open, and the next frame's
            // picture is captured to `frame`.
            if (frame_ == openedAt + screen.settle) {
                const Size size = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
                std::set<std::string> seen;
                for (const screenfit::Misfit& misfit :
                     screenfit::misfits(Director::getInstance()->getRunningScene(), size, {})) {
                    // A message is kept only the first time it appears.
                    if (seen.insert(misfit.message).second) found.push_back(misfit.message);
                }
                captureNextFrame(frame);
            }
            // Returns true one frame after the look, so the requested capture is made before the
            // launch ends.
            return frame_ > openedAt + screen.settle;
        });
        // playUntil returns false when the budget ran out before the look.
        if (!done) found.push_back("the screen did not open");
        return found;
    }
};

TEST_P(ScreenFit, EveryTextInsideItsFrameAndEveryFrameOnTheScreen) {
    const std::string setting = nameOf(GetParam());
    // Reading /proc/self/exe ties the test to Linux. Pictures go beside the binary, under
    // screen-fit/<setting>.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path folder = binary.parent_path() / "screen-fit" / setting;
    std::filesystem::create_directories(folder);
    testsupport::ContactSheet sheet(4, 4);
    for (const Screen& screen : screens()) {
        const std::string frame = (folder / (std::string(screen.name) + ".png")).string();
        for (const std::string& misfit : look(screen, frame))
            ADD_FAILURE() << screen.name << ", " << setting << ": " << misfit;
        testsupport::Image picture;
        // A screen with no picture, such as one that never opened, is left off the sheet.
        if (testsupport::readPNG(frame, picture)) sheet.add(std::string(screen.name), picture);
    }
    const std::filesystem::path path = binary.parent_path() / ("screen-fit-" + setting + ".png");
    ASSERT_TRUE(sheet.write(path)) << path;
    std::printf("contact sheet: %s\n", path.c_str());
}

// Six settings: three languages, each at 1136x640 and at 1024x768.
INSTANTIATE_TEST_SUITE_P(Settings, ScreenFit,
                         testing::Values(Setting{"en", 1136, 640}, Setting{"en", 1024, 768},
                                         Setting{"de", 1136, 640}, Setting{"de", 1024, 768},
                                         Setting{"ru", 1136, 640}, Setting{"ru", 1024, 768}),
                         [](const testing::TestParamInfo<Setting>& info) { return nameOf(info.param); });

}  // namespace
}  // namespace engine
