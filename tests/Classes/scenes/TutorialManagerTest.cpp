// The tutorials in the launched game: one catalogue of small windows decides
// which window opens for which event, how often and in what order; windows
// attach, block, close on a tap and chain. The shipped catalogue asks the
// question and shows level 1's first hint.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/Director.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Common.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/SmartScene.h"
#include "tests/Classes/SaveFileFixture.h"
#include "tests/Classes/scenes/ScreenTest.h"
#include "tests/Classes/scenes/TextFit.h"

namespace engine {
namespace {

// The sizes of "images/ui/panel.png" (hints) and "dialog.png" (the question
// and the notices), which the panels' parts are measured against.
const Size kHintPanel(420.0f, 300.0f);
// partOf divides the drawn box by these sizes, so they must match the pictures' pixel sizes. For
// example, a dialog drawn 320 points wide gives a scale of 0.5, which puts parchment x 20 at 10
// points from the box's left.
const Size kDialog(640.0f, 440.0f);

// Every test reaches the single shared manager through this reference. Its catalogue and current
// window carry over from earlier tests until reload() reads the catalogue again.
TutorialManager& manager() {
    return *TutorialManager::shared();
}

// Gives an empty string when no window is current, so tables below can expect "" to mean nothing
// is open.
std::string currentName() {
    Tutorial* current = manager().getCurrent();
    return current ? current->getName() : "";
}

// The catalogue's filename attributes repeat this same prefix, so the two must change together or
// the catalogue names layouts that were never written.
constexpr char kFolder[] = "ini/tutorial/test/";

// Each entry shows one rule; the layouts are as small as the rule allows.
constexpr char kCatalogue[] = R"(<tutorials>
  <list>
    <once filename="ini/tutorial/test/attached.xml"/>
    <twice filename="ini/tutorial/test/attached.xml" count="2"/>
    <forced filename="ini/tutorial/test/attached.xml" forced="yes"/>
    <later filename="ini/tutorial/test/attached.xml" after="once"/>
    <off filename="ini/tutorial/test/attached.xml" dispatch="##NOUSE_HEROROOM##"/>
    <on filename="ini/tutorial/test/attached.xml" dispatch="##USE_HEROROOM##"/>
    <replaced filename="ini/tutorial/test/attached.xml" count="0"/>
    <replaced filename="ini/tutorial/test/attached.xml" count="3"/>
    <loose filename="ini/tutorial/test/loose.xml"/>
    <chain filename="ini/tutorial/test/chain.xml"/>
    <chained filename="ini/tutorial/test/attached.xml"/>
    <tap filename="ini/tutorial/test/tap.xml"/>
    <tapoff filename="ini/tutorial/test/tapoff.xml"/>
    <modal filename="ini/tutorial/test/modal.xml"/>
    <placed filename="ini/tutorial/test/placed.xml"/>
    <nowhere filename="ini/tutorial/test/nowhere.xml"/>
    <settings filename="ini/tutorial/test/settings.xml"/>
    <lvl0_hero filename="ini/tutorial/test/attached.xml" count="9"/>
    <empty filename=""/>
  </list>
  <events>
    <run>
      <first value="off"/>
      <first value="once"/>
      <first value="twice"/>
      <second value="twice"/>
      <chain value="chain"/>
      <loose value="loose"/>
    </run>
    <close>
      <second value="twice"/>
      <second value="once"/>
      <second value="twice"/>
      <chainclose value="chain"/>
    </close>
  </events>
</tutorials>)";

const std::map<std::string, std::string> kLayouts = {
    {"attached.xml", R"(<t parent="gamelayer/interface"/>)"},
    {"loose.xml", "<t/>"},
    {"chain.xml", R"(<t parent="gamelayer/interface" nexttutorial="chained"/>)"},
    {"tap.xml", R"(<t parent="gamelayer/interface" closebytap="yes"/>)"},
    {"tapoff.xml", R"(<t template="ini/tutorial/test/tap.xml" closebytap="no"/>)"},
    {"modal.xml", R"(<t asblockinglayer="yes"/>)"},
    {"placed.xml", R"(<t autopos="gamelayer/mainlayer" pos="10x20" parent="gamelayer"/>)"},
    {"nowhere.xml", R"(<t autopos="gamelayer/none" pos="10x20" parent="gamelayer/none"/>)"},
    {"settings.xml",
     R"(<t setlevelsscore="777" selecthero="1" resetheroskills="1" herominlevel="2" parent="gamelayer"/>)"},
};

// Tests drive the running game through play(), which takes a frame count and a map of frame number
// to step.
class TutorialTest : public testsupport::ScreenTest {
protected:
    // Set in the constructor, so it is in place before any test body calls play().
    TutorialTest() { startInLevelOne = true; }

    // The fixture's catalogue and layouts in place of the shipped ones. The
    // manager lives as long as the process: each test reads its catalogue
    // again once the game runs.
    void useFixtureCatalogue() {
        // Nothing written here is read until reload() runs. Tests therefore call this before
        // play() and call reload() in their first step.
        mirrorAssets();
        replaceAsset(TutorialManager::kCatalogue, kCatalogue);
        // Each layout lands at assets/ini/tutorial/test/<name>, the asset path that the
        // catalogue's filename attributes give.
        for (const auto& [name, layout] : kLayouts)
            files.write(std::string("assets/") + kFolder + name, layout);
    }

    // Without this, the manager would keep the catalogue it read for an earlier test, possibly the
    // shipped one.
    static void reload() { manager().load(); }

    // EXPECT_NE is used here because the ASSERT_ macros can only return from functions returning
    // void.
    static GameGS& game() {
        GameGS* game = GameGS::getInstance();
        EXPECT_NE(game, nullptr);
        return *game;
    }

    // The key is "tutorial" + name, read as 0 when absent. The tests below expect one added on
    // opening and one on closing. An odd count is therefore a showing left open, and each full
    // showing adds 2.
    int counter(const std::string& name) { return save().get("tutorial" + name, 0); }
};

// Each case starts from reset counters and consent, then opens and closes the entry until open()
// refuses or five showings pass.
TEST_F(TutorialTest, CountersAndTheCataloguesRulesDecideHowOftenATutorialOpens) {
    // saved holds save keys written over the defaults before the case; showings is how many
    // open/close rounds must succeed.
    struct Case {
        const char* what;
        const char* name;
        std::map<std::string, std::string> saved;
        int showings;
    };
    // "replaced" expects 3 because the later entry with count 3 holds over the earlier one with
    // count 0. "later" opens only once the counter of "once" is nonzero.
    const Case cases[] = {
        {"count 1 shows once", "once", {}, 1},
        {"left open when the program ended: once more", "once", {{"tutorialonce", "1"}}, 1},
        {"closed once already", "once", {{"tutorialonce", "2"}}, 0},
        {"count 2 shows twice", "twice", {}, 2},
        {"the player declined", "once", {{"usetutorial", "no"}}, 0},
        {"the player declined, but it is forced", "forced", {{"usetutorial", "no"}}, 1},
        {"the player agreed again", "once", {{"usetutorial", "yes"}}, 1},
        {"before the one it comes after", "later", {}, 0},
        {"after the one it comes after was opened", "later", {{"tutorialonce", "1"}}, 1},
        {"its condition expands to no", "off", {}, 0},
        {"its condition expands to yes", "on", {}, 1},
        {"a later entry of the same name holds", "replaced", {}, 3},
        {"not in the catalogue", "unknown", {}, 0},
    };
    useFixtureCatalogue();
    ASSERT_TRUE(
        play(2, {{1, [&] {
                      reload();
                      for (const Case& c : cases) {
                          // Counters are reset for every entry a case can open, so no case's
                          // showings leak into the next. "off" and "unknown" never open and need
                          // no reset.
                          for (const char* name : {"once", "twice", "forced", "later", "on", "replaced"})
                              save().write(std::string("tutorial") + name, 0);
                          // Consent is restored each time, so a case that wrote "no" does not
                          // block the cases after it.
                          save().write("usetutorial", true);
                          // Written after the reset, so a case's own values win over the defaults
                          // above.
                          for (const auto& [key, value] : c.saved)
                              save().write(key, value);
                          const int before = counter(c.name);
                          int showings = 0;
                          // The cap of 5 ends the loop even if an entry keeps opening; no case
                          // expects more than 3.
                          while (showings < 5 && manager().open(c.name)) {
                              ++showings;
                              EXPECT_EQ(currentName(), c.name) << c.what;
                              // Each showing is closed at once, so the next open() starts with no
                              // current window.
                              EXPECT_FALSE(manager().close(manager().getCurrent())) << c.what;
                              EXPECT_EQ(manager().getCurrent(), nullptr) << c.what;
                          }
                          EXPECT_EQ(showings, c.showings) << c.what;
                          // A showing left unfinished goes on: its opening is not counted twice.
                          const int unfinished = before % 2;
                          EXPECT_EQ(counter(c.name), showings ? before - unfinished + 2 * showings : before)
                              << c.what << ": opening and closing count one each";
                      }
                  }}}));
}

// One dispatch per step; taken is dispatch()'s result and current is the window open afterwards.
TEST_F(TutorialTest, EventsOpenCloseReofferAndChainByTheCatalogue) {
    struct Step {
        const char* event;
        bool taken;
        const char* current;
        const char* why;
    };
    // Trace: the first "first" skips "off" and opens "once". "second" meets "once" through its
    // close entry, and the event then opens "twice". Two more rounds of "second" exhaust count 2.
    // "chainclose" closes "chain", and its nexttutorial opens "chained".
    const Step steps[] = {
        {"first", true, "once", "the entry whose condition is no is absent; the next one opens"},
        {"first", false, "once", "an open tutorial is never replaced by a run entry"},
        {"chainclose", false, "once", "a close entry for another tutorial does nothing"},
        {"second", true, "twice", "the close entry closes it, and the event offered again opens the next"},
        {"second", true, "twice", "closed and opened again: count 2"},
        {"second", true, "", "closed; offered again, nothing may open any more"},
        {"chain", true, "chain", ""},
        {"chainclose", true, "chained", "closing opens the next tutorial it names"},
        {"nothing", false, "chained", "a window in the running scene stays"},
    };
    useFixtureCatalogue();
    ASSERT_TRUE(play(2, {{1, [&] {
                              reload();
                              for (const Step& step : steps) {
                                  EXPECT_EQ(manager().dispatch(step.event), step.taken)
                                      << step.event << ": " << step.why;
                                  EXPECT_EQ(currentName(), step.current) << step.event << ": " << step.why;
                              }
                          }}}));
    // These totals follow from the steps: one full showing of "once", two of "twice", one of
    // "chain", and "chained" opened but never closed.
    EXPECT_EQ(counter("once"), 2);
    EXPECT_EQ(counter("twice"), 4);
    EXPECT_EQ(counter("chain"), 2);
    EXPECT_EQ(counter("chained"), 1) << "left open when the program ended";
}

// A window that attaches nowhere is not running, and any following event, even one the catalogue
// lacks, closes it and counts as taken.
TEST_F(TutorialTest, AWindowThatIsNotShownIsClosedByTheNextEvent) {
    useFixtureCatalogue();
    ASSERT_TRUE(play(2, {{1, [&] {
                              reload();
                              ASSERT_TRUE(manager().dispatch("loose"));
                              ASSERT_NE(manager().getCurrent(), nullptr);
                              // isRunning() is the test for "shown": the layout names no parent,
                              // so the window is never added to the scene.
                              EXPECT_FALSE(manager().getCurrent()->isRunning())
                                  << "its layout attaches nothing";
                              EXPECT_TRUE(manager().dispatch("nothing")) << "closing it takes the event";
                              EXPECT_EQ(manager().getCurrent(), nullptr);
                          }}}));
    // Opened by the first dispatch and closed by the second: 2.
    EXPECT_EQ(counter("loose"), 2) << "one complete showing";
}

TEST_F(TutorialTest, ATapClosesTheWindowAndStillReachesTheMenuUnderIt) {
    int pressed = 0;
    Node* button = nullptr;
    // Puts a menu with one button at (300, 300) on the interface layer, then opens the named
    // window above it.
    auto openOverButton = [&](const char* name) {
        Menu* menu = Menu::create();
        menu->setPosition(Vec2(0, 0));
        const IntrusivePtr<MenuItemImageWithText> item =
            MenuItemImageWithText::create("images/ui/button_green_normal.png", [&](Ref*) { ++pressed; });
        item->setPosition(Vec2(300, 300));
        menu->addChild(item.ptr());
        game().getInterfaceLayer()->addChild(menu);
        // button is reassigned on each call, so the second tap targets the item of the second
        // menu.
        button = item.ptr();
        ASSERT_TRUE(manager().open(name));
    };
    useFixtureCatalogue();
    // Each tap is checked two frames later, leaving frames for the touch to be handled.
    ASSERT_TRUE(play(8, {{1,
                          [&] {
                              reload();
                              openOverButton("tapoff");
                          }},
                         {2, [&] { tap(button); }},
                         {4,
                          [&] {
                              EXPECT_EQ(pressed, 1);
                              // tapoff takes tap.xml as its template, but its own closebytap="no"
                              // holds, so the window stays while the button still counts the tap.
                              EXPECT_EQ(currentName(), "tapoff") << "its layout turned the tap off again";
                              // Closed by hand, so "tap" can open; the catalogue entries open only
                              // when no window is current.
                              manager().close(manager().getCurrent());
                              openOverButton("tap");
                          }},
                         {5, [&] { tap(button); }},
                         {7, [&] {
                              EXPECT_EQ(pressed, 2) << "the menu under the window still got the tap";
                              EXPECT_EQ(manager().getCurrent(), nullptr);
                          }}}));
    // Opened, then closed by the tap: one full showing.
    EXPECT_EQ(counter("tap"), 2);
}

// asblockinglayer pushes the window onto the SmartScene stack instead of attaching it to the
// level.
TEST_F(TutorialTest, ABlockingWindowIsPushedOverTheLevelWhichEntersAgainWhenItCloses) {
    useFixtureCatalogue();
    ASSERT_TRUE(play(3, {{1, [&] {
                              reload();
                              auto* scene =
                                  dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
                              ASSERT_NE(scene, nullptr);
                              ASSERT_TRUE(manager().open("modal"));
                              Tutorial* window = manager().getCurrent();
                              EXPECT_EQ(scene->getStack().back().ptr(), window);
                              EXPECT_TRUE(window->isRunning());
                              EXPECT_FALSE(game().isRunning()) << "the level waits under the window";
                              // Unlike the loose window, a pushed window is running, so an unknown
                              // event does not close it and is not taken.
                              EXPECT_FALSE(manager().dispatch("nothing")) << "a pushed window is shown";

                              // Closing pops the window, leaving the level as the only stack entry
                              // and running again.
                              manager().close(window);
                              EXPECT_EQ(scene->getStack().size(), 1u);
                              EXPECT_TRUE(game().isRunning());
                          }}}));
}

// Checks that layout attributes place the window and change game state at the moment it opens.
TEST_F(TutorialTest, LayoutsPlaceTheWindowAndSetUpTheGame) {
    struct Case {
        const char* name;
        Vec2 position;
        bool attached;
    };
    // placed: autopos takes the main layer at (-30, -40) and pos adds (10, 20), giving (-20, -20).
    // nowhere: no node is found, so pos stays as given and no parent is set.
    const Case cases[] = {
        {"placed", Vec2(-20, -20), true},  // the node at (-30, -40), then 10 right and 20 up
        {"nowhere", Vec2(10, 20), false},  // paths that find nothing
    };
    useFixtureCatalogue();
    ASSERT_TRUE(play(
        2, {{1, [&] {
                 reload();
                 // Moved so the autopos result differs from the bare pos.
                 game().getMainLayer()->setPosition(Vec2(-30, -40));
                 for (const Case& c : cases) {
                     ASSERT_TRUE(manager().open(c.name));
                     Tutorial* window = manager().getCurrent();
                     EXPECT_EQ(window->getPosition(), c.position) << c.name;
                     EXPECT_EQ(window->getParent() == &game(), c.attached) << c.name;
                     manager().close(window);
                 }

                 // Zero experience and some learnt skills, so both the minimum level and the skill
                 // reset show up as changes.
                 save().hero_setEXP("hero2", 0.0f);
                 HeroExp::shared()->setSkills("hero2", {1, 1, 1, 0, 0});
                 ASSERT_TRUE(manager().open("settings"));
                 // setlevelsscore="777" lands in the gear score, and selecthero="1" makes index 1
                 // current.
                 EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGear), 777);
                 EXPECT_EQ(save().hero_getCurrent(), 1);
                 std::vector<unsigned> skills;
                 HeroExp::shared()->getSkills("hero2", skills);
                 EXPECT_EQ(skills, std::vector<unsigned>(5, 0)) << "index 1 is hero2";
                 // herominlevel="2" raises hero2's experience to just past the level-2 threshold
                 // (+1).
                 EXPECT_NEAR(save().hero_getEXP("hero2"), HeroExp::shared()->getExpThreshold(2) + 1.0f, 0.01f)
                     << "the current hero, index 1, is hero2";
             }}}));
}

TEST_F(TutorialTest, TheHeroLessonClosesAtOnceInTheLevelThatHasTheHero) {
    useFixtureCatalogue();
    // The level scene shows a level's map picture; level index 3 has none.
    std::filesystem::copy_file(files / "assets/images/maps/map1.jpg", files / "assets/images/maps/map4.jpg");
    ASSERT_TRUE(play(2, {{1, [&] {
                              reload();
                              // Opens and closes once in level one, which adds 2 to its counter.
                              ASSERT_TRUE(manager().open("lvl0_hero"));
                              manager().close(manager().getCurrent());
                              GameBoard& board = game().getGameBoard();
                              board.clear();
                              // Loads level index 3, whose map picture the copy above supplies,
                              // into the running board.
                              board.loadLevel(3, GameBoard::kNormalMode);
                              // open() reports false and nothing stays current, yet the counter
                              // below reaches 4. In this level the window opens and closes at
                              // once.
                              EXPECT_FALSE(manager().open("lvl0_hero"));
                              EXPECT_EQ(manager().getCurrent(), nullptr);
                          }}}));
    EXPECT_EQ(counter("lvl0_hero"), 4) << "opened and closed twice";
}

TEST_F(TutorialTest, MisusedWindowsStopTheProgram) {
    useFixtureCatalogue();
    // Each misuse runs in a child process that must die with the named assertion text; the regex
    // escapes the parentheses.
    EXPECT_DEATH(play(2, {{1,
                           [] {
                               reload();
                               manager().open("empty");
                           }}}),
                 "Assertion failed: info.filename.empty\\(\\) == false");
    EXPECT_DEATH(play(2, {{1,
                           [] {
                               reload();
                               manager().open("once");
                               // The window is already attached by its layout, so giving it a
                               // parent again trips the assertion.
                               manager().getCurrent()->setProperty(Tutorial::kParent, "gamelayer");
                           }}}),
                 "Assertion failed: getParent\\(\\) == nullptr");
    // Needs no running game: the check is on the argument alone.
    EXPECT_DEATH(manager().close(nullptr), "Assertion failed: tutorial,");
}

// The shipped catalogue: level 1 asks first, and the answer decides whether
// the first hint follows.
TEST_F(TutorialTest, LevelOneAsksAndShowsItsFirstHintAfterAYes) {
    // button is the answer tapped, choice is the usetutorial value then expected on disk, and
    // current is the window open at frame 40.
    struct Case {
        const char* button;
        const char* choice;
        const char* current;
    };
    // "yes" leads on to the first hint; "no" leaves nothing open.
    for (const Case& c : {Case{"yes", "yes", "level1_selectplace"}, Case{"no", "no", ""}}) {
        // Reset each round, so the question is asked again after the previous round answered it.
        for (const char* name : {"level1_ask", "level1_selectplace"})
            save().write(std::string("tutorial") + name, 0);
        save().write("usetutorial", true);
        std::string opened;
        std::string after;
        // The level sends "level0_enter" as its camera flight starts, with
        // the board's first step.
        ASSERT_TRUE(play(40, {{2, [&] { opened = currentName(); }},
                              {3, [&] { tap(nodeAt("level1_ask/menu/" + std::string(c.button))); }},
                              {40, [&] { after = currentName(); }}}));
        EXPECT_EQ(opened, "level1_ask") << c.button;
        EXPECT_EQ(after, c.current) << c.button;
        EXPECT_EQ(onDisk("usetutorial"), c.choice);
        // The question has one full showing, 2, whichever answer closed it.
        EXPECT_EQ(onDisk("tutoriallevel1_ask"), "2");
        // Only the "yes" round has a hint on screen to compare with the stored frame.
        if (c.current[0]) {
            EXPECT_TRUE(lastFrameMatches("level1_hint"));
        }
    }
}

// A hint is seen once the player has dismissed it. One that a restart or a
// quit from the pause dialog takes off the screen shows again when the level
// starts next, however often that happens; a dismissed one stays away.
TEST_F(TutorialTest, AHintARestartOrQuitInterruptsShowsAgainAndADismissedOneStaysSeen) {
    // The flight ends by frame 160; the pause dialog grows in for 15 frames
    // and its choices fade out for 12 more before they act.
    constexpr int kPause = 170;
    // 18 frames lets the 15-frame grow finish before the tap.
    constexpr int kChoose = kPause + 18;
    // 40 frames covers the 12-frame fade and the restart of the level.
    constexpr int kRestarted = kChoose + 40;
    // After the restart, 200 frames give the new level's flight time to end before pausing again.
    constexpr int kPauseAgain = kChoose + 200;
    constexpr int kChooseAgain = kPauseAgain + 18;
    // The top of the running SmartScene's stack is taken as the pause dialog, and its choices are
    // looked up by name.
    const auto pauseItem = [](const char* name) -> Node* {
        auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
        return scene ? scene->getStack().back()->getChildByName(name) : nullptr;
    };
    const auto pause = [this] { tap(nodeAt("gamelayer/interface/menu/pause")); };
    // "none" stands for both no current window and a current one not on the screen.
    const auto shownHint = [] {
        Tutorial* current = manager().getCurrent();
        return current && current->isRunning() ? current->getName() : std::string("none");
    };
    // The question is marked seen, so the level opens straight on its first hint.
    save().write("tutoriallevel1_ask", 2);
    save().write("usetutorial", true);
    afterLaunch = [] { ScoreCounter::shared()->set(ScoreCounter::kFuel, 99, true); };

    std::vector<std::string> shown;
    ASSERT_TRUE(play(kChooseAgain + 30, {{kPause - 1, [&] { shown.push_back(shownHint()); }},
                                         {kPause, pause},
                                         {kChoose, [&] { tap(pauseItem("restart")); }},
                                         {kRestarted, [&] { shown.push_back(shownHint()); }},
                                         {kPauseAgain, pause},
                                         {kChooseAgain, [&] { tap(pauseItem("quit")); }}}));
    EXPECT_EQ(shown, std::vector<std::string>({"level1_selectplace", "level1_selectplace"}))
        << "the restart brought the hint back";
    // After the quit the hint was opened but never closed, so it is still unseen at 1.
    EXPECT_EQ(onDisk("tutoriallevel1_selectplace"), "1") << "quit: still not seen";

    shown.clear();
    // The second run starts from the save left by the quit, so the hint opens again.
    ASSERT_TRUE(play(kChoose + 60, {{kPause - 10,
                                     [&] {
                                         shown.push_back(shownHint());
                                         // A tap on the panel dismisses the hint before the pause.
                                         tap(nodeAt("gamelayer/mainlayer/level1_selectplace/panel"));
                                     }},
                                    {kPause - 2, [&] { shown.push_back(shownHint()); }},
                                    {kPause, pause},
                                    {kChoose, [&] { tap(pauseItem("restart")); }},
                                    {kRestarted, [&] { shown.push_back(shownHint()); }}}));
    EXPECT_EQ(shown, std::vector<std::string>({"level1_selectplace", "none", "none"}))
        << "shown after the quit, dismissed by a tap, and not shown after the restart";
    // Opened and dismissed: 2, so the restart does not bring it back.
    EXPECT_EQ(onDisk("tutoriallevel1_selectplace"), "2");
}

// Every hint's text, and the question before them, in each language, wraps
// inside the parchment of its panel: off the title band and its emblem,
// clear of the borders. The question's answers stand there too.
TEST_F(TutorialTest, HintTextsWrapInsideTheirPanelsInEveryLanguage) {
    // The parchments of the hint panel and the dialog, in the
    // pictures' pixels from their top left.
    const Rect hintParchment(14.0f, 76.0f, 392.0f, 210.0f);
    // Worked example: a hint panel drawn as a 420x300 box at (100, 50) has scale 1. Its parchment
    // then runs from x 114 to 506 and, since picture y counts down from the top, from y 350 - 286
    // = 64 up to 274.
    const Rect dialogParchment(20.0f, 98.0f, 600.0f, 322.0f);
    struct Case {
        const char* layout;
        const char* label;
        const char* text;
        Size picture;
        Rect parchment;
    };
    const Case cases[] = {
        {"ini/tutorial/level1_selectplace.xml", "textbox/text", "tutorial_level1_selectplace", kHintPanel,
         hintParchment},
        {"ini/tutorial/level1_buildtower.xml", "textbox/text", "tutorial_level1_buildtower", kHintPanel,
         hintParchment},
        {"ini/tutorial/level1_startwave.xml", "textbox/text", "tutorial_level1_startwave", kHintPanel,
         hintParchment},
        {"ini/tutorial/ask.xml", "text", "tutorial_ask", kDialog, dialogParchment},
    };
    ASSERT_TRUE(play(
        1, {{1, [&] {
                 for (const Case& c : cases) {
                     // Each window is built straight from its layout, without the catalogue, to
                     // measure its parts.
                     const IntrusivePtr<Tutorial> hint = Tutorial::create(c.layout);
                     Node* panel = hint->getChildByName("panel");
                     auto* text = dynamic_cast<Label*>(getNodeByPath(hint.ptr(), c.label));
                     ASSERT_TRUE(panel && text) << c.layout;
                     const Rect parchment =
                         testsupport::partOf(testsupport::onScreen(*panel), c.picture, c.parchment);
                     // A label wraps its letters as drawn but keeps its box unscaled: a
                     // scaled one draws past its box.
                     EXPECT_EQ(text->getScaleX(), 1.0f) << c.layout;
                     // Only the question's layout has answer buttons; where getNodeByPath finds
                     // none, the check is skipped.
                     for (const char* answer : {"menu/yes", "menu/no"}) {
                         if (Node* button = getNodeByPath(hint.ptr(), answer)) {
                             EXPECT_TRUE(testsupport::holds(parchment, testsupport::onScreen(*button)))
                                 << c.layout << " " << answer;
                         }
                     }
                     for (const char* language : {"en", "de", "ru"}) {
                         // Each language's text replaces the label's own, and onScreen then reads
                         // the new wrapped size.
                         text->setString(testsupport::textOf(language, c.text));
                         const Rect drawn = testsupport::onScreen(*text);
                         EXPECT_TRUE(testsupport::holds(parchment, drawn)) << c.layout << " in " << language;
                         for (const char* answer : {"menu/yes", "menu/no"}) {
                             if (Node* button = getNodeByPath(hint.ptr(), answer)) {
                                 // The text must not run under either answer button in any
                                 // language.
                                 EXPECT_FALSE(drawn.intersectsRect(testsupport::onScreen(*button)))
                                     << c.layout << " in " << language;
                             }
                         }
                     }
                     // Closed before the next case builds another window.
                     TutorialManager::shared()->close(hint.ptr());
                 }
             }}}));
}

// Every window with a band across its panel has its title there, in each
// language at the size its layout gives it: centred on the band and clear
// of its corner ornaments and of the fuel can beside it.
TEST_F(TutorialTest, EachBandCarriesItsTitleInEveryLanguage) {
    // Where the bands' titles may stand, in the pictures' pixels from their
    // top left: the band's height, its width within the ornaments.
    const Rect hintBand(42.0f, 12.0f, 336.0f, 35.0f);
    // Worked example: for the dialog drawn at its pixel size, the title may span x 64 to 576
    // within the ornaments.
    const Rect dialogBand(64.0f, 20.0f, 512.0f, 48.0f);
    struct Case {
        const char* layout;
        const char* title;
        Size picture;
        Rect band;
    };
    const Case cases[] = {
        {"ini/tutorial/level1_selectplace.xml", "tutorial_hint_title", kHintPanel, hintBand},
        {"ini/tutorial/level1_buildtower.xml", "tutorial_hint_title", kHintPanel, hintBand},
        {"ini/tutorial/level1_startwave.xml", "tutorial_hint_title", kHintPanel, hintBand},
        {"ini/tutorial/ask.xml", "tutorial_ask_title", kDialog, dialogBand},
        {"ini/tutorial/nofuel.xml", "tutorial_nofuel_title", kDialog, dialogBand},
        {"ini/tutorial/nofuel_restart.xml", "tutorial_nofuel_title", kDialog, dialogBand},
    };
    ASSERT_TRUE(play(
        1, {{1, [&] {
                 for (const Case& c : cases) {
                     const IntrusivePtr<Tutorial> window = Tutorial::create(c.layout);
                     Node* panel = window->getChildByName("panel");
                     auto* title = dynamic_cast<Label*>(window->getChildByName("title"));
                     ASSERT_TRUE(panel && title) << c.layout;
                     // The layout's own title must be the English text, so the loop below starts
                     // from what the layout shows.
                     EXPECT_EQ(title->getString(), testsupport::textOf("en", c.title)) << c.layout;
                     const Rect band = testsupport::partOf(testsupport::onScreen(*panel), c.picture, c.band);
                     for (const char* language : {"en", "de", "ru"}) {
                         title->setString(testsupport::textOf(language, c.title));
                         const Rect drawn = testsupport::onScreen(*title);
                         // The box borrows the title's own height, so only the horizontal fit is
                         // tested here; the vertical fit is tested next.
                         EXPECT_TRUE(testsupport::holds(
                             Rect(band.getMinX(), drawn.getMinY(), band.size.width, drawn.size.height),
                             drawn))
                             << c.layout << " in " << language;
                         // Comparing sums of bottom and top compares twice each centre, so a
                         // tolerance of 6 allows the title's centre to sit 3 points off the
                         // band's.
                         EXPECT_NEAR(drawn.getMinY() + drawn.getMaxY(), band.getMinY() + band.getMaxY(), 6.0f)
                             << c.layout << " in " << language;
                         // Only some windows carry a fuel can; where none is found, this check is
                         // skipped.
                         if (Node* can = window->getChildByName("icon")) {
                             EXPECT_FALSE(drawn.intersectsRect(testsupport::onScreen(*can)))
                                 << c.layout << " in " << language;
                         }
                     }
                     TutorialManager::shared()->close(window.ptr());
                 }
             }}}));
}

// Level 1's first hint wherever the camera stands: before the opening
// flight (a late answer to the question holds it back), during it, where it
// rests and where the player drags the map, at both screen shapes. The
// pointer's tip stays at the slot it points at; the pointer and the panel
// are whole on the screen, apart, and clear of the level's buttons, of the
// hero and of his flag.
TEST_F(TutorialTest, LevelOnesFirstHintStaysInViewWhereverTheCameraStands) {
    // The flight waits 1 s and glides for 1.5 s from the answer.
    constexpr int kEarly = 3;
    // 160 is answered after the flight should have started, which holds the flight back.
    constexpr int kLate = 160;
    constexpr int kAtRest = 170;
    // The slot in the main layer's own coordinates, converted to the screen at look time.
    const Vec2 slot(900.0f, 520.0f);
    struct Case {
        const char* name;
        Size size;
        int answer;
        // A finger dragged over the map once the camera rests, by this much.
        float drag;
        // look is the frame the hint is measured at, and play() runs exactly that many frames, so
        // it is the last step.
        int look;
        // Where the slot stands on the screen then.
        float slotHeight;
    };
    const Case cases[] = {
        {"at rest", Size(1136.0f, 640.0f), kEarly, 0.0f, kAtRest, 365.0f},
        {"at rest", Size(1024.0f, 768.0f), kEarly, 0.0f, kAtRest, 520.0f},
        {"before the flight", Size(1136.0f, 640.0f), kLate, 0.0f, kLate + 30, 577.0f},
        {"in the flight", Size(1136.0f, 640.0f), kLate, 0.0f, kLate + 110, 453.0f},
        {"dragged to the map's top", Size(1136.0f, 640.0f), kEarly, 300.0f, kAtRest + 40, 577.0f},
        {"dragged halfway", Size(1136.0f, 640.0f), kEarly, 100.0f, kAtRest + 40, 465.0f},
        {"dragged", Size(1024.0f, 768.0f), kEarly, 300.0f, kAtRest + 40, 520.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + toStr(static_cast<int>(c.size.width)));
        // Set before play(), so the launched game takes this screen shape.
        GLViewImpl::setDefaultFrameSize(static_cast<int>(c.size.width), static_cast<int>(c.size.height));
        for (const char* name : {"level1_ask", "level1_selectplace"})
            save().write(std::string("tutorial") + name, 0);
        save().write("usetutorial", true);
        // Frame number to step; the answer tap opens the hint, and look measures it.
        std::map<int, Step> script = {
            {c.answer, [&] { tap(nodeAt("level1_ask/menu/yes")); }},
            {c.look, [&] {
                 ASSERT_EQ(currentName(), "level1_selectplace");
                 Tutorial* hint = manager().getCurrent();
                 const Rect screen(0.0f, 0.0f, c.size.width, c.size.height);
                 const Rect panel = testsupport::onScreen(*hint->getChildByName("panel"));
                 Node* pointer = hint->getChildByName("pointer");
                 const Rect arrow = testsupport::onScreen(*pointer);
                 EXPECT_TRUE(testsupport::holds(screen, panel)) << "the panel";
                 EXPECT_TRUE(testsupport::holds(screen, arrow)) << "the pointer";
                 EXPECT_FALSE(panel.intersectsRect(arrow));
                 // The level's buttons are drawn over the map: none may hide the hint.
                 std::function<void(Node*)> clearOf = [&](Node* node) {
                     for (Node* child : node->getChildren()) {
                         if (!child->isVisible()) continue;
                         if (dynamic_cast<MenuItem*>(child)) {
                             const Rect button = testsupport::onScreen(*child);
                             // A closed menu's buttons are shrunk to nothing.
                             if (button.size.width > 0.0f && button.size.height > 0.0f) {
                                 EXPECT_FALSE(panel.intersectsRect(button) || arrow.intersectsRect(button))
                                     << child->getName();
                             }
                         }
                         clearOf(child);
                     }
                 };
                 clearOf(game().getInterfaceLayer());
                 // Nor may the hint hide the hero (from his feet to his
                 // helmet) or the flag flying by his base.
                 const Hero* hero = game().getGameBoard().getHero();
                 ASSERT_NE(hero, nullptr);
                 // The hero's position is converted from his parent's space to the screen.
                 const Vec2 feet = hero->getParent()->convertToWorldSpace(hero->getPosition());
                 // The feet and a point 40 up, standing for the helmet.
                 for (const Vec2& part : {feet, feet + Vec2(0.0f, 40.0f)})
                     EXPECT_FALSE(panel.containsPoint(part)) << "the hero at " << part.x << "x" << part.y;
                 const std::vector<Node*> flags = game().getDecorations("flag");
                 ASSERT_EQ(flags.size(), 1u);
                 EXPECT_FALSE(panel.intersectsRect(testsupport::onScreen(*flags.front()))) << "the flag";
                 // The anchor point scaled by the content size gives the tip in the pointer's own
                 // space, which is then converted to the screen.
                 const Vec2 tip = pointer->convertToWorldSpace(
                     Vec2(pointer->getContentSize().width * pointer->getAnchorPoint().x,
                          pointer->getContentSize().height * pointer->getAnchorPoint().y));
                 const Vec2 target = nodeAt("gamelayer/mainlayer")->convertToWorldSpace(slot);
                 // slotHeight confirms the camera stands where the case means before the tip is
                 // compared.
                 EXPECT_NEAR(target.y, c.slotHeight, 2.0f) << "the camera stands elsewhere";
                 EXPECT_LT((tip - target).length(), 60.0f) << "the tip at " << tip.x << "x" << tip.y
                                                           << ", the slot at " << target.x << "x" << target.y;
             }}};
        // Drags start at the bottom middle at kAtRest and move up by drag; the look at kAtRest +
        // 40 sees the moved camera.
        if (c.drag > 0.0f) {
            const Vec2 from(c.size.width / 2, 150.0f);
            script[kAtRest] = [this, from, c] { drag(from, from + Vec2(0.0f, c.drag)); };
        }
        ASSERT_TRUE(play(c.look, script));
    }
}

// A drag over the level (to look round the map) leaves a hint that closes
// on a tap open; the tap after it closes it.
TEST_F(TutorialTest, ADragLeavesATapClosedWindowOpen) {
    useFixtureCatalogue();
    std::string afterDrag;
    ASSERT_TRUE(play(8, {{1,
                          [&] {
                              reload();
                              ASSERT_TRUE(manager().open("tap"));
                          }},
                         {2, [&] { drag(Vec2(600, 300), Vec2(400, 250)); }},
                         {4, [&] {
                              afterDrag = currentName();
                              // A plain tap after the drag closes the window.
                              tapAt(Vec2(600, 300));
                          }}}));
    EXPECT_EQ(afterDrag, "tap");
    // Opened, then closed by the tap: one full showing.
    EXPECT_EQ(counter("tap"), 2) << "the tap closed it";
}

// Only a save file, with no catalogue written and no game launched.
class TutorialCatalogueTest : public testsupport::SaveFileFixture {};

TEST_F(TutorialCatalogueTest, WithoutACatalogueNoEventIsTaken) {
    // Loading with no catalogue to read must leave the manager taking no event.
    manager().load();
    // The empty event is included, so no event name, including empty, matches a missing catalogue.
    for (const char* event : {"level0_enter", "first", ""})
        EXPECT_FALSE(manager().dispatch(event)) << event;
    EXPECT_EQ(manager().getCurrent(), nullptr);
}

}  // namespace
}  // namespace engine
