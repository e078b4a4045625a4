// The score strip: the fuel timer's text, the labels following their
// counters (two strips at once too), the timer hidden at full fuel, its
// place over a level (the timer on its plate, the pause button clear), a layout
// without one of its labels, and no observer left once a strip has gone.
#include "Classes/scenes/gamegs/ScoreLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace engine {
namespace {

// The cases trace timerText: 75 s is one whole minute with 15 left over, giving "1m 15s"; 120 and
// 60 leave no seconds but keep the blank after "m"; under a minute only the seconds show, as
// "59s"; and zero gives an empty text.
TEST(ScoreLayerTimer, MinutesWithATrailingBlankThenTheSecondsLeftOver) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{75, "1m 15s"}, Case{120, "2m "}, Case{60, "1m "}, Case{61, "1m 1s"},
                          Case{59, "59s"}, Case{5, "5s"}, Case{0, ""}})
        EXPECT_EQ(ScoreLayer::timerText(c.seconds), c.text) << c.seconds;
}

// Fixture over ScreenTest, whose play drives the scene and runs the given checks at their steps.
// The helpers read a strip's labels and reach the one shared counter store that the strips read
// from.
class ScoreLayerTest : public testsupport::ScreenTest {
protected:
    // Looks a child up by its layout name and reads it as a Label, so the name must belong to a
    // Label child of the strip.
    static std::string text(ScoreLayer& strip, const char* label) {
        return dynamic_cast<Label*>(strip.getChildByName(label))->getString();
    }
    static ScoreCounter& counters() { return *ScoreCounter::shared(); }
};

// The first strip is created after the counters are set, so its labels show those values from the
// start. It is never added to a scene, yet it follows later changes just as the second strip does,
// which sits in the running scene. Updates therefore reach a strip through the counters, not
// through the scene.
TEST_F(ScoreLayerTest, TwoStripsFollowTheCountersAndTheTimerShowsOnlyBelowFullFuel) {
    const int full = ScoreByTime::shared()->getMaxFuel();
    // Fuel is later set to full - 1, which must stay at least 1 for that case to mean one below a
    // real maximum.
    ASSERT_GT(full, 1);
    ASSERT_TRUE(play(2, {{1, [&] {
                              counters().set(ScoreCounter::kGold, 250, false);
                              counters().set(ScoreCounter::kStars, 7, false);
                              counters().set(ScoreCounter::kFuel, full, false);
                              IntrusivePtr<ScoreLayer> first = ScoreLayer::create();
                              ASSERT_TRUE(first);
                              EXPECT_EQ(first->getName(), "scorelayer") << "named by its layout";
                              EXPECT_EQ(text(*first, "valuegold"), "250");
                              EXPECT_EQ(text(*first, "valuestar"), "7");
                              EXPECT_EQ(text(*first, "valuefuel"), std::to_string(full));
                              EXPECT_FALSE(first->getChildByName("valuetime")->isVisible()) << "full";

                              IntrusivePtr<ScoreLayer> second = ScoreLayer::create();
                              // Only this strip gets a parent; z-order 999 puts it over the
                              // scene's other children.
                              Director::getInstance()->getRunningScene()->addChild(second.ptr(), 999);
                              counters().add(ScoreCounter::kGold, 5, false);
                              // Dropping fuel below full is what makes the timer show; 75 seconds
                              // then reads "1m 15s", as the timer cases trace.
                              counters().set(ScoreCounter::kFuel, full - 1, false);
                              counters().set(ScoreCounter::kFuelTimer, 75, false);
                              counters().set(ScoreCounter::kStars, 8, false);
                              for (ScoreLayer* strip : {first.ptr(), second.ptr()}) {
                                  EXPECT_EQ(text(*strip, "valuegold"), "255");
                                  EXPECT_EQ(text(*strip, "valuestar"), "8");
                                  EXPECT_EQ(text(*strip, "valuefuel"), std::to_string(full - 1));
                                  EXPECT_EQ(text(*strip, "valuetime"), "1m 15s");
                                  EXPECT_TRUE(strip->getChildByName("valuetime")->isVisible()) << "one below";
                              }
                              // The second strip leaves the scene before the pointers are reset,
                              // so the two pointers are the test's last holds and resetting them
                              // lets both strips go before the counters change again.
                              second->removeFromParent();
                              second.reset(nullptr);
                              first.reset(nullptr);
                              // Nobody listens any more: a change reaches no strip that has gone.
                              counters().add(ScoreCounter::kGold, 1, false);
                              counters().set(ScoreCounter::kFuelTimer, 10, false);
                              counters().set(ScoreCounter::kFuel, full, false);
                              counters().set(ScoreCounter::kStars, 9, false);
                          }}}));
}

// A node's box on the screen, for a node that is neither turned nor flipped.
Rect onScreen(Node* node) {
    const Vec2 low = node->convertToWorldSpace(Vec2(0, 0));
    const Vec2 high =
        node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// Edges count as inside, so a box that exactly fills the outer box passes.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.getMaxX() <= outer.getMaxX() && inner.getMaxY() <= outer.getMaxY();
}

// Over a paused level: every text the timer can show on the fuel's plate,
// clock and all, and no plate over the level's pause button.
TEST_F(ScoreLayerTest, OverALevelTheTimerKeepsToItsPlateAndThePauseButtonShows) {
    // The fixture starts straight in level one with tutorials declined, so the step below runs on
    // the level's own scene and its score strip.
    startInLevelOne = true;
    declineTutorials();
    ASSERT_TRUE(play(3, {{2, [&] {
                              // With the level paused, the strip is found by its layout name among
                              // the running scene's children.
                              GameGS::getInstance()->menuPause(nullptr);
                              auto* strip = dynamic_cast<ScoreLayer*>(
                                  Director::getInstance()->getRunningScene()->getChildByName("scorelayer"));
                              ASSERT_NE(strip, nullptr);
                              // Fuel 0 is below full, so the timer shows for every value the loop
                              // sets.
                              counters().set(ScoreCounter::kFuel, 0, false);
                              Node* time = strip->getChildByName("valuetime");
                              const Rect plate = onScreen(strip->getChildByName("platefuel"));
                              // Each count from 1 up to the refill interval is set in turn, so
                              // every text the timer can take is measured after the label changes,
                              // from a short one such as "5s" to a long one such as "1m 15s". Both
                              // the label and its clock icon must stay on the fuel plate.
                              for (int left = 1; left <= ScoreByTime::shared()->getInterval(); ++left) {
                                  counters().set(ScoreCounter::kFuelTimer, left, false);
                                  EXPECT_TRUE(inside(onScreen(time), plate)) << left << " s left";
                                  EXPECT_TRUE(inside(onScreen(time->getChildByName("icontime")), plate))
                                      << left << " s left";
                              }
                              // Each of the three plates is checked against the pause button's
                              // screen box, and any overlap fails.
                              const Rect pause = onScreen(GameGS::getInstance()->getPauseButton());
                              for (const char* plate : {"plategold", "platefuel", "platestar"})
                                  EXPECT_FALSE(onScreen(strip->getChildByName(plate)).intersectsRect(pause))
                                      << plate;
                          }}}));
}

// For each of the four labels, a layout that holds only the other three replaces the strip's
// layout file. create must then return an empty pointer rather than a strip that lacks a label.
TEST_F(ScoreLayerTest, ALayoutWithoutOneOfItsLabelsGivesNoStrip) {
    mirrorAssets();
    for (const char* label : {"valuegold", "valuefuel", "valuetime", "valuestar"}) {
        std::string layout = "<scorelayer name=\"scorelayer\"><children>";
        for (const char* other : {"valuegold", "valuefuel", "valuetime", "valuestar"}) {
            if (std::string(other) != label)
                layout += std::string("<node type=\"bmlabel\" name=\"") + other +
                          "\" font=\"fonts/helvetica.fnt\"/>";
        }
        // ScoreLayer::create builds from this file, as the test relies on, and each pass of the
        // loop writes it afresh.
        replaceAsset("ini/scorelayer_fuel.xml", layout + "</children></scorelayer>");
        bool empty = false;
        // create runs inside play, with the engine up; empty records whether it returned nothing.
        ASSERT_TRUE(play(1, {{1, [&] { empty = !ScoreLayer::create(); }}}));
        EXPECT_TRUE(empty) << "without " << label;
    }
}

}  // namespace
}  // namespace engine
