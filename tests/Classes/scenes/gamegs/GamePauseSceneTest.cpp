// The pause dialog over level 1: the switches, restart for fuel and its
// explained refusal, quit, the choices' fade, the back key, and layouts
// that leave names out. A test
// opens it from the level scene as the pause button does and taps its
// items through the platform layer. The score strip it asks for is stood in
// for by a node of its name, as the strip names itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/gamegs/GamePauseScene.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "qk/AudioEngine.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

class GamePauseSceneTest : public testsupport::LevelScreen {
protected:
    // The frame the dialog opens at, and one by which it has grown in.
    static constexpr int kOpen = 3;
    // The dialog opens at frame 3, so the tests act on it at frame 18. The last test shows that it
    // starts at 1.2 times its resting scale at frame 3 and is at rest by frame 18.
    static constexpr int kOpened = kOpen + 15;

    GamePauseSceneTest() {
        // Wraps the hook the base fixture already set instead of replacing it. The captured copy
        // runs first, then the recording facade is installed. If the hook were assigned without
        // calling listen, the base fixture's launch steps would never run.
        afterLaunch = [this, listen = afterLaunch] {
            listen();
            AudioEngine::shared()->setFacade(&audio);
        };
    }
    // Gives the audio engine its usual facade back. Otherwise later tests would keep recording
    // into the member audio of a fixture that no longer exists.
    ~GamePauseSceneTest() override { AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance()); }

    // The scene holding the level. Dialogs are pushed onto its stack of layers, and a stack of
    // size 1 means only the level is left.
    static SmartScene* layered() { return dynamic_cast<SmartScene*>(game().getParent()); }
    // The open dialog; null when none is.
    static GamePauseLayer* dialog() {
        GameGS* level = GameGS::getInstance();
        if (!level) return nullptr;
        // Once a level exists, its parent is taken as a SmartScene and the top of that stack is
        // cast. Any other layer on top, such as an explanation window, gives null here.
        return dynamic_cast<GamePauseLayer*>(
            dynamic_cast<SmartScene*>(level->getParent())->getStack().back().ptr());
    }
    // Calls the same method the pause button calls, with no sender.
    static void open() { game().menuPause(nullptr); }
    static bool hasScoreLayer() {
        // The strip is found only by its name, scorelayer, directly under the running scene.
        return Director::getInstance()->getRunningScene()->getChildByName("scorelayer") != nullptr;
    }
    // Records the effect calls made while the facade is installed; the effects test reads and
    // clears its calls list.
    testsupport::RecordingEffects audio;
};

TEST_F(GamePauseSceneTest, EachSwitchShowsItsSettingAndATapSwapsAndSavesIt) {
    struct Case {
        bool sound;
        bool music;
    };
    // All four pairs, so each switch is checked in both states while the other switch is on and
    // while it is off.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        const std::string label =
            std::string("sound ") + (c.sound ? "on" : "off") + ", music " + (c.music ? "on" : "off");
        // Written before play, so the dialog reads these values when it opens at frame 3.
        save().write("sound_enabled", c.sound ? 1 : 0);
        save().write("music_enabled", c.music ? 1 : 0);
        std::vector<std::string> shown;
        std::vector<std::string> after;
        const auto visibleSwitches = [] {
            std::vector<std::string> names;
            // Names come out in a fixed order, sound first, so the comparison with the two-name
            // vectors below needs exactly one visible item of each pair.
            for (const char* name : {"sound_on", "sound_off", "music_on", "music_off"}) {
                if (dialog()->getItem(name)->isVisible()) names.push_back(name);
            }
            return names;
        };
        // Runs 24 frames and calls the steps at frames 3, 18 and 22. The four frames after the
        // taps give the swap time to show.
        ASSERT_TRUE(play(kOpened + 6, {{kOpen, open},
                                       {kOpened,
                                        [&] {
                                            shown = visibleSwitches();
                                            // Taps whichever item of each switch is showing. For
                                            // example, with sound on and music off it taps
                                            // sound_on and music_off.
                                            tap(dialog()->getItem(c.sound ? "sound_on" : "sound_off"));
                                            tap(dialog()->getItem(c.music ? "music_on" : "music_off"));
                                        }},
                                       {kOpened + 4, [&] { after = visibleSwitches(); }}}))
            << label;
        const std::vector<std::string> expected = {c.sound ? "sound_on" : "sound_off",
                                                   c.music ? "music_on" : "music_off"};
        const std::vector<std::string> swapped = {c.sound ? "sound_off" : "sound_on",
                                                  c.music ? "music_off" : "music_on"};
        EXPECT_EQ(shown, expected) << label;
        EXPECT_EQ(after, swapped) << label;
        // The saved value is the flipped one. In that same example sound is saved as "0" and music
        // as "1".
        EXPECT_EQ(onDisk("sound_enabled"), c.sound ? "0" : "1") << label;
        EXPECT_EQ(onDisk("music_enabled"), c.music ? "0" : "1") << label;
    }
}

TEST_F(GamePauseSceneTest, RestartTakesAsMuchFuelAsTheLevelCostsAndNoLess) {
    // The fuel the first level costs. It is both the label's expected text and the first amount
    // tried.
    const int cost = LevelParams::shared()->getFuel(0, false);
    // Exactly the cost, then one short, so the boundary is tested from both sides.
    for (const int fuel : {cost, cost - 1}) {
        int fuelAfter = -1;
        std::string shownCost;
        ASSERT_TRUE(
            play(kOpened + 30,
                 {{kOpen, open},
                  {kOpened,
                   [&] {
                       // Set just before the tap, so the fuel held at the tap is exactly the
                       // case's amount, whatever the launch granted.
                       ScoreCounter::shared()->set(ScoreCounter::kFuel, fuel, true);
                       auto* label = dynamic_cast<Label*>(dialog()->getChildByPath("restart/normal/cost"));
                       ASSERT_NE(label, nullptr);
                       shownCost = label->getString();
                       EXPECT_TRUE(label->isVisible());
                       tap(dialog()->getItem("restart"));
                   }},
                  {kOpened + 25, [&] { fuelAfter = ScoreCounter::shared()->get(ScoreCounter::kFuel); }}}));
        EXPECT_EQ(shownCost, std::to_string(cost));
        // With fuel equal to the cost the level starts again and spends all of it, leaving 0. With
        // one less the restart is refused and the fuel stays unchanged.
        if (fuel == cost) {
            EXPECT_EQ(fuelAfter, 0) << "the level started again and spent its fuel";
        } else {
            EXPECT_EQ(fuelAfter, fuel) << "one fuel short: nothing";
        }
    }
}

// A restart refused for want of fuel explains itself, even to a player who
// declined the hints: a window over the dialog with the time until the next
// fuel, following the fuel timer, that any tap closes.
TEST_F(GamePauseSceneTest, ARefusedRestartSaysHowLongUntilTheNextFuel) {
    const auto explanation = [] {
        // Returns the top layer only if it is a Tutorial with that name; anything else gives null.
        auto* top = dynamic_cast<Tutorial*>(layered()->getStack().back().ptr());
        return top && top->getName() == "level_haventfuel_restart" ? top : nullptr;
    };
    const auto timerShown = [&] {
        // Uses explanation() without a null check. It is called only after the step at frame 20
        // has asserted that the window is there.
        return dynamic_cast<Label*>(explanation()->getChildByName("fueltimer"))->getString();
    };
    const auto timerNow = [] {
        // Formats the current fuel timer with the strip's own formatter, so the first check does
        // not depend on the text format.
        return ScoreLayer::timerText(ScoreCounter::shared()->get(ScoreCounter::kFuelTimer));
    };
    const std::string shown = files / "refused.png";
    std::string firstTimer;
    std::string laterTimer;
    bool explained = false;
    bool closed = false;
    // The timer moves only when the test moves it, so the picture does not
    // hang on the frame a second of the clock turns at.
    afterLaunch = [listen = afterLaunch] {
        // Runs the fixture's hook first, so the audio facade is still installed, and then pins the
        // clock.
        listen();
        ScoreByTime::shared()->setClock([] { return ScoreByTime::LocalTime{0, 0, 12, 100, 2026}; });
    };
    ASSERT_TRUE(play(kOpened + 100, {{kOpen, open},
                                     {kOpened,
                                      [&] {
                                          ScoreCounter::shared()->set(ScoreCounter::kFuel, 0, true);
                                          // No fuel and a timer of 95 make the restart refuse and
                                          // give the window a time to show.
                                          ScoreCounter::shared()->set(ScoreCounter::kFuelTimer, 95, true);
                                          tap(dialog()->getItem("restart"));
                                      }},
                                     {kOpened + 2,
                                      [&] {
                                          ASSERT_TRUE(explanation());
                                          explained = true;
                                          firstTimer = timerShown();
                                          EXPECT_EQ(firstTimer, timerNow());
                                      }},
                                     {kOpened + 70,
                                      [&] {
                                          // The paused level holds the timer: moved by hand here.
                                          ScoreCounter::shared()->set(ScoreCounter::kFuelTimer, 30, true);
                                          // The label is read right after the timer is set to 30.
                                          // Reading "30s" shows the window follows the timer
                                          // rather than keeping its first text.
                                          laterTimer = timerShown();
                                          // Captures frame 89 for the golden comparison, taken
                                          // before the tap at frame 90 closes the window.
                                          captureNextFrame(shown);
                                      }},
                                     {kOpened + 72, [&] { tapAt(Vec2(100, 100)); }},
                                     {kOpened + 76, [&] { closed = !explanation() && dialog(); }}}));
    ASSERT_TRUE(explained);
    // Checks the prefix only: 95 s is 1 min 35 s, and "1m 3" accepts any reading from 1m 30s to 1m
    // 39s.
    EXPECT_EQ(firstTimer.rfind("1m 3", 0), 0u) << firstTimer << ": about 95 s";
    EXPECT_EQ(laterTimer, "30s") << "it follows the timer";
    // At frame 94 the explanation must be gone while the pause dialog is still on top.
    EXPECT_TRUE(closed) << "a tap closes it over the dialog";
    // The refusal spent no fuel.
    EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kFuel), 0);
    EXPECT_TRUE(frameMatches(shown, "pause_restart_no_fuel"));
}

TEST_F(GamePauseSceneTest, EveryChoiceTakesTheScoreStripAlongAndOnlyQuitStopsTheEffects) {
    for (const char* choice : {"resume", "restart", "quit"}) {
        audio.calls.clear();
        bool strip = false;
        // Starts true, so a step that never ran fails the EXPECT_FALSE below.
        bool stripAfter = true;
        std::vector<std::string> calls;
        ASSERT_TRUE(play(kOpened + 30, {{kOpen, open},
                                        {kOpened,
                                         [&] {
                                             // Enough fuel for the restart choice to go ahead
                                             // instead of being refused.
                                             ScoreCounter::shared()->set(ScoreCounter::kFuel, 99, true);
                                             strip = hasScoreLayer();
                                             // Cleared again at the tap, so the calls made while
                                             // the dialog opened are not counted against the
                                             // choice.
                                             audio.calls.clear();
                                             tap(dialog()->getItem(choice));
                                         }},
                                        {kOpened + 20, [&] {
                                             stripAfter = hasScoreLayer();
                                             calls = audio.calls;
                                         }}}));
        EXPECT_TRUE(strip) << choice << ": the strip shows with the dialog";
        EXPECT_FALSE(stripAfter) << choice;
        ASSERT_FALSE(calls.empty()) << choice;
        // Every choice must record a resume when the level enters again.
        const bool resumed = std::find(calls.begin(), calls.end(), "resume") != calls.end();
        EXPECT_TRUE(resumed) << choice << ": the level entering again resumes the paused effects";
        const auto stops = std::count(calls.begin(), calls.end(), "stop");
        if (std::string(choice) == "quit") {
            // For quit, stop must be the very last call, so nothing resumes after it.
            EXPECT_EQ(calls.back(), "stop")
                << "quit: none of the level's effects go on, not even a last frame's";
        } else if (std::string(choice) == "restart") {
            EXPECT_GE(stops, 1) << "restart: the level left behind is silenced";
        } else {
            // Resume leaves the level playing, so it must record no stop at all.
            EXPECT_EQ(stops, 0) << choice;
        }
    }
}

TEST_F(GamePauseSceneTest, QuitLeavesTheLevel) {
    bool left = false;
    ASSERT_TRUE(play(kOpened + 30, {{kOpen, open},
                                    {kOpened, [&] { tap(dialog()->getItem("quit")); }},
                                    {kOpened + 25, [&] {
                                         // At frame 43 the level is counted as left if the running
                                         // scene is not a SmartScene or no GameGS exists.
                                         left = dynamic_cast<SmartScene*>(
                                                    Director::getInstance()->getRunningScene()) == nullptr ||
                                                GameGS::getInstance() == nullptr;
                                     }}}));
    EXPECT_TRUE(left) << "the screen below the level runs";
}

TEST_F(GamePauseSceneTest, ASecondTapWhileItFadesDoesNothing) {
    GameGS* level = nullptr;
    bool closed = false;
    ASSERT_TRUE(play(kOpened + 40, {{kOpen, open},
                                    {kOpened,
                                     [&] {
                                         level = GameGS::getInstance();
                                         tap(dialog()->getItem("resume"));
                                     }},
                                    {kOpened + 3,
                                     [&] {
                                         // The dialog still takes taps while it fades, so the quit
                                         // tap at frame 21 is delivered and must be ignored.
                                         EXPECT_TRUE(dialog()->isEnabled())
                                             << "it still takes taps as it fades";
                                         tap(dialog()->getItem("quit"));
                                     }},
                                    {kOpened + 35, [&] {
                                         // At frame 53 only the level remains on the stack, and it
                                         // is the same level as before.
                                         closed = layered()->getStack().size() == 1;
                                         EXPECT_EQ(GameGS::getInstance(), level) << "the level goes on";
                                         EXPECT_TRUE(game().isRunning());
                                     }}}));
    EXPECT_TRUE(closed);
}

TEST_F(GamePauseSceneTest, ItGrowsInToFitTheScreenAndTheBackKeyResumesEvenWithoutItems) {
    struct Case {
        const char* name;
        const char* layout;
        float rest;
    };
    const Case cases[] = {
        {"a background twice the design width",
         R"(<pause><children><node type="node" name="bg" size="2272x400"/></children></pause>)", 0.5f},
        {"no background and no items", "<pause/>", 1.0f},
    };
    // Copies the assets before pause.xml is replaced for each case.
    mirrorAssets();
    for (const Case& c : cases) {
        replaceAsset("ini/gamescene/pause.xml", c.layout);
        float opening = 0.0f;
        float resting = 0.0f;
        bool closed = false;
        ASSERT_TRUE(
            play(kOpened + 30, {{kOpen,
                                 [&] {
                                     open();
                                     // Read at frame 3, right after opening. It is expected to be
                                     // 1.2 times the resting scale, for example 0.6 when the rest
                                     // is 0.5.
                                     opening = dialog()->getScale();
                                 }},
                                {kOpened,
                                 [&] {
                                     resting = dialog()->getScale();
                                     EXPECT_EQ(dialog()->getBaseScale(), c.rest) << c.name;
                                     // The back key must close the dialog even in the layout that
                                     // has no items.
                                     backKey();
                                 }},
                                {kOpened + 25, [&] { closed = layered()->getStack().size() == 1; }}}));
        EXPECT_FLOAT_EQ(opening, c.rest * 1.2f) << c.name;
        EXPECT_FLOAT_EQ(resting, c.rest) << c.name;
        EXPECT_TRUE(closed) << c.name << ": the back key resumes";
    }
}

}  // namespace
}  // namespace engine
