// The game played end to end from a fresh save, by taps alone: level 1 won
// with towers built, a wave called early and a tower upgraded, back to the
// map that opens the laboratory and shows level 2's flag; level 1 lost
// without a tower. Each run prints its state's hash; two runs in processes
// of their own print the same. The screens passed are compared with small
// goldens, and drawn again in German and Russian onto a contact sheet (those
// runs take the board's shortcut to the level's end).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/WaveGenerator.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "tests/e2e/ChildRun.h"
#include "tests/e2e/ContactSheet.h"
#include "tests/e2e/Playthrough.h"

namespace engine {
namespace {

using testsupport::Playthrough;

// 36,000 frames, the cap that both the win and the loss run pass to run(); a run that has not
// reached its last step by then fails.
constexpr int kMostFrames = 60 * 600;
// The gear a minigun's upgrade takes. The script waits for this much gear before it taps the
// tower, and after the confirm it expects the gear to be lower by exactly this.
constexpr int kUpgradeCost = 110;
// Slots 0 to 3 each get a minigun before the first wave is called.
constexpr int kTowersAtTheStart = 4;

// The first visible wave icon's button once the waves counted stand above
// `started`.
Node* waveIconAfter(int started) {
    // The icon is withheld until the wave counter has passed `started`. With -1, any wave number
    // passes, so the first visible icon is taken as soon as the level runs.
    GameGS* game = GameGS::getInstance();
    if (!game || WaveGenerator::shared()->getWaveNumber() <= started) return nullptr;
    // The icons are scanned in order, so the first visible one wins. Its child named "icon" is
    // what gets tapped, not the wave icon itself.
    for (const auto& icon : game->getWaveIcons()) {
        if (icon->isVisible()) return icon->getChildByName("icon");
    }
    return nullptr;
}

Laboratory* openLaboratory() {
    // Only the running scene's direct children are searched. The flag step also relies on a null
    // result here to know the laboratory has closed.
    for (Node* child : Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* lab = dynamic_cast<Laboratory*>(child)) return lab;
    }
    return nullptr;
}

// The result dialog's picture of `stars` stars shows, and no other.
bool showsStars(int stars) {
    // The stars are looked for under the level's result dialog. The dialog not being there, or not
    // being a NodeExt, counts as not showing.
    auto* dialog = dynamic_cast<NodeExt*>(GameGS::getInstance()->getChildByName(VictoryMenu::kName));
    if (!dialog) return false;
    // For `stars` = 2: star2 must be visible and star0, star1 and star3 hidden. A missing picture
    // fails the check.
    for (int star = 0; star <= 3; ++star) {
        Node* picture = dialog->getChildByPath("star" + std::to_string(star));
        if (!picture || picture->isVisible() != (star == stars)) return false;
    }
    return true;
}

int creepsOnTheMap() {
    int creeps = 0;
    for (const auto& unit : GameGS::getInstance()->getGameBoard().getUnits())
        creeps += unit->getUnitType() == static_cast<int>(UnitType::creep) ? 1 : 0;
    return creeps;
}

int gear() {
    return ScoreCounter::shared()->get(ScoreCounter::kGear);
}

TEST_F(Playthrough, ALevelWonFromTheMainMenuLeadsToTheNextFlag) {
    // Not quite fresh: the laboratory has raised the minigun once, so that a
    // tower on level 1 may rise a level.
    save().tower_upgradeLevel("minigun", 2);
    // Read before the run, so the final fuel check assumes the save starts the level with the
    // maximum fuel.
    const int fuelAtStart = levelFigure("ini/fuel.xml", "max", "value");
    // Shared by reference between the steps. The first wave's act records the counter, and "next
    // wave early" waits for the counter to pass it.
    int wavesStarted = 0;
    bool starsShown = false;
    addWayIntoLevelOne();
    for (int slot = 0; slot < kTowersAtTheStart; ++slot)
        addBuildTower(slot);
    // The golden is drawn two frames before the tap, so it shows the four towers with no wave yet
    // called.
    add({.name = "first wave",
         .screen = "level 1",
         .node = "a wave icon",
         .find = [] { return waveIconAfter(-1); },
         .act =
             [&](Node* icon) {
                 wavesStarted = WaveGenerator::shared()->getWaveNumber();
                 tap(icon);
             },
         .golden = "playthrough_towers_built"});
    // The gear is taken just before the tap so that the next step can see the early call's bonus
    // as a rise.
    add({.name = "next wave early",
         .screen = "level 1",
         .node = "the next wave's icon",
         .find = [&] { return waveIconAfter(wavesStarted); },
         .act =
             [&](Node* icon) {
                 gearBefore = gear();
                 tap(icon);
             },
         .limit = 60.0f});
    // No act and no settle: the level node is returned only to mark that the gear has risen. The
    // step must see the rise within one virtual second.
    add({.name = "early bonus",
         .screen = "level 1",
         .node = "gear above what it was",
         .find = [&]() -> Node* { return gear() > gearBefore ? level() : nullptr; },
         .limit = 1.0f,
         .settle = 0});
    // The tower waits up to 120 s for the gear of its upgrade. The tap on it opens the tower menu
    // that the next step searches.
    add({.name = "tower to upgrade",
         .screen = "level 1",
         .node = "the first minigun and the gear for its upgrade",
         .find = [&]() -> Node* { return gear() >= kUpgradeCost ? towerAt(slots.front()) : nullptr; },
         .act = [&](Node* tower) { tap(tower); },
         .limit = 120.0f});
    add({.name = "upgrade",
         .screen = "tower menu",
         .node = "upgrade",
         .find = [&]() -> Node* {
             // A menu without a unit is still closed or empty, so its items are not taken yet.
             MenuTower* menu = level() ? level()->getTowerMenu() : nullptr;
             MenuItem* upgrade = menu && menu->getUnit() ? menu->getItemByName("upgrade") : nullptr;
             return upgrade && upgrade->isVisible() ? upgrade : nullptr;
         },
         .act = [&](Node* upgrade) { tap(upgrade); },
         .settle = 10,
         .golden = "playthrough_tower_menu"});
    add({.name = "confirm upgrade",
         .screen = "tower menu",
         .node = "confirm",
         .find = [&]() -> Node* {
             // The gear is recorded again right before the confirm, because waves and kills have
             // changed it since the early bonus.
             MenuItem* confirm = level() ? level()->getTowerMenu()->getItemByName("confirm") : nullptr;
             return confirm && confirm->isVisible() ? confirm : nullptr;
         },
         .act =
             [&](Node* confirm) {
                 gearBefore = gear();
                 tap(confirm);
             }});
    add({.name = "upgraded",
         .screen = "level 1",
         .node = "a minigun of level 2 on the first slot",
         .find = [&]() -> Node* {
             Unit* tower = towerAt(slots.front());
             // The tower counts as upgraded only once it stands on the first chosen slot at level
             // 2.
             return tower && tower->getCurrentLevel() == 2 ? tower : nullptr;
         },
         .act = [&](Node*) { EXPECT_EQ(gear(), gearBefore - kUpgradeCost) << "the upgrade paid"; },
         .limit = 1.0f,
         .settle = 0});
    // Only in a forced-language run does the board's shortcut end the level here. The battle
    // step's skip then holds, and the result dialog follows at once.
    addShortcutToTheEnd(true);
    add({.name = "battle",
         .screen = "level 1",
         .node = "the last wave on the map",
         .find = []() -> Node* {
             // The battle waits for the fourth wave and at least five creeps, so the golden shows
             // a crowded map.
             return level() && WaveGenerator::shared()->getWaveNumber() >= 4 && creepsOnTheMap() >= 5
                        ? level()
                        : nullptr;
         },
         .act =
             [&](Node*) {
                 // The frame copied is the one kept for this step's golden, which was already
                 // written before the act.
                 if (const char* path = std::getenv("GEARFRONT_PLAYTHROUGH_SCREENSHOT"))
                     std::filesystem::copy_file(framePath("playthrough_battle"), path,
                                                std::filesystem::copy_options::overwrite_existing);
             },
         .limit = 200.0f,
         .settle = 2,
         .golden = "playthrough_battle",
         .skip = [] { return level() && level()->getGameBoard().isFinished(); }});
    addResultAndWayBack(true);
    // The laboratory opens on the map after the win. With a settle of 40, its golden frame is
    // drawn 38 frames after the close button is found.
    add({.name = "laboratory",
         .screen = "laboratory",
         .node = "menu/close",
         .find = []() -> Node* {
             Laboratory* lab = openLaboratory();
             Node* menu = lab ? lab->getChildByName("menu") : nullptr;
             return menu ? menu->getChildByName("close") : nullptr;
         },
         .act = [&](Node* close) { tap(close); },
         .limit = 5.0f,
         .settle = 40,
         .golden = "playthrough_laboratory"});
    add({.name = "level 2's flag",
         .screen = "world map",
         .node = "flag1 risen",
         .find = [flag = raisedFlag("flag1")]() { return openLaboratory() ? nullptr : flag(); },
         .limit = 10.0f,
         .settle = 2,
         .golden = "playthrough_map_after_win"});
    // A latch: once the dialog has shown the right stars on some frame, it is not checked again.
    eachFrame = [&](int) {
        if (!starsShown && GameGS::getInstance() && GameGS::getInstance()->getChildByName(VictoryMenu::kName))
            starsShown = showsStars(result.stars);
    };
    ASSERT_TRUE(run("win", kMostFrames));

    ASSERT_GT(result.livesLeft, 0) << "won";
    const std::string normal = "normal";
    int expectedStars = 0;
    for (int star = 1; star <= 3; ++star) {
        // The result is the last star whose threshold the lives reach. With thresholds 1, 10 and
        // 18 and 12 lives left, stars 1 and 2 qualify, giving 2.
        if (result.livesLeft >= levelFigure("ini/maps/map0.xml", normal, "star" + std::to_string(star)))
            expectedStars = star;
    }
    EXPECT_EQ(result.stars, expectedStars) << "stars by the lives left, " << result.livesLeft;
    EXPECT_TRUE(starsShown) << "the dialog shows the stars";
    // "2" was read while the dialog showed; after the map's step the same key must read "0".
    EXPECT_EQ(resultOnDisk, "2") << "while the result shows";
    EXPECT_EQ(onDisk("level_0scores_"), std::to_string(expectedStars));
    EXPECT_EQ(onDisk("level_passed"), "1");
    EXPECT_EQ(onDisk("gamewincounter"), "1");
    EXPECT_EQ(onDisk("lastgameresult"), "0") << "the map's after-game step";
    // The gold expected is the amount before the level plus level 1's award for the stars earned.
    EXPECT_EQ(onDisk("scores_1"),
              std::to_string(goldBefore + levelFigure("ini/levels.xml", "level_1",
                                                      "star" + std::to_string(expectedStars))))
        << "gold up by the award";
    EXPECT_EQ(onDisk("scores_3"),
              std::to_string(fuelAtStart - levelFigure("ini/levels.xml", "level_1", "fuel")))
        << "the fuel less the level's cost";
}

// The point of the flight path on the screen farthest from the roads, in
// scene points: a hero there, which fights only on the ground, lets every
// creep by.
Vec2 farFromTheRoads() {
    GameGS* game = GameGS::getInstance();
    const Size screen = Director::getInstance()->getWinSize();
    // Each segment is visited from its start in steps of 0.05 of its length. The segment's end is
    // left to the next segment, which starts there.
    const auto along = [](const std::vector<Vec2>& lane, const std::function<void(const Vec2&)>& visit) {
        for (std::size_t i = 1; i < lane.size(); ++i)
            for (float part = 0; part < 1; part += 0.05f)
                visit(lane[i - 1] + (lane[i] - lane[i - 1]) * part);
    };
    Vec2 best;
    float bestDistance = -1.0f;
    // Only the main lines of sky routes are candidates. Ground routes serve only to measure the
    // distance from the roads.
    for (const TripleRoute& flight : game->getRoutes()) {
        if (flight.type != UnitLayer::sky) continue;
        along(flight.main, [&](const Vec2& point) {
            // Points within 100 scene points of any screen edge are dropped, so the hero is sent
            // to a place that can be tapped.
            const Vec2 shown = game->getMainLayer()->convertToWorldSpace(point);
            if (shown.x < 100 || shown.y < 100 || shown.x > screen.width - 100 ||
                shown.y > screen.height - 100)
                return;
            float nearest = 1e9f;
            for (const TripleRoute& road : game->getRoutes()) {
                if (road.type == UnitLayer::sky) continue;
                // Distances are measured in the main layer's own coordinates, while the point
                // returned is converted to the screen.
                along(road.main, [&](const Vec2& on) { nearest = std::min(nearest, (point - on).length()); });
            }
            // bestDistance starts at -1, so the first point kept always wins. If no point is kept,
            // a default Vec2 is returned.
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = shown;
            }
        });
    }
    return best;
}

TEST_F(Playthrough, ALevelLostWithoutATowerLeavesNoAward) {
    addWayIntoLevelOne();
    // The hero would hold the roads alone: the player sends it away.
    add({.name = "hero",
         .screen = "level 1",
         .node = "hero",
         .find = []() -> Node* { return level() ? level()->getHeroIcon() : nullptr; },
         .act = [&](Node* icon) { tap(icon); }});
    add({.name = "hero sent away",
         .screen = "level 1",
         .node = "the hero's touch mode",
         .find = []() -> Node* { return level() && level()->isHeroTouchModeOn() ? level() : nullptr; },
         .act = [&](Node*) { tapAt(farFromTheRoads()); }});
    addShortcutToTheEnd(false);
    // Declared outside the loop and captured by reference, so each wave step waits for the counter
    // to pass the wave that the step before it called.
    int started = -1;
    // Eight wave steps, more than the waves this run is expected to see. Each one skips once the
    // board has finished, so the steps after the loss pass without acting.
    for (int wave = 1; wave <= 8; ++wave) {
        add({.name = "wave " + std::to_string(wave),
             .screen = "level 1",
             .node = "a wave icon",
             .find = [&] { return waveIconAfter(started); },
             .act =
                 [&](Node* icon) {
                     started = WaveGenerator::shared()->getWaveNumber();
                     tap(icon);
                 },
             .limit = 60.0f,
             .skip = [] { return level() && level()->getGameBoard().isFinished(); }});
    }
    addResultAndWayBack(false);
    // The map's after-game step is done once the save's lastgameresult reads 0 while the map is
    // running.
    add({.name = "after the game",
         .screen = "world map",
         .node = "lastgameresult back to 0",
         .find = [&]() -> Node* { return save().get("lastgameresult", -1) == 0 ? runningMap() : nullptr; },
         .limit = 5.0f,
         .settle = 0});
    bool noStarsShown = false;
    eachFrame = [&](int) {
        if (!noStarsShown && GameGS::getInstance() &&
            GameGS::getInstance()->getChildByName(VictoryMenu::kName))
            noStarsShown = showsStars(0);
    };
    ASSERT_TRUE(run("loss", kMostFrames));

    EXPECT_EQ(result.livesLeft, 0);
    EXPECT_EQ(result.stars, 0);
    EXPECT_TRUE(noStarsShown);
    // "1" marks the loss while the dialog shows, against "2" for the win.
    EXPECT_EQ(resultOnDisk, "1") << "while the result shows";
    EXPECT_EQ(save().level_getPassed(), 0);
    EXPECT_NE(onDisk("level_passed"), "1");
    // The gold stays at what it was before the level, because a loss adds nothing.
    EXPECT_EQ(save().get("scores_1", 0), goldBefore) << "no award";
    EXPECT_EQ(save().level_getScores(0), 0);
    EXPECT_EQ(onDisk("lastgameresult"), "0");
}

// Where two runs' steps part, if they do before the end.
std::string firstStepApart(const testsupport::ChildRun& one, const testsupport::ChildRun& other) {
    // Only the "playthrough step " lines are compared: each one names a step and the frame it
    // acted on.
    const std::vector<std::string> a = one.lines("playthrough step ");
    const std::vector<std::string> b = other.lines("playthrough step ");
    // The four-iterator mismatch also stops where the shorter log ends. The missing side is then
    // printed as "(no step)".
    const auto apart = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (apart.first == a.end() && apart.second == b.end()) return ", every step on the same frame";
    return ", first apart at:\n  " + (apart.first == a.end() ? "(no step)" : *apart.first) + "\n  " +
           (apart.second == b.end() ? "(no step)" : *apart.second);
}

// These gtest filters run each test on its own in a child process.
constexpr const char* kWin = "Playthrough.ALevelWonFromTheMainMenuLeadsToTheNextFlag";
constexpr const char* kLoss = "Playthrough.ALevelLostWithoutATowerLeavesNoAward";

TEST_F(Playthrough, TwoRunsInProcessesOfTheirOwnEndInTheSameState) {
    struct Run {
        const char* filter;
        const char* name;
    };
    std::vector<std::unique_ptr<testsupport::ChildRun>> runs;
    // The runs are kept in the order win0, loss0, win1, loss1. Each copy of a run is therefore two
    // places after the first.
    for (int copy = 0; copy < 2; ++copy) {
        for (const Run r : {Run{kWin, "win"}, Run{kLoss, "loss"}})
            runs.push_back(std::make_unique<testsupport::ChildRun>(
                r.filter, std::vector<std::string>{},
                files / (std::string(r.name) + std::to_string(copy) + ".log")));
    }
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_TRUE(runs[i]->passed()) << runs[i]->output();
    for (const char* name : {"win", "loss"}) {
        const std::size_t first = std::string(name) == "win" ? 0 : 1;
        const std::string hash = runs[first]->hash(name);
        // An empty hash would let two logs without a hash line compare as equal, so each hash must
        // be present.
        EXPECT_FALSE(hash.empty()) << runs[first]->output();
        EXPECT_EQ(runs[first + 2]->hash(name), hash)
            << name << firstStepApart(*runs[first], *runs[first + 2]);
    }
}

TEST_F(Playthrough, TheScreensInGermanAndRussianGoOnAContactSheet) {
    // The path is read through /proc, so this only works on Linux. The frames and the sheet are
    // written beside the test binary.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path frames = binary.parent_path() / "playthrough-languages";
    const char* languages[] = {"de", "ru"};
    std::vector<std::unique_ptr<testsupport::ChildRun>> runs;
    // There are four runs, de win, de loss, ru win and ru loss, with logs named by their index:
    // de0, de1, ru2, ru3. The win and loss runs of one language write their frames into the same
    // folder.
    for (const char* language : languages) {
        for (const char* filter : {kWin, kLoss}) {
            const std::filesystem::path folder = frames / language;
            std::filesystem::create_directories(folder);
            runs.push_back(std::make_unique<testsupport::ChildRun>(
                filter,
                std::vector<std::string>{std::string("GEARFRONT_PLAYTHROUGH_LANGUAGE=") + language,
                                         "GEARFRONT_PLAYTHROUGH_FRAMES=" + folder.string()},
                files / (std::string(language) + std::to_string(runs.size()) + ".log")));
        }
    }
    for (const auto& r : runs)
        ASSERT_TRUE(r->passed()) << r->output();
    const std::vector<std::string> screens = {
        "playthrough_menu",           "playthrough_map",        "playthrough_choose",
        "playthrough_hints_question", "playthrough_build_menu", "playthrough_towers_built",
        "playthrough_tower_menu",     "playthrough_victory",    "playthrough_laboratory",
        "playthrough_map_after_win",  "playthrough_defeat"};
    testsupport::ContactSheet sheet(2, 2);
    for (const std::string& screen : screens) {
        for (const char* language : languages) {
            testsupport::Image frame;
            // Every listed screen must have been written in both languages; "playthrough_defeat"
            // comes only from the loss run.
            ASSERT_TRUE(testsupport::readPNG(frames / language / (screen + ".png"), frame))
                << language << " " << screen;
            // The "playthrough_" prefix is cut from the label, for example "de: menu".
            sheet.add(std::string(language) + ": " + screen.substr(screen.find('_') + 1), frame);
        }
    }
    const std::filesystem::path path = binary.parent_path() / "playthrough-languages.png";
    ASSERT_TRUE(sheet.write(path)) << path;
    std::printf("contact sheet: %s\n", path.c_str());
}

}  // namespace
}  // namespace engine
