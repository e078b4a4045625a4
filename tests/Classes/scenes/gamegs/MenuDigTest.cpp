// The dig menu on level 1 as a player meets it: opened by a tap on one of
// the level's inactive slots, the dig price, the dig and confirm buttons the
// gear picks, the slot dug and paid for, and what it does once closed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/MenuDig.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/ScreenBoxes.h"

namespace engine {
namespace {

// Each helper looks the dig menu and its items up again through game() on every call. item() is
// dereferenced without a check, so every name the tests pass must exist in the menu's layout.
class MenuDigTest : public testsupport::LevelScreen {
protected:
    static MenuDig& menu() { return *game().getDigMenu(); }
    static MenuItem* item(const std::string& name) { return menu().getItemByName(name); }
    static bool shown(const std::string& name) { return item(name)->isVisible(); }
    // Yields "<no label>" when the item has no Label child named "cost", so a changed layout shows
    // up as a mismatched price string rather than a null dereference.
    static std::string cost(const std::string& name) {
        auto* label = dynamic_cast<Label*>(item(name)->getChildByName("cost"));
        return label ? label->getString() : "<no label>";
    }
    static int gear() { return ScoreCounter::shared()->get(ScoreCounter::kGear); }
    // The menu's buttons are checked against this shared counter in every test below, so changing
    // it here is how the tests move the player's gear.
    static void setGear(int value) { ScoreCounter::shared()->set(ScoreCounter::kGear, value, false); }
    // The level's inactive slot that shows on the screen, the first when both do.
    static TowerPlace* inactiveSlot() {
        // An inactive slot counts only when its screen point keeps 60 points from the left, right
        // and bottom edges and 120 from the top. On a 1136 by 640 window that is x in (60, 1076)
        // and y in (60, 520).
        const Size view = Director::getInstance()->getWinSize();
        for (const auto& place : game().getTowerPlaces()) {
            const Vec2 at = onScreen(place.ptr());
            const bool inView =
                at.x > 60.0f && at.x < view.width - 60.0f && at.y > 60.0f && at.y < view.height - 120.0f;
            if (!place->getActive() && inView) return place.ptr();
        }
        // Only the first test asserts on this; the others take the slot as given.
        return nullptr;
    }
    // Selects by map position directly, skipping the touch path that the first test drives with
    // tap().
    static void openOn(const TowerPlace* place) { game().selectTowerPlace(place->getPosition()); }
    // A tutorial that opens on the dig menu's call for help.
    void tutorialForShortGear() {
        // The run event level_haventgear_dig starts the forced gearhelp tutorial, whose file only
        // names a parent node, so a dig the player can't afford leaves a visible trace.
        replaceAsset("ini/tutorial/tutorials.xml", R"(<tutorials><list>
            <gearhelp filename="ini/tutorial/gearhelp.xml" forced="yes"/></list>
            <events><run><level_haventgear_dig value="gearhelp"/></run></events></tutorials>)");
        files.write("assets/ini/tutorial/gearhelp.xml", R"(<t parent="gamelayer/interface"/>)");
    }
};

TEST_F(MenuDigTest, APlayerDigsAnInactiveSlotForExactlyItsPrice) {
    TowerPlace* place = nullptr;
    bool dug = false;
    const std::string openFrame = files / "open.png";
    // Steps are keyed by frame; play runs to kAfterFlight + 27 so the last step at +26 runs. The
    // two-frame gaps between taps and checks give each tap a frame to take effect.
    ASSERT_TRUE(play(kAfterFlight + 27,
                     {{kAfterFlight,
                       [&] {
                           place = inactiveSlot();
                           ASSERT_NE(place, nullptr) << "an inactive slot in view after the flight";
                           // Gear is set before the tap so the menu opens already judging 150
                           // against the dig price of 150.
                           setGear(150);
                           tap(place);
                       }},
                      {kAfterFlight + 20,
                       [&] {
                           EXPECT_TRUE(menu().isEnabled()) << "the tap opened the dig menu";
                           EXPECT_EQ(game().getSelectedTowerPlace(), place);
                           EXPECT_EQ(menu().getPosition(), onScreen(place));
                           // Both the affordable and the unaffordable dig button carry the same
                           // price label.
                           EXPECT_EQ(cost("dig"), "150");
                           EXPECT_EQ(cost("dig_un"), "150");
                           EXPECT_TRUE(shown("dig")) << "the gear covers the price exactly";
                           EXPECT_FALSE(shown("dig_un"));
                           // The frame is only saved here; it is compared with the stored picture
                           // after play returns.
                           captureNextFrame(openFrame);
                       }},
                      {kAfterFlight + 22, [&] { tap(item("dig")); }},
                      {kAfterFlight + 24,
                       [&] {
                           EXPECT_TRUE(shown("confirm"));
                           EXPECT_FALSE(shown("confirm_un"));
                           tap(item("confirm"));
                       }},
                      {kAfterFlight + 26, [&] {
                           // Read while the scene still lives and asserted after play, so a missed
                           // dig fails the test even though this step keeps going.
                           dug = place->getActive();
                           EXPECT_EQ(gear(), 0) << "paid";
                           EXPECT_EQ(game().getSelectedTowerPlace(), nullptr) << "the selection goes";
                           EXPECT_FALSE(menu().isEnabled());
                           EXPECT_FALSE(menu().isVisible());
                       }}}));
    EXPECT_TRUE(dug);
    EXPECT_TRUE(frameMatches(openFrame, "level1_digmenu_open"));
}

// At 100 gear only dig_un shows. The dig button follows the gear while the menu is open, but the
// confirm pair stays hidden until a dig button is tapped.
TEST_F(MenuDigTest, TheConfirmButtonsFollowTheGearOnlyAfterADigTap) {
    ASSERT_TRUE(play(kAfterFlight + 1, {{kAfterFlight, [&] {
                                             setGear(100);
                                             openOn(inactiveSlot());
                                             EXPECT_TRUE(shown("dig_un"));
                                             EXPECT_FALSE(shown("dig"));
                                             // 150 meets the price and shows dig, while 10 hides
                                             // it again, all without reopening the menu.
                                             for (const int g : {150, 10}) {
                                                 setGear(g);
                                                 EXPECT_EQ(shown("dig"), g >= 150) << g;
                                                 EXPECT_FALSE(shown("confirm") || shown("confirm_un"))
                                                     << "no confirm before a dig tap";
                                             }
                                             // Even the unaffordable dig moves the menu on to its
                                             // confirm stage, here showing confirm_un.
                                             item("dig_un")->activate();
                                             EXPECT_TRUE(shown("confirm_un"));
                                             EXPECT_FALSE(shown("confirm"));
                                             // 150 and 149 straddle the price, and 5000 and -3
                                             // check the far ends, including a negative count.
                                             for (const int g : {150, 149, 5000, -3}) {
                                                 setGear(g);
                                                 EXPECT_EQ(shown("confirm"), g >= 150) << g;
                                                 EXPECT_EQ(shown("confirm_un"), g < 150) << g;
                                             }
                                         }}}));
}

TEST_F(MenuDigTest, AClosedMenuIgnoresTapsAndHearsNoGear) {
    ASSERT_TRUE(
        play(kAfterFlight + 1, {{kAfterFlight, [&] {
                                     TowerPlace* place = inactiveSlot();
                                     setGear(500);
                                     openOn(place);
                                     // A dig is left pending so the close happens with a confirm
                                     // already waiting.
                                     item("dig")->activate();
                                     // A touch that starts and ends on the selected slot is a tap
                                     // on it again, which closes the menu.
                                     mapTouch(onScreen(place), onScreen(place));
                                     ASSERT_FALSE(menu().isEnabled()) << "the same slot again closes it";
                                     // Activating every button of the closed menu must neither dig
                                     // nor spend.
                                     for (const char* name : {"dig", "dig_un", "confirm", "confirm_un"})
                                         item(name)->activate();
                                     // A gear change after closing must not bring any button back:
                                     // 400 would cover the dig price on an open menu.
                                     setGear(400);
                                     EXPECT_FALSE(place->getActive());
                                     EXPECT_EQ(gear(), 400);
                                     for (const char* name : {"dig", "dig_un", "confirm", "confirm_un"})
                                         EXPECT_FALSE(shown(name)) << name;
                                 }}}));
    // Runs after play has torn the scene down; the test only needs this to finish without touching
    // the departed menu.
    setGear(5000);  // the menu has gone with the scene: nothing hears it
}

TEST_F(MenuDigTest, OnconfirmRunsAfterTheMenuClosedOnBothPaths) {
    mirrorAssets();
    tutorialForShortGear();
    struct Case {
        int gear;
        bool dug;
    };
    // 150 covers the price exactly and 149 falls one short, so both the paid path and the refused
    // path are exercised.
    for (const Case c : {Case{150, true}, Case{149, false}}) {
        SCOPED_TRACE(c.gear);
        ASSERT_TRUE(play(kAfterFlight + 1,
                         {{kAfterFlight, [&] {
                               // Shown again by "onconfirm": visible only if
                               // it ran after "disappearance" hid the menu.
                               pugi::xml_document events;
                               // The onconfirm list sets the menu visible again, which is why
                               // visibility at 161 proves the list ran after the menu was hidden.
                               events.load_string(
                                   R"(<events><list name="onconfirm">)"
                                   R"(<setproperty property="visible" value="yes"/></list></events>)");
                               menu().loadEvents(events.child("events"));
                               TowerPlace* place = inactiveSlot();
                               setGear(c.gear);
                               openOn(place);
                               // The affordable case takes dig and confirm, and the short case
                               // takes dig_un and confirm_un.
                               item(c.dug ? "dig" : "dig_un")->activate();
                               item(c.dug ? "confirm" : "confirm_un")->activate();
                               EXPECT_TRUE(menu().isVisible()) << "onconfirm came last";
                               EXPECT_FALSE(menu().isEnabled());
                               EXPECT_EQ(place->getActive(), c.dug);
                               // The dig costs 150, so the paid case ends at 150 - 150 = 0 and the
                               // refused case keeps its gear.
                               EXPECT_EQ(gear(), c.dug ? 0 : c.gear);
                               Tutorial* help = TutorialManager::shared()->getCurrent();
                               // Only the refused dig raises the call for help that starts
                               // gearhelp.
                               EXPECT_EQ(help ? help->getName() : "", c.dug ? "" : "gearhelp");
                           }}}));
    }
}

// Opened over a slot under each of the HUD's corners (the map's point
// there stands for the slot), the menu moves off the counters and buttons,
// whole on the screen.
TEST_F(MenuDigTest, TheMenuKeepsClearOfTheHudInEveryCorner) {
    struct Case {
        const char* corner;
        float x;  // from the left edge, or from the right one when negative
        float y;  // from the bottom edge, or from the top one when negative
    };
    // Negative offsets count from the far edge. With a design size of 1136 by 640, "pause" at
    // (-40, -40) lands at (1096, 600).
    const Case cases[] = {{"counters", 90.0f, -50.0f},
                          {"pause", -40.0f, -40.0f},
                          {"skills", 150.0f, 20.0f},
                          {"box", -60.0f, 20.0f}};
    // Steps capture c by reference into cases, which lives until play returns.
    std::map<int, std::function<void()>> steps;
    int frame = kAfterFlight;
    for (const Case& c : cases) {
        steps[frame] = [&] {
            openOn(inactiveSlot());
            const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
            const Vec2 at(c.x < 0.0f ? screen.width + c.x : c.x, c.y < 0.0f ? screen.height + c.y : c.y);
            // The map point under the corner stands in for the slot's position, given in the main
            // layer's space.
            menu().setPlacePosition(game().getMainLayer()->convertToNodeSpace(at));
        };
        // Twenty frames later the menu has had time to move; only the dig button that is visible
        // is measured.
        steps[frame + 20] = [&] {
            SCOPED_TRACE(c.corner);
            const auto hud = testsupport::hudPieces(game());
            for (const char* name : {"dig", "dig_un"}) {
                if (!shown(name)) continue;
                const Rect box = testsupport::screenBox(item(name));
                // offScreen and overlapped give an empty string when the box passes, and a
                // description of the problem otherwise.
                EXPECT_EQ(testsupport::offScreen(box), "") << name;
                EXPECT_EQ(testsupport::overlapped(box, hud), "") << name;
            }
            // A point far off the map picks no slot, closing the menu before the next corner opens
            // it.
            game().selectTowerPlace(Vec2(-9999.0f, -9999.0f));
        };
        // Each corner takes 22 frames: open, check at +20, then the next corner at +22. The final
        // frame value is where play stops.
        frame += 22;
    }
    ASSERT_TRUE(play(frame, steps));
}

}  // namespace
}  // namespace engine
