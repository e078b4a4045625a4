// The main menu as the program opens on it: the preload behind a disabled
// menu in every shape a layout can give it, the way through the world map
// into level 1 and back by taps, the store pages, and the two ways out of
// the program.
#include "Classes/scenes/MainGS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/game/unit/Unit.h"
#include "Classes/plugins/DeploymentSettings.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/2d/Menu.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/renderer/Texture2D.h"
#include "qk/AudioEngine.h"
#include "qk/ImageManager.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace {

using namespace engine;

// Keeps the music started and the effects played, and plays nothing.
class RecordingAudio : public SimpleAudioEngine {
public:
    void playBackgroundMusic(const char* path, bool loop) override {
        music.push_back(std::filesystem::path(path).filename().string() + (loop ? " (loop)" : ""));
    }
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        effects.emplace_back(path);
        return 1;
    }
    std::vector<std::string> music;
    std::vector<std::string> effects;
};

class MainGSTest : public testsupport::ScreenTest {
protected:
    MainGSTest() {
        afterLaunch = [this] {
            AudioEngine::shared()->setFacade(&audio);
            // An earlier launch in this process asked for the menu's track too.
            AudioEngine::shared()->playMusic("", false);
        };
    }
    ~MainGSTest() override { AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance()); }

    static bool menuEnabled() { return runningMenu() && runningMenu()->getMenu()->isEnabled(); }
    static Node* button(const std::string& name) { return runningMenu()->getMenu()->getChildByName(name); }

    // The shipped layout with a "resourcesloaded" list that plays a sound,
    // so the test can count its runs.
    void layoutCountingItsPreloads() {
        mirrorAssets();
        std::ifstream file(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) /
                           "assets/ini/maings/mainlayer.xml");
        std::stringstream text;
        text << file.rdbuf();
        std::string layout = text.str();
        layout.replace(layout.find("<resources>"), 0, kCountingEvents);
        replaceAsset("ini/maings/mainlayer.xml", layout);
    }
    int preloadsDone() const {
        int runs = 0;
        for (const std::string& effect : audio.effects)
            runs += effect.find("Clearing") != std::string::npos ? 1 : 0;
        return runs;
    }

    static constexpr const char* kCountingEvents =
        "<events><list name=\"resourcesloaded\"><playsound sound=\"##sound_clearing##\"/></list></events>\n";

    RecordingAudio audio;
};

TEST_F(MainGSTest, TheProgramOpensOnTheMenuWhichIgnoresATapUntilItsPreloadIsIn) {
    bool tappedWhileLoading = false;
    bool stillLoadingAfterTheTap = false;
    bool gameStarted = false;
    eachFrame = [&](int) { gameStarted = gameStarted || runningMap() || LoadLevelScene::getInstance(); };
    // Each sheet and texture arrives on a frame of its own, so the preload
    // is still running when the tap comes through on frame 2.
    ASSERT_TRUE(play(60, {{1,
                           [&] {
                               MainGS* menu = runningMenu();
                               ASSERT_NE(menu, nullptr);
                               ASSERT_NE(menu->getChildByTag(MainGS::kLoaderTag), nullptr);
                               ASSERT_GE(menu->getTextures().size() + menu->getAtlases().size(), 2u);
                               tappedWhileLoading = !menu->getMenu()->isEnabled();
                               tap(button("play"));
                           }},
                          {2, [&] { stillLoadingAfterTheTap = !menuEnabled(); }}}));
    EXPECT_TRUE(tappedWhileLoading);
    EXPECT_TRUE(stillLoadingAfterTheTap);
    EXPECT_FALSE(gameStarted) << "the tap during the preload did nothing";
    EXPECT_EQ(audio.music, (std::vector<std::string>{"mainmenu.m4a (loop)"}));
    EXPECT_TRUE(lastFrameMatches("main_menu"));
}

TEST_F(MainGSTest, PreloadsOfEveryShapeEnableTheMenuAndRunTheirEventOnce) {
    mirrorAssets();
    struct Case {
        const char* name;
        const char* resources;
    };
    const Case cases[] = {
        {"both",
         "<textures><t path=\"images/maps/map1.jpg\"/></textures>"
         "<atlases><a path=\"images/units/creeps.plist\" name=\"creeps\"/></atlases>"},
        {"sheets only", "<atlases><a path=\"images/units/creeps.plist\" name=\"creeps\"/></atlases>"},
        {"textures only", "<textures><t path=\"images/maps/map1.jpg\"/></textures>"},
        // The loader calls back from its own frame step and is removed there.
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        replaceAsset("ini/maings/mainlayer.xml",
                     std::string("<mainlayer><children><node type=\"menu\" name=\"mainmenu\"/></children>") +
                         kCountingEvents + "<resources>" + c.resources + "</resources></mainlayer>");
        audio.effects.clear();
        bool loaderGone = false;
        int framesAfter = 0;
        // A few frames on, for an event run twice or a loader back.
        EXPECT_TRUE(playUntil(kBackgroundLoadFrames,
                              [&](int) {
                                  if (menuEnabled())
                                      loaderGone = !runningMenu()->getChildByTag(MainGS::kLoaderTag);
                                  return menuEnabled() && ++framesAfter == 5;
                              }))
            << c.name << ": the menu was never enabled";
        EXPECT_TRUE(loaderGone) << c.name;
        EXPECT_EQ(preloadsDone(), 1) << c.name;
    }
}

TEST_F(MainGSTest, TapsLeadThroughTheMapIntoLevelOneWhichLoadsATowerInPlayAndBackToTheMap) {
    declineTutorials();
    layoutCountingItsPreloads();
    const std::string levelFrame = files / "level-frame.png";
    int levelFrames = 0;
    int leftLevelAt = 0;
    int loadingEnteredAgainAt = 0;
    int mapBackAt = 0;
    bool mapAnswersAfterReturn = false;
    SpriteFrame* towerBefore = nullptr;
    PixelFormat towerFormat = PixelFormat::None;
    const bool done = playUntil(3000, [&](int frame) {
        if (!leftLevelAt && !walkIntoLevelOne()) return false;
        GameGS* game = GameGS::getInstance();
        if (game && game->isRunning()) {
            ++levelFrames;
            // The level's 60th frame, as in the level scene's own golden.
            if (levelFrames == 59) captureNextFrame(levelFrame);
            if (levelFrames == 61) {
                // Closing the choose window enters the map again, which drops
                // the sheets marked for unloading: the level's must survive.
                EXPECT_NE(ImageManager::shared()->spriteFrame("creeps::creep_fast_death_0_0001.png"),
                          nullptr);
                towerBefore = ImageManager::shared()->spriteFrame("minigun::minigun1_base_still_0001.png");
                for (const auto& place : game->getTowerPlaces()) {
                    if (!place->getActive()) continue;
                    game->selectTowerPlace(place->getPosition());
                    break;
                }
                EXPECT_TRUE(game->getGameBoard().placeTower("minigun"));
                if (SpriteFrame* tower =
                        ImageManager::shared()->spriteFrame("minigun::minigun1_base_still_0001.png"))
                    towerFormat = tower->getTexture()->getPixelFormat();
                leftLevelAt = frame;
                Director::getInstance()->popScene();
            }
            return false;
        }
        LoadLevelScene* loading = LoadLevelScene::getInstance();
        if (leftLevelAt && loading && loading->isRunning() && !loadingEnteredAgainAt)
            loadingEnteredAgainAt = frame;
        if (leftLevelAt && !mapBackAt && runningMap()) {
            mapBackAt = frame;
            mapAnswersAfterReturn = runningMap()->getLocationsMenu()->isEnabled();
        }
        return mapBackAt && frame == mapBackAt + 2;
    });
    ASSERT_TRUE(done) << "level frames " << levelFrames;
    EXPECT_TRUE(frameMatches(levelFrame, "level1_from_menu"));
    EXPECT_EQ(towerBefore, nullptr) << "no tower's sheet before the first tower";
    EXPECT_EQ(towerFormat, PixelFormat::RGBA4444);
    ASSERT_GT(loadingEnteredAgainAt, 0);
    ASSERT_GT(mapBackAt, 0);
    // Popped on the 120th frame after it entered (2.0 s at 1/60 s a frame),
    // so the map runs from the frame after.
    EXPECT_EQ(mapBackAt - loadingEnteredAgainAt, 121);
    EXPECT_TRUE(mapAnswersAfterReturn);
    EXPECT_EQ(preloadsDone(), 1) << "the menu's preload ran once";
    EXPECT_EQ(audio.music, (std::vector<std::string>{"mainmenu.m4a (loop)", "map.m4a (loop)",
                                                     "gamepeace.m4a (loop)", "map.m4a (loop)"}));
    EXPECT_EQ(LoadLevelScene::getInstance(), nullptr) << "the loading scene went when it popped";
}

TEST_F(MainGSTest, TheStorePagesOpenAndLeaveTheMenuAsItWas) {
    ASSERT_EQ(DeploymentSettings::loadCurrent(files.write("deployment.ini",
                                                          "maker_store_page = https://store.example/maker\n"
                                                          "game_store_page = https://store.example/game\n")),
              DeploymentSettings::FileState::Loaded);
    int tappedAt = 0;
    bool stillEnabled = false;
    bool stillMenu = false;
    const bool done = playUntil(kBackgroundLoadFrames, [&](int frame) {
        if (!tappedAt && menuEnabled()) {
            tappedAt = frame;
            tap(button("moreapps"));
        } else if (tappedAt && frame == tappedAt + 2) {
            tap(button("rate"));
        } else if (tappedAt && frame == tappedAt + 4) {
            stillEnabled = menuEnabled();
            stillMenu = runningMenu() != nullptr && !LoadLevelScene::getInstance();
            return true;
        }
        return false;
    });
    DeploymentSettings::loadCurrent(files / "none.ini");
    ASSERT_TRUE(done);
    EXPECT_EQ(openedURLs,
              (std::vector<std::string>{"https://store.example/maker", "https://store.example/game"}));
    EXPECT_TRUE(stillEnabled);
    EXPECT_TRUE(stillMenu);
}

// Without page addresses (no deployment file) the store buttons open
// nothing: each says so for a while, and the menu stays as it was.
TEST_F(MainGSTest, AStorePageThatDoesNotOpenIsSaid) {
    const auto notice = [] { return runningMenu()->getChildByName("unavailable")->getDisplayedOpacity(); };
    int tappedAt = 0;
    std::vector<int> opacities;
    const std::string shown = files / "unavailable.png";
    const bool done = playUntil(kBackgroundLoadFrames, [&](int frame) {
        if (!tappedAt && menuEnabled()) {
            tappedAt = frame;
            opacities.push_back(notice());
            tap(button("moreapps"));
        } else if (tappedAt && frame == tappedAt + 30) {
            opacities.push_back(notice());
            captureNextFrame(shown);
        } else if (tappedAt && frame == tappedAt + 200) {
            opacities.push_back(notice());
            tap(button("rate"));
        } else if (tappedAt && frame == tappedAt + 230) {
            opacities.push_back(notice());
            return menuEnabled();
        }
        return false;
    });
    ASSERT_TRUE(done);
    EXPECT_TRUE(openedURLs.empty());
    EXPECT_EQ(opacities, (std::vector<int>{0, 255, 0, 255})) << "shown after each tap, gone in between";
    EXPECT_TRUE(frameMatches(shown, "main_menu_page_unavailable"));
}

TEST_F(MainGSTest, ExitAndTheBackKeyEndTheRun) {
    for (const bool backKey : {false, true}) {
        int frames = 0;
        bool asked = false;
        eachFrame = [&](int frame) {
            frames = frame;
            if (asked || !menuEnabled()) return;
            asked = true;
            if (!backKey) {
                tap(button("exit"));
                return;
            }
            key(SDLK_ESCAPE);
        };
        play(600);
        EXPECT_TRUE(asked) << (backKey ? "back key" : "exit");
        EXPECT_LT(frames, 600) << (backKey ? "back key" : "exit") << ": the run ended before its last frame";
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    }
}

// A player who presses Back twice before a frame shows the first one's
// effect: the program ends once and cleanly, whether the menu stood idle or
// was still starting.
TEST_F(MainGSTest, BackKeysQueuedInOneFrameEndTheRunOnce) {
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle ? "idle menu" : "start-up");
        int frames = 0;
        bool pressed = false;
        eachFrame = [&](int frame) {
            frames = frame;
            if (pressed || (idle && !menuEnabled())) return;
            pressed = true;
            for (int i = 0; i < 3; ++i)
                key(SDLK_ESCAPE);
        };
        play(600);
        EXPECT_TRUE(pressed);
        EXPECT_LT(frames, 600) << "the run ended before its last frame";
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    }
}

}  // namespace
