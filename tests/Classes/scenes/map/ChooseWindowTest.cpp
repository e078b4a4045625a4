// The choose window a flag opens: the hard side by the passed count, the
// level's figures through macros that are gone afterwards, the preview's
// fit, the stars, a layout it cannot use, and the ways it closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/scenes/map/MapScreen.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

class ChooseWindowTest : public testsupport::MapScreen {
protected:
    // Gives "(none)" when the path is missing or names a node that is no Label, so a wrong layout
    // fails as a text mismatch rather than a crash; an empty string therefore means a label was
    // found and is empty.
    static std::string text(const std::string& path) {
        auto* label = dynamic_cast<Label*>(chooseWindow()->getChildByPath(path));
        return label ? label->getString() : "(none)";
    }
    // Unlike text, part has no fallback: the tests dereference what it returns, so the path must
    // exist in the open window, and text and part both need chooseWindow() to be non-null when
    // they run.
    static Node* part(const std::string& path) { return chooseWindow()->getChildByPath(path); }
    // The window of a level, opened as its flag's tap would.
    static void open(int level) { map().cb_showChoose(nullptr, level); }
};

// The same tap runs twice, with no level passed and with one passed, and the hard side and its
// lock must swap visibility with that count.
TEST_F(ChooseWindowTest, TheHardSideOpensOnceTheLevelIsPassed) {
    for (const int passed : {0, 1}) {
        SCOPED_TRACE(passed);
        // Written before the play, so the window that opens during it reads this count.
        save().level_setPassed(passed);
        ASSERT_TRUE(
            play(4, {{2, [&] { tap(flag(0)); }}, {3, [&] {
                                                      // Frame 3 checks what frame 2's tap on the first
                                                      // flag opened: the selected level is that flag's
                                                      // index, 0.
                                                      ASSERT_NE(chooseWindow(), nullptr);
                                                      EXPECT_EQ(map().getSelectedLevel(), 0);
                                                      // Exactly one of the two is visible: hard once level
                                                      // 0 is passed (passed == 1), hard_lock otherwise.
                                                      EXPECT_EQ(part("hard")->isVisible(), passed == 1);
                                                      EXPECT_EQ(part("hard_lock")->isVisible(), passed == 0);
                                                  }}}));
    }
}

TEST_F(ChooseWindowTest, TheLevelsFiguresFillTheWindowAndTheirMacrosGoWithIt) {
    // Marks map_onchoose as taken so that heard can count it after the play; one opening should
    // give one.
    takeEvents({"map_onchoose"});
    ASSERT_TRUE(play(4, {{2, [&] { open(1); }},
                         {3, [&] {
                              // Level 2: 1 and 2 fuel, 100 gold for three stars, 150 for a hard win.
                              EXPECT_EQ(text("caption"), "Level 2");
                              // The window is opened through the callback with index 1, so the
                              // figures here are those of the level captioned "Level 2".
                              EXPECT_EQ(text("normal/cost/value"), "1");
                              EXPECT_EQ(text("hard/cost/value"), "2");
                              EXPECT_EQ(text("normal/gold/value"), "100");
                              EXPECT_EQ(text("hard/gold/value"), "150");
                              // An empty string here, not "(none)", also proves the normal side's
                              // exclude label exists.
                              EXPECT_EQ(text("normal/exclude"), "") << "normal mode leaves nothing out";
                              EXPECT_EQ(text("hard/exclude"), "No Frost Towers")
                                  << "read as the player's words";
                              // The game button's text repeats each side's fuel cost, 1 and 2, as
                              // in the cost values above.
                              EXPECT_EQ(text("normal/menu/game/normal/text"), "1");
                              EXPECT_EQ(text("hard/menu/game/normal/text"), "2");
                              // Both sides' game buttons share one face layout: game_text at scale
                              // 0.6 and height 44, with the icon and cost text shown.
                              for (const char* side : {"normal", "hard"}) {
                                  const std::string face = std::string(side) + "/menu/game/normal/";
                                  EXPECT_EQ(part(face + "game_text")->getScale(), 0.6f) << side;
                                  EXPECT_EQ(part(face + "game_text")->getPositionY(), 44.0f) << side;
                                  EXPECT_TRUE(part(face + "icon")->isVisible()) << side;
                                  EXPECT_TRUE(part(face + "text")->isVisible()) << side;
                              }
                              // Three stars to earn in normal mode, one in hard mode.
                              EXPECT_EQ(part("normal/stars")->getChildrenCount(), 3u);
                              EXPECT_EQ(part("hard/stars")->getChildrenCount(), 1u);
                              // With no such macro defined, apply_macros gives back the bare name;
                              // these checks pass only if the window took away the macros it set
                              // for its figures.
                              EXPECT_EQ(xmlLoader::apply_macros("##cost_normalmode##"), "cost_normalmode");
                              EXPECT_EQ(xmlLoader::apply_macros("##preview_caption##"), "preview_caption");
                          }}}));
    EXPECT_EQ(heard("map_onchoose"), 1);
}

TEST_F(ChooseWindowTest, ThePreviewCoversItsFrameWhateverItsSizeAndMayBeMissing) {
    // A 560 x 540 picture under the first level's preview name.
    testsupport::Image big;
    // A 560 x 540 RGBA picture with every byte 200; at the scale of 0.5 checked below it covers
    // 280 x 270 points.
    big.width = 560;
    big.height = 540;
    big.rgba.assign(static_cast<std::size_t>(big.width) * big.height * 4, 200);
    // The old asset goes first so writePNG puts the test picture under the preview name.
    removeAsset("images/maps/map1.jpg");
    ASSERT_TRUE(testsupport::writePNG(files / "assets/images/maps/map1.jpg", big));
    // map2's preview is removed and not rewritten, so the window of level index 1 opened later
    // finds no picture.
    removeAsset("images/maps/map2.jpg");
    // Stdout is captured so the loader's message about the missing map2 picture can be found after
    // the play.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play(16, {{2, [&] { open(0); }},
                          {3,
                           [&] {
                               Node* preview = part("preview");
                               ASSERT_EQ(preview->getChildrenCount(), 2u) << "its frame and the picture";
                               Node* frame = preview->getChildByName("frame");
                               // The picture is whichever of the two children is not the frame, so
                               // the check does not depend on child order.
                               Node* picture = preview->getChildren().front() == frame
                                                   ? preview->getChildren().back()
                                                   : preview->getChildren().front();
                               EXPECT_GT(picture->getLocalZOrder(), frame->getLocalZOrder())
                                   << "the picture over its frame";
                               // One scale on both axes keeps the picture's proportions while it
                               // covers the frame.
                               EXPECT_EQ(picture->getScaleX(), 0.5f);
                               EXPECT_EQ(picture->getScaleY(), 0.5f);
                               // onexit starts the window's closing; by frame 14 its fade has
                               // ended and the window is gone.
                               chooseWindow()->runEvent("onexit");
                           }},
                          // Gone after its fade.
                          {14, [&] {
                               ASSERT_EQ(chooseWindow(), nullptr);
                               open(1);
                               ASSERT_NE(chooseWindow(), nullptr) << "opens without its preview";
                               // The missing picture leaves only the frame, and the window still
                               // opens.
                               EXPECT_EQ(part("preview")->getChildrenCount(), 1u) << "the frame alone";
                           }}}));
    const std::string out = testing::internal::GetCapturedStdout();
    // The missing picture must be reported by path on stdout.
    EXPECT_NE(out.find("images/maps/map2.jpg] did not load"), std::string::npos) << out;
}

TEST_F(ChooseWindowTest, ALayoutThatIsNoLayerStartsTheLevelInNormalModeAfterTheFuelCheck) {
    // A layout whose root is a plain node, not a layer: the flag's tap skips the window and starts
    // the level in normal mode if the fuel allows it.
    replaceAsset("ini/map/choose.xml", "<choose type=\"node\" name=\"choose\"/>");
    takeEvents({"map_haventfuel"});
    // Fuel 0 is refused, so no level scene starts and startedMode stays 0; fuel 1 starts mode 1.
    for (const int fuel : {0, 1}) {
        SCOPED_TRACE(fuel);
        int startedMode = 0;
        // The fuel is set on frame 1, before the tap on frame 2 checks it.
        ASSERT_TRUE(play(5, {{1, [&] { ScoreCounter::shared()->set(ScoreCounter::kFuel, fuel, false); }},
                             {2, [&] { tap(flag(0)); }},
                             {4, [&] {
                                  // getInstance is null when no level scene started, and
                                  // startedMode then keeps its 0.
                                  if (LoadLevelScene* started = LoadLevelScene::getInstance())
                                      startedMode = started->getGameMode();
                                  EXPECT_EQ(chooseWindow(), nullptr);
                              }}}));
        EXPECT_EQ(startedMode, fuel == 1 ? 1 : 0) << "normal mode, with the fuel for it";
        // The count is still 1 after the fuel-1 run, which adds no refusal of its own.
        EXPECT_EQ(heard("map_haventfuel"), 1) << "the refusal of the first run";
    }
}

// A tap outside the panel and the back key close it; a tap on the panel that
// no button takes (a side's title, the caption) leaves it open.
TEST_F(ChooseWindowTest, ATapOutsideThePanelAndTheBackKeyCloseItATapInsideDoesNot) {
    // Each case acts on frame 3, one frame after level 0's window opens, and says whether the
    // window must end up closed.
    struct Case {
        const char* name;
        std::function<void()> act;
        bool closes;
    };
    const Case cases[] = {
        {"tap outside", [this] { tapAt(Vec2(40.0f, 600.0f)); }, true},
        {"back key", [this] { key(SDLK_ESCAPE); }, true},
        {"the hard side's title", [this] { tap(part("hard_lock/title")); }, false},
        {"the caption", [this] { tap(part("caption")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on frame 5: the window must still exist two frames after the action, fading or
        // staying, so no close is instant.
        bool closing = false;
        ASSERT_TRUE(play(20, {{2, [&] { open(0); }},
                              {3, c.act},
                              {5, [&] { closing = chooseWindow() != nullptr; }},
                              {19, [&] {
                                   if (c.closes) {
                                       EXPECT_EQ(chooseWindow(), nullptr) << "gone after its fade";
                                   } else {
                                       ASSERT_NE(chooseWindow(), nullptr);
                                       // Full opacity shows that the taps inside started no fade.
                                       EXPECT_EQ(chooseWindow()->as_node_pointer()->getOpacity(), 255)
                                           << "no fade began";
                                   }
                                   EXPECT_NE(runningMap(), nullptr) << "the map stays";
                               }}}));
        EXPECT_TRUE(closing) << "fades out first, or stays";
    }
}

TEST_F(ChooseWindowTest, AStarListOfTheWrongLengthStops) {
    // The shipped layout is read from the source directory the environment names, then edited and
    // put in place of the test's asset.
    std::ifstream file(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) /
                       "assets/ini/map/choose.xml");
    std::stringstream text;
    text << file.rdbuf();
    std::string layout = text.str();
    const std::string stars = "<star3 value=\"-38x0,0x6,38x0\"/>";
    // The three-point star3 list becomes a two-point one, one short of what the normal side checks
    // for.
    layout.replace(layout.find(stars), stars.size(), "<star3 value=\"-40x0,40x0\"/>");
    replaceAsset("ini/map/choose.xml", layout);
    // EXPECT_DEATH runs the play in a child process and matches the failed check's text on stderr;
    // the parentheses are escaped because the pattern is a regex.
    EXPECT_DEATH(play(3, {{2, [&] { open(0); }}}), "normalStars.size\\(\\) == kNormalStars");
}

}  // namespace
}  // namespace engine
