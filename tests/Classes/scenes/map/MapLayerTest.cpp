// The world map: what it does when it shows again after a level (tutorial
// events, the loss counter, the rating request, the laboratory after a
// level it started), the fuel check of a start, the drag and its glide, the
// unlock for stars, the keys, the item shop, and a layout it cannot use.
#include "Classes/scenes/map/MapLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/scenes/selecthero/SelectHero.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "tests/Classes/scenes/map/MapScreen.h"

namespace engine {
namespace {

// Map tests on the MapScreen harness; stars reads the current star count from the shared score
// counter.
class MapLayerTest : public testsupport::MapScreen {
protected:
    static int stars() { return ScoreCounter::shared()->get(ScoreCounter::kStars); }
};

// One saved state for the map to find after a level and what it must do with it; in these cases
// result 2 follows a win, 1 a loss and 0 nothing to act on.
struct AfterGameCase {
    const char* name;
    int result;
    int wins;
    int losses;
    int minigun;  // laboratory level
    int gold;
    // Events marked taken before the play.
    std::set<std::string> taken;
    // Expected.
    int rated;
    // lose_counter as found on disk after the play, "<absent>" when the key is not there.
    std::string lossesAfter;
    std::vector<std::string> heardEvents;
    // Whether the flags are built again once the map shows.
    bool rebuilt;
};

// All three after-win events, taken together in cases that check which one the map picks.
const std::set<std::string> kWinEvents = {"map_afterwin", "map_showheroroom", "map_afterwin_force"};

// won6 and won7 differ only in the win count, and only six asks for a rating. Losses count up from
// lose_counter (none to 1, 2 to 3); taking map_losenumber3 at the third loss resets it to 0;
// result 0 leaves the 2 as it was. With every win event taken, a minigun at level 3 leads to the
// hero room, at level 1 with 9999 gold to map_afterwin, and at level 1 with no gold to the hero
// room.
const AfterGameCase kAfterGameCases[] = {
    {"won6", 2, 6, 0, 1, 0, {}, 1, "<absent>", {}, true},
    {"won7", 2, 7, 0, 1, 0, {}, 0, "<absent>", {}, true},
    {"lost", 1, 6, 0, 1, 0, {}, 0, "1", {}, false},
    {"nothingToActOn", 0, 6, 2, 1, 9999, kWinEvents, 0, "2", {}, false},
    {"lostAgain", 1, 0, 2, 1, 0, {}, 0, "3", {}, false},
    {"lossHeard", 1, 0, 2, 1, 0, {"map_afterlose"}, 0, "3", {"map_afterlose"}, false},
    {"thirdLossTaken", 1, 0, 2, 1, 0, {"map_losenumber3"}, 0, "0", {"map_losenumber3"}, false},
    {"minigunAt3", 2, 1, 0, 3, 9999, kWinEvents, 0, "<absent>", {"map_showheroroom"}, true},
    {"minigunAt1", 2, 1, 0, 1, 9999, kWinEvents, 0, "<absent>", {"map_afterwin"}, true},
    {"labTooDear", 2, 1, 0, 1, 0, kWinEvents, 0, "<absent>", {"map_showheroroom"}, true},
    {"forced", 2, 1, 0, 1, 0, {"map_afterwin_force"}, 0, "<absent>", {"map_afterwin_force"}, true},
};

class MapAfterGameTest : public MapLayerTest, public testing::WithParamInterface<AfterGameCase> {};

TEST_P(MapAfterGameTest, TheMapActsOnceOnTheSavedResult) {
    const AfterGameCase& c = GetParam();
    save().write("lastgameresult", c.result);
    save().write("gamewincounter", c.wins);
    // lose_counter is written only when nonzero, so the other cases start without the key.
    if (c.losses) save().write("lose_counter", c.losses);
    save().tower_upgradeLevel("minigun", c.minigun);
    goldAtLaunch = c.gold;
    takeEvents(c.taken);
    bool rebuilt = false;
    // launchFlag holds the first flag from launch; another node there on frame 2 means the flags
    // were built again.
    ASSERT_TRUE(play(30, {{2, [&] { rebuilt = flag(0) != launchFlag.ptr(); }}}));
    // The saved result is cleared to 0 whatever it was, so a later showing of the map does not act
    // on it again.
    EXPECT_EQ(onDisk("lastgameresult"), "0");
    EXPECT_EQ(onDisk("lose_counter"), c.lossesAfter);
    EXPECT_EQ(rebuilt, c.rebuilt) << "the flags are built again after a win";
    EXPECT_EQ(asked(Dialog::RateMe), c.rated);
    // The map shows on the first frame; the delay starts on the next and
    // its 0.3 s are 18 frames.
    if (c.rated) {
        // Frame 2, when the delay starts, plus its 18 frames gives frame 20.
        EXPECT_EQ(requests.front().frame, 20);
    }
    // Every event the map may start after a game is checked, so each one not listed must be heard
    // zero times.
    for (const std::string event :
         {"map_afterlose", "map_losenumber3", "map_afterwin", "map_showheroroom", "map_afterwin_force"}) {
        const bool expected =
            std::find(c.heardEvents.begin(), c.heardEvents.end(), event) != c.heardEvents.end();
        EXPECT_EQ(heard(event), expected ? 1 : 0) << event;
    }
    EXPECT_EQ(asked(Dialog::Laboratory), 0) << "the map started no level";
}

INSTANTIATE_TEST_SUITE_P(SaveFiles, MapAfterGameTest, testing::ValuesIn(kAfterGameCases),
                         [](const testing::TestParamInfo<AfterGameCase>& info) { return info.param.name; });

struct LabCase {
    const char* name;
    bool allTowersAtFive;
    std::set<std::string> taken;
    // The expected number of laboratory requests.
    int lab;
};

class MapLabTest : public MapLayerTest, public testing::WithParamInterface<LabCase> {};

// A level the map started and left at once: the map enters again with a loss.
TEST_P(MapLabTest, TheLaboratoryOpensAfterALevelTheMapStartedWhileATowerCanGrow) {
    const LabCase& c = GetParam();
    takeEvents(c.taken);
    // Every tower at level 5 leaves nothing to grow, so no laboratory should open.
    if (c.allTowersAtFive) {
        std::vector<std::string> towers;
        qkTowersInfo::shared()->getTowerNames(towers);
        for (const std::string& tower : towers)
            save().tower_upgradeLevel(tower, 5);
    }
    // Ten fuel so the normal start is never refused.
    ScoreCounter::shared()->set(ScoreCounter::kFuel, 10, true);
    int leftAt = 0;
    int backAt = 0;
    // The level's sheets decode on the loader thread in real time: the run
    // waits for the level itself, however long a busy machine takes.
    const bool done = playUntil(kBackgroundLoadFrames, [&](int frame) {
        // Frame 2 opens the first level's window and frame 4 taps its normal game button.
        if (frame == 2) tap(flag(0));
        if (frame == 4) tap(nodeAt("choose/normal/menu/game"));
        GameGS* level = GameGS::getInstance();
        // On the first frame the level runs, a loss is saved and the level's scene popped, which
        // brings the map back.
        if (!leftAt && level && level->isRunning()) {
            leftAt = frame;
            save().write("lastgameresult", 1);
            Director::getInstance()->popScene();
        }
        // backAt is the first frame the map runs again; five frames more give it time to act on
        // the loss before the run ends.
        if (leftAt && !backAt && runningMap()) backAt = frame;
        return backAt && frame == backAt + 5;
    });
    ASSERT_TRUE(done) << "left the level at " << leftAt;
    EXPECT_EQ(asked(Dialog::Laboratory), c.lab);
    // The map cleared the saved result after acting on it.
    EXPECT_EQ(onDisk("lastgameresult"), "0");
}

INSTANTIATE_TEST_SUITE_P(Towers, MapLabTest,
                         testing::Values(LabCase{"aTowerCanGrow", false, {}, 1},
                                         LabCase{"allAt5", true, {}, 0},
                                         LabCase{"aTutorialTookTheLoss", false, {"map_afterlose"}, 0}),
                         [](const testing::TestParamInfo<LabCase>& info) { return info.param.name; });

TEST_F(MapLayerTest, TheFuelDecidesWhetherTheChosenModeStarts) {
    struct Case {
        const char* name;
        const char* button;
        int fuel;
        bool starts;
    };
    // Level 1 costs 1 fuel in normal mode and 2 in hard mode.
    const Case cases[] = {{"normal, enough", "choose/normal/menu/game", 1, true},
                          {"normal, one short", "choose/normal/menu/game", 0, false},
                          {"hard, enough", "choose/hard/menu/game", 2, true},
                          {"hard, the normal cost", "choose/hard/menu/game", 1, false}};
    // One level passed, so the hard side of the window is open to tap.
    save().level_setPassed(1);
    takeEvents({"map_haventfuel"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevelScene* started = nullptr;
        bool windowAfterTap = false;
        bool menuOffAfterTap = false;
        bool menuBack = false;
        // Each case sets the fuel on frame 1, opens the window on frame 2 and taps its button on
        // frame 4.
        ASSERT_TRUE(play(30, {{1, [&] { ScoreCounter::shared()->set(ScoreCounter::kFuel, c.fuel, false); }},
                              {2, [&] { tap(flag(0)); }},
                              {4, [&] { tap(nodeAt(c.button)); }},
                              {5,
                               [&] {
                                   // A start shows as a LoadLevelScene by frame 5, for level index
                                   // 0, in mode 2 for the hard button and 1 for the normal one.
                                   started = LoadLevelScene::getInstance();
                                   if (started) {
                                       EXPECT_EQ(started->getLevelIndex(), 0u);
                                       EXPECT_EQ(
                                           started->getGameMode(),
                                           std::string(c.button).find("hard") != std::string::npos ? 2 : 1);
                                   } else {
                                       // On a refusal the window is still there on frame 5 while
                                       // it closes, and the locations menu is disabled.
                                       windowAfterTap = chooseWindow() != nullptr;
                                       menuOffAfterTap = !map().getLocationsMenu()->isEnabled();
                                   }
                               }},
                              {25, [&] {
                                   // By frame 25 the window has gone and the locations menu
                                   // answers again.
                                   if (!started) menuBack = map().getLocationsMenu()->isEnabled();
                               }}}));
        EXPECT_EQ(started != nullptr, c.starts);
        if (!c.starts) {
            EXPECT_TRUE(windowAfterTap) << "closing";
            EXPECT_TRUE(menuOffAfterTap);
            EXPECT_TRUE(menuBack) << "the window went and the map entered again";
        }
    }
    // Counted over all four runs: the refusals were heard at least once.
    EXPECT_GT(heard("map_haventfuel"), 0) << "the refusals were heard";
}

// A start refused for want of fuel explains itself with the shipped
// catalogue, even to a player who declined the hints: a window over the map
// with the time until the next fuel, which any tap closes.
TEST_F(MapLayerTest, ARefusedStartSaysHowLongUntilTheNextFuel) {
    // The shipped tutorial catalogue takes the place of the test's, so the refusal window is the
    // real one.
    std::ifstream shipped(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) /
                          "assets/ini/tutorial/tutorials.xml");
    std::stringstream catalogue;
    catalogue << shipped.rdbuf();
    replaceAsset("ini/tutorial/tutorials.xml", catalogue.str());
    // The explanation is the top of the running scene's stack when that is the map_haventfuel
    // tutorial, null otherwise.
    const auto explanation = []() -> Tutorial* {
        auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
        auto* top = dynamic_cast<Tutorial*>(scene->getStack().back().ptr());
        return top && top->getName() == "map_haventfuel" ? top : nullptr;
    };
    std::string timer;
    bool closed = false;
    const std::string shown = files / "refused.png";
    ASSERT_TRUE(play(
        60, {{2, [&] { tap(flag(0)); }},
             {4,
              [&] {
                  // No fuel and 95 s left on the fuel timer, set on the frame of the tap so the
                  // refusal sees them.
                  ScoreCounter::shared()->set(ScoreCounter::kFuel, 0, true);
                  ScoreCounter::shared()->set(ScoreCounter::kFuelTimer, 95, true);
                  tap(nodeAt("choose/normal/menu/game"));
              }},
             {30,
              [&] {
                  ASSERT_TRUE(explanation());
                  timer = dynamic_cast<Label*>(explanation()->getChildByName("fueltimer"))->getString();
                  // The label must hold the score layer's timer text for the current timer value,
                  // read on frame 30.
                  EXPECT_EQ(timer,
                            ScoreLayer::timerText(ScoreCounter::shared()->get(ScoreCounter::kFuelTimer)));
                  // The next frame is saved to compare with a golden image after the play.
                  captureNextFrame(shown);
              }},
             {32, [&] { tapAt(Vec2(100, 100)); }},
             {50, [&] {
                  closed = !explanation();
                  EXPECT_EQ(chooseWindow(), nullptr);
                  EXPECT_TRUE(map().getLocationsMenu()->isEnabled()) << "the map answers again";
              }}}));
    // rfind at 0 tests a prefix: 95 s is 1m 35s, and the prefix allows for the seconds that pass
    // before frame 30.
    EXPECT_EQ(timer.rfind("1m 3", 0), 0u) << timer << ": about 95 s";
    EXPECT_TRUE(closed);
    EXPECT_EQ(LoadLevelScene::getInstance(), nullptr);
    // The saved frame must match the golden image of the refusal.
    EXPECT_TRUE(frameMatches(shown, "map_start_no_fuel"));
}

TEST_F(MapLayerTest, AReleasedDragGlidesOutAndNeverShowsPastTheEdges) {
    struct Case {
        const char* name;
        Vec2 first;
        Vec2 second;
    };
    // inside drags up and left by a little; into the corner drags toward positive x and y, where
    // the map is held at (0, 0).
    const Case cases[] = {{"inside", {-40, -10}, {-100, -25}}, {"into the corner", {150, 150}, {380, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 start(500.0f, 200.0f);
        std::vector<Vec2> positions;
        bool inside = true;
        // (1136 - 2048, 640 - 1536) = (-912, -896), the lowest position the map may take; (0, 0)
        // is the highest.
        const Vec2 lowest(1136.0f - 2048.0f, 640.0f - 1536.0f);
        // eachFrame runs on every frame; from frame 2 on it records the map's position and whether
        // it stayed within the bounds.
        eachFrame = [&](int frame) {
            if (frame == 2) {
                finger(SDL_FINGERDOWN, start);
                finger(SDL_FINGERMOTION, start + c.first);
            }
            if (frame == 3) finger(SDL_FINGERMOTION, start + c.second);
            if (frame == 4) finger(SDL_FINGERUP, start + c.second);
            if (frame < 2) return;
            const Vec2 at = map().getMap()->getPosition();
            positions.push_back(at);
            inside = inside && at.x <= 0.0f && at.y <= 0.0f && at.x >= lowest.x && at.y >= lowest.y;
        };
        ASSERT_TRUE(play(260));
        eachFrame = nullptr;
        EXPECT_TRUE(inside);
        // positions[k] is after frame k + 2; the finger's moves come in
        // frames 3 and 4, it is up in frame 5.
        const Vec2 released = positions[2];
        if (std::string(c.name) == "inside") {
            // Fingers travel in view fractions: a point's rounding.
            EXPECT_NEAR(released.x, -400.0f + c.second.x, 0.5f) << "follows the finger";
            EXPECT_NEAR(released.y, -420.0f + c.second.y, 0.5f);
            // The smoothed offset: 0.75 of the first, then 0.25 of that and
            // 0.75 of the second; a fifth of it at release, less 5 % a frame.
            const Vec2 velocity = (c.first * 0.75f * 0.25f + c.second * 0.75f) * 0.2f;
            const Vec2 step = positions[3] - released;
            EXPECT_NEAR(step.x, velocity.x * 0.95f, 0.3f);
            EXPECT_NEAR(step.y, velocity.y * 0.95f, 0.3f);
            const Vec2 next = positions[4] - positions[3];
            // Each later step is 0.95 of the one before.
            EXPECT_NEAR(next.x / step.x, 0.95f, 1e-3f);
            // It stops once a step is 0.01 points or less: about 145 frames.
            EXPECT_NE(positions[140], positions[141]);
            EXPECT_EQ(positions[200], positions.back());
        } else {
            // Dragged toward positive offsets, the map is clamped at the corner and stays there.
            EXPECT_EQ(positions.back(), Vec2(0.0f, 0.0f)) << "held in the corner";
        }
    }
}

TEST_F(MapLayerTest, UnlockingTakesTheStarsOnceWhenTheyCoverTheCost) {
    // The shipped window with an unlock button; the third location costs 3.
    std::ifstream file(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) /
                       "assets/ini/map/choose.xml");
    std::stringstream text;
    text << file.rdbuf();
    std::string layout = text.str();
    // An unlock menu is added just before the window's actions, at the end of its children; its
    // button calls the unlock callback.
    layout.replace(layout.find("    </children>\n    <actions>"), 0,
                   "<node type=\"menu\" name=\"unlockmenu\" pos=\"0x0\"><children><node type=\"menuitem\" "
                   "name=\"unlock\" callback=\"unlock\" imageN=\"images/ui/button_blue_normal.png\" "
                   "pos=\"halfbottom:lefthalf:285x-150\"/></children></node>\n");
    replaceAsset("ini/map/choose.xml", layout);
    struct Case {
        const char* name;
        int stars;
        int after;
    };
    // Two levels passed; flag 2 is the locked location the unlock targets.
    save().level_setPassed(2);
    // Too few first: it leaves the location locked for the second case.
    for (const Case& c : {Case{"too few", 2, 2}, Case{"enough", 5, 2}}) {
        SCOPED_TRACE(c.name);
        // 5 stars less the cost of 3 leaves 2; with 2 stars the cost is not covered and they stay
        // 2.
        ScoreCounter::shared()->set(ScoreCounter::kStars, c.stars, true);
        Node* before = nullptr;
        Node* windowAfterTwoTaps = nullptr;
        bool rebuilt = false;
        ASSERT_TRUE(play(40, {{2,
                               [&] {
                                   before = flag(0);
                                   // before holds the first flag so a rebuild after the unlock can
                                   // be seen.
                                   tap(flag(2));
                               }},
                              {4, [&] { tap(nodeAt("choose/unlockmenu/unlock")); }},
                              {5,
                               [&] {
                                   rebuilt = flag(0) != before;
                                   // The second tap reaches the window only if the first left it
                                   // open, so the stars can be taken once at most.
                                   if (chooseWindow()) tap(nodeAt("choose/unlockmenu/unlock"));
                               }},
                              // Past the window's fade.
                              {16, [&] { windowAfterTwoTaps = dynamic_cast<Node*>(chooseWindow()); }},
                              {30, [&] { EXPECT_EQ(stars(), c.after); }}}));
        // 3 is the third location's cost.
        const bool unlocked = c.stars >= 3;
        EXPECT_EQ(onDisk("level_unlocked2"), unlocked ? "yes" : "<absent>");
        // scores_5 on disk holds the star count after the run.
        EXPECT_EQ(onDisk("scores_5"), std::to_string(c.after));
        EXPECT_EQ(rebuilt, unlocked);
        EXPECT_EQ(windowAfterTwoTaps != nullptr, !unlocked) << "an unlock closes the window";
    }
}

TEST_F(MapLayerTest, WithoutASelectedLocationStartAndUnlockDoNothing) {
    ScoreCounter::shared()->set(ScoreCounter::kStars, 10, true);
    ASSERT_TRUE(play(6, {{2,
                          [&] {
                              MapLayer& m = map();
                              ASSERT_EQ(m.getSelectedLevel(), -1);
                              // With no selected level (-1), calling these callbacks directly must
                              // neither start a level nor spend stars.
                              m.get_callback_by_description("unlock")(nullptr);
                              m.get_callback_by_description("pushgame_normalmode")(nullptr);
                              m.get_callback_by_description("pushgame_hardmode")(nullptr);
                              // An unknown description gives an empty callback.
                              EXPECT_FALSE(m.get_callback_by_description("nosuchbutton"));
                          }},
                         {4, [&] {
                              EXPECT_EQ(LoadLevelScene::getInstance(), nullptr);
                              EXPECT_TRUE(map().getLocationsMenu()->isEnabled());
                          }}}));
    // The 10 stars set above are unspent.
    EXPECT_EQ(onDisk("scores_5"), "10");
}

TEST_F(MapLayerTest, TheMapsButtonsAndKeys) {
    // Paid already: the social button opens the page and no dialog.
    save().write("award_for_facebook_share", true);
    int menuBackAt = 0;
    std::vector<std::string> musicAtMap;
    bool labOpened = false;
    bool roomOpened = false;
    int socialTapAt = 0;
    const bool done = playUntil(400, [&](int frame) {
        // The music the map asked for by frame 1, checked below to be the looping map track.
        if (frame == 1) musicAtMap = audio.music;
        if (frame == 2) {
            // rand is seeded before the tap so the run repeats the same way.
            std::srand(1);
            // The director's total frame count at the tap, for the timing check at the end.
            socialTapAt = static_cast<int>(Director::getInstance()->getTotalFrames());
            tap(map().getChildByName("menu")->getChildByName("facebook"));
        }
        // Each room over the map is closed before the next button.
        if (frame == 30) tap(map().getChildByName("menu")->getChildByName("laboratory"));
        // The laboratory counts as opened only if openDialog finds it by frame 70; it is then
        // closed with its own button.
        if (frame == 70 && openDialog<Laboratory>()) {
            labOpened = true;
            tap(openDialog<Laboratory>()->getChildByName("menu")->getChildByName("close"));
        }
        if (frame == 110) tap(map().getChildByName("menu")->getChildByName("heroes"));
        if (frame == 130 && openDialog<SelectHero>()) {
            roomOpened = true;
            tap(openDialog<SelectHero>()->getChildByPath("content/menu/close"));
        }
        if (frame == 150) {
            MapLayer& m = map();
            // The pass-all key: every location passed with one star.
            Node* first = flag(0);
            m.onKeyReleased(static_cast<EventKeyboard::KeyCode>(47), nullptr);
            // After the key: three levels passed, and the third location holds one star.
            EXPECT_EQ(save().level_getPassed(), 3);
            EXPECT_EQ(save().level_getScores(2), 1);
            EXPECT_EQ(m.getLocationsMenu()->getItemsCount(), 3u);
            EXPECT_NE(flag(0), first) << "rebuilt";
            first = flag(0);
            // A second press finds everything passed and leaves the flags as they are.
            m.onKeyReleased(static_cast<EventKeyboard::KeyCode>(47), nullptr);
            EXPECT_EQ(flag(0), first) << "all passed already: nothing to do";
            // Escape then leaves the map; the first frame the main menu runs ends the play.
            key(SDLK_ESCAPE);
        }
        if (frame > 150 && !menuBackAt && runningMenu()) menuBackAt = frame;
        return menuBackAt != 0;
    });
    ASSERT_TRUE(done) << "the back key leads to the main menu";
    EXPECT_EQ(musicAtMap, (std::vector<std::string>{"map.m4a (loop)"}));
    EXPECT_TRUE(labOpened);
    EXPECT_TRUE(roomOpened);
    EXPECT_EQ(asked(Dialog::Laboratory), 1);
    EXPECT_EQ(asked(Dialog::HeroRoom), 1);
    // The tap is handled with the next frame's events; the social page
    // comes 0.3 s after it, from the frame after.
    ASSERT_EQ(asked(Dialog::FacebookShare), 1);
    const auto social = std::find_if(requests.begin(), requests.end(),
                                     [](const Request& r) { return r.dialog == Dialog::FacebookShare; });
    EXPECT_EQ(social->frame - socialTapAt, 1 + 19);
}

// Back pressed twice before a frame shows the first one's effect: the map
// goes back to the menu, and the program goes on there.
TEST_F(MapLayerTest, BackKeysQueuedInOneFrameLeadOnceToTheMenu) {
    int menuAt = 0;
    const bool done = playUntil(300, [&](int frame) {
        if (frame == 2) {
            // Three Escape presses on frame 2.
            for (int i = 0; i < 3; ++i)
                key(SDLK_ESCAPE);
        }
        if (!menuAt && runningMenu()) menuAt = frame;
        return menuAt && frame == menuAt + 10;
    });
    ASSERT_TRUE(done) << "the menu came and stayed";
    // The menu runs from frame 3 and is still there ten frames later, so the extra presses take no
    // further step.
    EXPECT_EQ(menuAt, 3);
}

TEST_F(MapLayerTest, TheShopButtonPushesTheItemShopWhichUsesTheMapsStrip) {
    takeEvents({"map_openitemshop"});
    // The running scene's stack of layers; once the shop has gone, the map is its only entry.
    const auto stack = [] {
        return dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene())->getStack();
    };
    const bool done = playUntil(300, [&](int frame) {
        if (frame == 2) {
            std::srand(1);
            tap(map().getChildByName("menu")->getChildByName("itemshop"));
        }
        if (frame == 4) {
            // On frame 4 the pushed shop is the top of that stack.
            auto* shop = dynamic_cast<ItemShop*>(stack().back().ptr());
            EXPECT_NE(shop, nullptr);
            EXPECT_EQ(heard("map_openitemshop"), 1);
            if (shop) {
                // The shop made no strip of its own; the score layer is still on the scene at
                // frame 40.
                EXPECT_FALSE(shop->createdStrip()) << "the map's own strip serves";
                // cb_close slides the shop out; by frame 40 it is off the stack.
                shop->cb_close(nullptr);
            }
        }
        if (frame == 40) {
            EXPECT_EQ(stack().size(), 1u) << "the shop slid out and went";
            EXPECT_NE(Director::getInstance()->getRunningScene()->getChildByName("scorelayer"), nullptr);
            EXPECT_TRUE(map().isRunning());
            return true;
        }
        return false;
    });
    EXPECT_TRUE(done);
}

TEST_F(MapLayerTest, ALayoutWithoutTheMapGivesNoSceneAndTheMenuStays) {
    // The launch stays at the main menu, so the map's scene is first built by the play tap.
    openMapAtLaunch = false;
    // A layout with only a land child and no child named map.
    replaceAsset("ini/map/maplayer.xml",
                 "<maplayer><children><node type=\"node\" name=\"land\"/></children></maplayer>");
    int tappedAt = 0;
    bool menuStays = false;
    testing::internal::CaptureStdout();
    const bool done = playUntil(600, [&](int frame) {
        MainGS* menu = runningMenu();
        // Play is tapped on the first frame the main menu answers, and that frame is kept.
        if (!tappedAt && menu && menu->getMenu()->isEnabled()) {
            tappedAt = frame;
            tap(menu->getMenu()->getChildByName("play"));
        }
        // Five frames after the tap the menu must still answer, and a direct createScene gives
        // null as well.
        if (!tappedAt || frame != tappedAt + 5) return false;
        menuStays = menu && menu->getMenu()->isEnabled();
        EXPECT_FALSE(MapLayer::createScene());
        return true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_TRUE(menuStays) << "ready for another try";
    // The log must say that the layout has no "map".
    EXPECT_NE(out.find("has no \"map\""), std::string::npos) << out;
}

}  // namespace
}  // namespace engine
