// The result dialog over level 1: its layout by the result, the stars, the
// award counted up, a layout without its parts, its fit into the screen, its
// score strip, the restart for fuel and its explained refusal at the end of a
// level the board decided, and the way out through the loading scene back to
// the main menu.
#include "Classes/scenes/gamegs/VictoryMenu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/MainGS.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "qk/AudioEngine.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/WaveScreen.h"

namespace engine {
namespace {

class VictoryMenuTest : public testsupport::LevelScreen {
protected:
    // Makes a result dialog with the given outcome, award and star count and adds it to the level
    // at z-order 99999 so it draws over the level's own nodes. Callers keep the returned raw
    // pointer after the local IntrusivePtr is gone, so it stays usable only while the level keeps
    // the dialog as its child.
    static VictoryMenu* open(bool won, int award, int stars) {
        IntrusivePtr<VictoryMenu> dialog = VictoryMenu::create(won, award, stars);
        EXPECT_TRUE(dialog);
        game().addChild(dialog.ptr(), 99999);
        return dialog.ptr();
    }
    // Follows a slash-separated path of child names from the dialog. It returns "(none)" when the
    // path ends on nothing or on a node that is not a Label, so a missing label fails a comparison
    // with a readable value instead of an empty string.
    static std::string text(Node* dialog, const std::string& path) {
        auto* label = dynamic_cast<Label*>(dynamic_cast<NodeExt*>(dialog)->getChildByPath(path));
        return label ? label->getString() : "(none)";
    }
    // Counts only the running scene's direct children that carry the strip's name. A strip nested
    // deeper would not be counted.
    static int strips() {
        int count = 0;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            count += child->getName() == VictoryMenu::kStripName ? 1 : 0;
        return count;
    }
};

// Runs the same checks once for a win with an award of 120 and two stars, and once for a loss with
// no award and no stars. Only the ribbon picture is expected to differ between the two.
TEST_F(VictoryMenuTest, TheResultPicksTheLayoutShowsItsStarsAndCountsTheAward) {
    struct Case {
        bool won;
        int award;
        int stars;
        const char* ribbon;
    };
    for (const Case& c : {Case{true, 120, 2, "images/ui/ribbon_victory.png"},
                          Case{false, 0, 0, "images/ui/ribbon_defeat.png"}}) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        VictoryMenu* dialog = nullptr;
        std::string halfway;
        // Plays 70 frames with hooks on frames 3, 33 and 66. The dialog opens on frame 3, frame 33
        // reads the counter 30 frames in, and frame 66 is 63 frames after opening, past the one
        // second the award takes to count up.
        ASSERT_TRUE(play(
            70,
            {{3,
              [&] {
                  dialog = open(c.won, c.award, c.stars);
                  // Both layouts are named "win", so the name alone does not tell a loss from a
                  // win.
                  EXPECT_EQ(dialog->getName(), "win");
                  EXPECT_TRUE(shows(dynamic_cast<Sprite*>(dialog->getChildByName("ribbon")), c.ribbon));
                  // Nodes star0 to star3 all exist, and exactly the one matching the star count is
                  // visible. In the lost case that is star0.
                  for (int star = 0; star <= 3; ++star)
                      EXPECT_EQ(dialog->getChildByName("star" + std::to_string(star))->isVisible(),
                                star == c.stars)
                          << star;
                  // The counter starts at zero on the opening frame, whatever the award.
                  EXPECT_EQ(text(dialog, "score/value"), "0");
                  EXPECT_EQ(text(dialog, "menu/restart/normal/cost"), "1") << "level 1's fuel";
                  Node* face = dialog->getChildByPath("menu/restart/normal/restart_text");
                  // The expected height of 54 is written as 40 plus 14, the amount the restart
                  // caption is lifted while the cost and its icon show beneath it.
                  EXPECT_EQ(face->getPositionY(), 40.0f + 14.0f) << "raised over the cost";
                  EXPECT_TRUE(dialog->getChildByPath("menu/restart/normal/icon")->isVisible());
                  EXPECT_TRUE(dialog->getChildByPath("menu/restart/normal/cost")->isVisible());
                  EXPECT_EQ(dialog->getScale(), 1.0f) << "smaller than the screen";
                  EXPECT_EQ(strips(), 1);
              }},
             {33, [&] { halfway = text(dialog, "score/value"); }},
             {66, [&] { EXPECT_EQ(text(dialog, "score/value"), std::to_string(c.award)) << "after 1 s"; }}}));
        // With a positive award, the value read 30 frames in must lie strictly between 0 and the
        // award, for example between 0 and 120, so the count rises over time rather than jumping.
        // With no award it must still read "0".
        if (c.award > 0) {
            EXPECT_GT(std::stoi(halfway), 0);
            EXPECT_LT(std::stoi(halfway), c.award);
        } else {
            EXPECT_EQ(halfway, "0");
        }
    }
}

// Each case rewrites the dialog's layout file in a mirrored copy of the assets. The layout holds
// only a panel sprite, with a size attribute or without one.
TEST_F(VictoryMenuTest, ALayoutOpensWithWhatItHasAndFitsIntoTheScreen) {
    mirrorAssets();
    struct Case {
        const char* size;
        float scale;
    };
    // A layout of 2272x640 and one of 1136x1280 both open at half scale, because each is twice too
    // large on one side only, so the tighter side decides. A layout of 500x300, or one with no
    // size, stays at scale 1 and is not enlarged.
    for (const Case& c :
         {Case{"2272x640", 0.5f}, Case{"1136x1280", 0.5f}, Case{"500x300", 1.0f}, Case{"", 1.0f}}) {
        SCOPED_TRACE(c.size);
        // The size attribute is written only when the case has a size. The empty case leaves it
        // out entirely rather than writing an empty value.
        replaceAsset("ini/gamescene/victory.xml",
                     std::string("<win name=\"win\"") +
                         (*c.size ? std::string(" size=\"") + c.size + "\"" : "") +
                         "><children><node type=\"sprite\" name=\"panel\" image=\"images/ui/dialog.png\"/>"
                         "</children></win>");
        ASSERT_TRUE(play(3, {{2, [&] {
                                  VictoryMenu* dialog = open(true, 50, 3);
                                  EXPECT_EQ(dialog->getScale(), c.scale);
                                  // The layout has no menu, yet the dialog still opens, and the
                                  // strip is added without it.
                                  EXPECT_EQ(dialog->getChildByName("menu"), nullptr);
                                  EXPECT_EQ(strips(), 1) << "the strip all the same";
                              }}}));
    }
}

// A node already in the scene under the strip's name is taken as the strip. Opening the dialog
// keeps that node as the only strip instead of adding a second or replacing it.
TEST_F(VictoryMenuTest, AnExistingStripGetsNoSecond) {
    ASSERT_TRUE(play(3, {{2, [&] {
                              Node* mine = Node::create();
                              mine->setName(VictoryMenu::kStripName);
                              Director::getInstance()->getRunningScene()->addChild(mine);
                              open(false, 0, 0);
                              EXPECT_EQ(strips(), 1);
                              EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildByName(
                                            VictoryMenu::kStripName),
                                        mine);
                          }}}));
}

// The restart is tried with fuel 1, the cost of level 1, and with fuel 0.
TEST_F(VictoryMenuTest, RestartNeedsTheLevelsFuelAndStartsAFreshLevel) {
    for (const int fuel : {1, 0}) {
        SCOPED_TRACE(fuel);
        // By its own id: a fresh level may get the freed one's address.
        std::uint32_t before = 0;
        VictoryMenu* dialog = nullptr;
        ASSERT_TRUE(play(10, {{3,
                               [&] {
                                   ScoreCounter::shared()->set(ScoreCounter::kFuel, fuel, false);
                                   // Records the level scene's id before the dialog opens. The
                                   // check on frame 8 compares against this id, not against an
                                   // address.
                                   before = game().getObjectId();
                                   dialog = open(true, 50, 3);
                               }},
                              {5, [&] { tap(dialog->getChildByPath("menu/restart")); }},
                              {8, [&] {
                                   // The level is fetched again here because a successful restart
                                   // replaces the scene that held the dialog.
                                   GameGS& now = game();
                                   if (fuel == 1) {
                                       // With enough fuel, the restart gives a new level scene
                                       // without the dialog or a strip, and the one unit of fuel
                                       // is gone.
                                       EXPECT_NE(now.getObjectId(), before) << "a fresh level scene";
                                       EXPECT_EQ(now.getChildByName(VictoryMenu::kName), nullptr);
                                       EXPECT_EQ(strips(), 0);
                                       EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kFuel), 0)
                                           << "spent by the level's start";
                                   } else {
                                       // Without fuel, the same level scene keeps the same dialog
                                       // and its strip.
                                       EXPECT_EQ(now.getObjectId(), before);
                                       EXPECT_EQ(now.getChildByName(VictoryMenu::kName), dialog);
                                       EXPECT_EQ(strips(), 1);
                                   }
                                   // In both cases the scene on frame 8 is level index 0 in normal
                                   // mode, so a restart starts the same level again.
                                   EXPECT_EQ(now.getGameBoard().getLevelIndex(), 0);
                                   EXPECT_EQ(now.getGameBoard().getGameMode(), GameBoard::kNormalMode);
                               }}}));
    }
}

// Level 1 ended by the board, as a played level ends, with the player's fuel
// spent: the dialog opens a second later and its restart is refused.
class VictoryMenuNoFuelTest : public testsupport::LevelScreen {
protected:
    // The level is ended five frames after the opening flight.
    static constexpr int kEnd = kAfterFlight + 5;
    // The dialog opens a second after the end; its stars have popped in
    // and its award is counted by then.
    static constexpr int kSettled = kEnd + 60 + 70;

    // Wraps the base fixture's launch hook, called first, so that after it runs the audio facade
    // is replaced with one that records the music played.
    VictoryMenuNoFuelTest() {
        afterLaunch = [this, listen = afterLaunch] {
            listen();
            AudioEngine::shared()->setFacade(&audio);
        };
    }
    // Puts the engine's own audio back, because the recording facade is a member and is destroyed
    // with the fixture.
    ~VictoryMenuNoFuelTest() override { AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance()); }

    // Gives null when the level's parent is not a SmartScene.
    static SmartScene* layered() { return dynamic_cast<SmartScene*>(game().getParent()); }
    // The out-of-fuel notice when it is the scene's top layer.
    static Tutorial* notice() {
        // Looks only at the top of the scene's layer stack. It gives null when that layer is not a
        // Tutorial or carries another name, so a notice lower in the stack does not count.
        auto* top = dynamic_cast<Tutorial*>(layered()->getStack().back().ptr());
        return top && top->getName() == "level_haventfuel_restart" ? top : nullptr;
    }
    static NodeExt* dialog() { return dynamic_cast<NodeExt*>(game().getChildByName(VictoryMenu::kName)); }

    testsupport::RecordingLevelAudio audio;
};

// Even a player who declined the hints is told why; the notice goes with a
// tap and leaves the dialog as it was: the level's music stays off and Close
// still leaves the level.
TEST_F(VictoryMenuNoFuelTest, ARefusedRestartSaysWhyAndLeavesTheDialogAsItWas) {
    // Runs once for a won level and once for a lost one, where the lives are also set to zero
    // before the board finishes the game.
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        const std::string shown = files / "refused.png";
        std::uint32_t level = 0;
        std::size_t tunes = 0;
        bool explained = false;
        bool closed = false;
        bool left = false;
        ASSERT_TRUE(play(kSettled + 30, {{kEnd,
                                          [&] {
                                              ScoreCounter::shared()->set(ScoreCounter::kFuel, 0, true);
                                              if (!won)
                                                  ScoreCounter::shared()->set(ScoreCounter::kLives, 0, false);
                                              // The board ends the game the way a played level
                                              // ends. The scene's id is taken afterwards, so later
                                              // checks can tell whether the level started again.
                                              game().getGameBoard().finishGame();
                                              level = game().getObjectId();
                                          }},
                                         {kSettled,
                                          [&] {
                                              ASSERT_NE(dialog(), nullptr);
                                              // The count of music played is taken just before the
                                              // tap, so any music started by the refused restart
                                              // or the notice would raise it.
                                              tunes = audio.music.size();
                                              tap(dialog()->getChildByPath("menu/restart"));
                                          }},
                                         {kSettled + 2,
                                          [&] {
                                              // A failed assertion here leaves only this hook, so
                                              // the flag stays false and the check after the run
                                              // reports the missing notice.
                                              ASSERT_NE(notice(), nullptr);
                                              explained = true;
                                              EXPECT_EQ(game().getObjectId(), level)
                                                  << "the level did not start again";
                                              EXPECT_NE(dialog(), nullptr);
                                              // Only the won case captures a frame, and only that
                                              // frame is compared with the reference picture after
                                              // the run.
                                              if (won) captureNextFrame(shown);
                                          }},
                                         {kSettled + 6, [&] { tapAt(Vec2(100.0f, 100.0f)); }},
                                         {kSettled + 8,
                                          [&] {
                                              // A stack of one layer means the notice has been
                                              // removed and only the level's own layer is left.
                                              closed = layered()->getStack().size() == 1;
                                              EXPECT_EQ(game().getObjectId(), level);
                                              EXPECT_EQ(audio.music.size(), tunes)
                                                  << "no level music under the dialog";
                                              tap(dialog()->getChildByPath("menu/close"));
                                          }},
                                         {kSettled + 12, [&] { left = GameGS::getInstance() == nullptr; }}}));
        EXPECT_TRUE(explained);
        EXPECT_TRUE(closed) << "a tap closes the notice";
        EXPECT_TRUE(left) << "Close leaves the level after the notice";
        // The fuel value saved on disk is still 0. The saved last result reads "2" after a win and
        // "1" after a loss.
        EXPECT_EQ(onDisk("scores_" + std::to_string(ScoreCounter::kFuel)), "0") << "no fuel spent or lost";
        EXPECT_EQ(onDisk("lastgameresult"), won ? "2" : "1") << "the result is kept";
        if (won) EXPECT_TRUE(frameMatches(shown, "victory_restart_no_fuel"));
    }
}

// Through the loading scene, as the game opens a level.
class VictoryMenuCloseTest : public testsupport::ScreenTest {};

// Starts from the loading scene for level index 0 in normal mode, as the game opens a level, with
// the tutorials declined first.
TEST_F(VictoryMenuCloseTest, CloseRemovesTheStripAndLeavesTheLevelForTheMainMenu) {
    declineTutorials();
    afterLaunch = [] {
        Director::getInstance()->pushScene(LoadLevelScene::create(0, GameBoard::kNormalMode).ptr());
    };
    int dialogAt = 0;
    int loadingAgainAt = 0;
    int menuAt = 0;
    bool stripGone = false;
    IntrusivePtr<Node> strip;
    // The frame function runs for up to 1200 frames and returns true once the main menu has been
    // seen.
    const bool done = playUntil(1200, [&](int frame) {
        GameGS* level = GameGS::getInstance();
        // The dialog is added only once, on the first frame after frame 5 on which the level
        // exists and is running, and that frame number is kept.
        if (!dialogAt && level && level->isRunning() && frame > 5) {
            dialogAt = frame;
            IntrusivePtr<VictoryMenu> dialog = VictoryMenu::create(true, 10, 1);
            level->addChild(dialog.ptr(), 99999);
            return false;
        }
        if (dialogAt && frame == dialogAt + 2) {
            // The strip is held in an IntrusivePtr so it can still be looked at after Close takes
            // it off the scene.
            strip = Director::getInstance()->getRunningScene()->getChildByName(VictoryMenu::kStripName);
            EXPECT_NE(strip, nullptr);
            tap(dynamic_cast<NodeExt*>(level->getChildByName(VictoryMenu::kName))
                    ->getChildByPath("menu/close"));
            return false;
        }
        // One frame after the tap, a strip with no parent shows that Close removed it. The
        // reference is then dropped.
        if (strip && frame == dialogAt + 3) {
            stripGone = strip->getParent() == nullptr;
            strip.reset(nullptr);
        }
        // Only a loading scene running after the dialog opened counts as the second loading scene.
        LoadLevelScene* loading = LoadLevelScene::getInstance();
        if (dialogAt && !loadingAgainAt && loading && loading->isRunning()) loadingAgainAt = frame;
        auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
        // The menu counts as reached once the running SmartScene's main layer is a MainGS, after
        // the second loading scene has been seen.
        if (loadingAgainAt && !menuAt && scene && dynamic_cast<MainGS*>(scene->getMainLayer()))
            menuAt = frame;
        return menuAt != 0;
    });
    ASSERT_TRUE(done) << "dialog " << dialogAt << ", loading scene again " << loadingAgainAt;
    EXPECT_TRUE(stripGone);
    // 121 frames at 60 frames a second is the two seconds of the loading scene plus one frame.
    EXPECT_EQ(menuAt - loadingAgainAt, 121) << "2.0 s later";
}

}  // namespace
}  // namespace engine
