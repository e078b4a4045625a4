// The bonus box over level 1: opened, armed and dropped by fingers through
// the platform layer, with the shipped items and their first stock; its
// "autoclose" switch, choices while armed, drops the board refuses (shown
// by the cross) and Escape disarming an item, the shop's stock coming back,
// the level's end, and a layout without an item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/scenes/gamegs/BoxMenu.h"
#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/MenuItem.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/gamegs/BonusScreen.h"

namespace engine {
namespace {

// Drives the bonus box from level 1 through taps, or through the box's own callbacks, and rewrites
// its layout asset per test; every step is timed from kStart, two frames apart, so that a tap is
// handled before the next step checks it.
class BoxMenuTest : public testsupport::BonusScreen {
protected:
    static constexpr int kStart = kAfterFlight;

    // Dereferences the named child directly, so a name missing from the layout ends the test with
    // a crash rather than a failed expectation.
    static bool shown(const std::string& name) { return boxItem(name)->isVisible(); }
    static bool ringShown(int item) {
        return boxItem("item" + std::to_string(item))->getChildByName("ring")->isVisible();
    }
    // Runs the box's menu callback for that description with a null sender, changing its state
    // without a touch and without the platform layer.
    void call(const std::string& callback) { box().get_callback_by_description(callback)(nullptr); }
    // The shipped layout with "autoclose" set to `value`, or without it.
    void autoclose(const char* value) {
        // Always starts from the source-tree text, so later calls see the shipped tag again even
        // after an earlier call replaced the asset.
        std::string layout = readAsset("ini/gamescene/boxmenu.xml");
        const std::string shipped = "<autoclose value=\"true\"/>";
        const std::size_t at = layout.find(shipped);
        // A failed ASSERT here only returns from this helper: the test is marked failed and the
        // asset stays as it was.
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, shipped.size(),
                       value ? std::string("<autoclose value=\"") + value + "\"/>" : std::string());
        replaceAsset("ini/gamescene/boxmenu.xml", layout);
    }
    static std::string readAsset(const std::string& relative) {
        // Reads from the source tree named by GEARFRONT_SOURCE_DIR, not through replaceAsset, so
        // it returns the shipped layout; a missing file gives an empty string.
        std::ifstream file(std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) / "assets" / relative);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(BoxMenuTest, AnArmedItemDropsByTheRoadAndLeavesOneLessInStock) {
    // Only these three events are counted by heard; each should be heard exactly once along the
    // way.
    countEvents({"boxmenu_did_open", "boxmenu_item_did_selected", "boxmenu_item_did_created"});
    int laser = 0;
    int touchesBefore = 0;
    ASSERT_TRUE(play(kStart + 12,
                     {{kStart,
                       [&] {
                           // Stock is read when the test starts rather than fixed, so the test
                           // holds for whatever first stock a new player gets.
                           laser = stock(1);
                           ASSERT_GE(laser, 1) << "the first stock a new player gets";
                           EXPECT_EQ(box().currentState(), BoxMenu::kClose);
                           EXPECT_TRUE(shown("open"));
                           EXPECT_FALSE(shown("item1"));
                           EXPECT_EQ(countShown(1), std::to_string(laser));
                           tap(boxItem("open"));
                       }},
                      {kStart + 2,
                       [&] {
                           EXPECT_EQ(box().currentState(), BoxMenu::kOpen);
                           EXPECT_EQ(heard("boxmenu_did_open"), 1);
                           for (const char* name : {"close", "item1", "item2", "item3", "itemshop"})
                               EXPECT_TRUE(shown(name)) << name;
                           EXPECT_FALSE(shown("open"));
                           tap(boxItem("item1"));
                       }},
                      {kStart + 4,
                       [&] {
                           EXPECT_EQ(box().currentState(), BoxMenu::kWait);
                           EXPECT_EQ(box().getSelectedItem(), 1);
                           EXPECT_TRUE(ringShown(1));
                           EXPECT_EQ(heard("boxmenu_item_did_selected"), 1);
                           // With item 1 armed, a tap halfway along the first road is where the
                           // strike lands.
                           tapAt(roadPoint());
                       }},
                      {kStart + 6, [&] {
                           EXPECT_EQ(unitsNamed("bonusitem_laser"), 1) << "the strike stands on the board";
                           EXPECT_EQ(stock(1), laser - 1);
                           // The stock is saved as well as shown: the save file holds the
                           // decremented count under "bonusitem1".
                           EXPECT_EQ(onDisk("bonusitem1"), std::to_string(laser - 1));
                           EXPECT_EQ(countShown(1), std::to_string(laser - 1));
                           EXPECT_EQ(heard("boxmenu_item_did_created"), 1);
                           EXPECT_EQ(box().currentState(), BoxMenu::kClose)
                               << "the shipped box closes after a drop";
                           // touchesBefore stays 0: the taps on "open" and "item1" were swallowed
                           // by the box's menu, so only the road tap reaches the fixed-priority
                           // listener and the count rises by exactly one.
                           EXPECT_EQ(unclaimedTouches, touchesBefore + 1) << "the map heard the tap too";
                           // When the first stock was a single laser, this drop used the last one
                           // and the item button is disabled.
                           if (laser == 1) {
                               EXPECT_FALSE(dynamic_cast<MenuItem*>(boxItem("item1"))->isEnabled())
                                   << "none left";
                           }
                       }}}));
}

TEST_F(BoxMenuTest, AutocloseDecidesWhatATapBesideTheOpenBoxAndADropDo) {
    // Each case drops another of the three strikes, so that every unit file
    // is built with its pictures.
    struct Case {
        const char* value;
        bool closes;
        int item;
        const char* unit;
    };
    // "true" closes the box on a tap beside it and after a drop; "false" and an absent tag both
    // keep it open, so a missing switch acts as false.
    for (const Case c : {Case{"true", true, 2, "bonusitem_ice"}, Case{"false", false, 3, "bonusitem_dynamit"},
                         Case{nullptr, false, 1, "bonusitem_laser"}}) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        autoclose(c.value);
        const std::string item = "item" + std::to_string(c.item);
        // Two in stock for each case's item, so the drop can always spend one whatever the saved
        // stock was.
        save().write("bonusitem" + std::to_string(c.item), 2);
        int before = 0;
        ASSERT_TRUE(play(kStart + 10,
                         {{kStart, [&] { tap(boxItem("open")); }},
                          {kStart + 2, [&] { tapAt(offRoadPoint()); }},
                          {kStart + 4,
                           [&] {
                               EXPECT_EQ(box().currentState(), c.closes ? BoxMenu::kClose : BoxMenu::kOpen);
                               // Reopens the box when the tap beside it closed it in the "true"
                               // case, so every case arms its item from an open box.
                               call("open");
                               call(item);
                               before = stock(c.item);
                               tapAt(roadPoint());
                           }},
                          {kStart + 6, [&] {
                               EXPECT_EQ(unitsNamed(c.unit), 1);
                               EXPECT_EQ(stock(c.item), before - 1);
                               EXPECT_EQ(box().currentState(), c.closes ? BoxMenu::kClose : BoxMenu::kOpen);
                               if (!c.closes) {
                                   // With the box kept open, the drop still disarms the item, and
                                   // selection goes back to 0.
                                   EXPECT_EQ(box().getSelectedItem(), 0) << "nothing is armed";
                               }
                               EXPECT_FALSE(ringShown(c.item));
                           }}}));
    }
}

TEST_F(BoxMenuTest, ChoicesMoveBetweenOpenAndArmedAndAreRecordedWhileShut) {
    countEvents({"boxmenu_did_close", "boxmenu_item_did_selected"});
    struct Step {
        const char* callback;
        int state;
        int selected;
        // The item whose ring shows; 0 for none.
        int ring;
        const char* what;
    };
    const Step steps[] = {
        {"item2", BoxMenu::kClose, 2, 0, "recorded while shut"},
        {"open", BoxMenu::kOpen, 0, 0, "opening forgets it"},
        {"item1", BoxMenu::kWait, 1, 1, "armed"},
        {"item3", BoxMenu::kWait, 3, 1, "another one only changes the choice"},
        {"item3", BoxMenu::kOpen, 0, 0, "the armed one again disarms"},
    };
    const auto choose = [&] {
        const int closes = heard("boxmenu_did_close");
        // A second box, made only to count the close event at creation; every step below acts on
        // the level's own box.
        const IntrusivePtr<BoxMenu> fresh = BoxMenu::create(BoxMenu::kLayout);
        EXPECT_EQ(heard("boxmenu_did_close"), closes + 1) << "once, at creation";
        EXPECT_EQ(fresh->currentState(), BoxMenu::kClose);
        // Trace: item2 while shut is recorded (state Close, selected 2, no ring); open clears it
        // to 0; item1 arms (Wait, ring 1); item3 swaps the choice and leaves the ring on 1; item3
        // again disarms back to Open.
        for (const Step& s : steps) {
            call(s.callback);
            EXPECT_EQ(box().currentState(), s.state) << s.what;
            EXPECT_EQ(box().getSelectedItem(), s.selected) << s.what;
            for (int item = 1; item <= 3; ++item)
                EXPECT_EQ(ringShown(item), item == s.ring) << s.what << ", ring " << item;
        }
        // Three new choices: item2, item1 and the first item3; the repeated item3 disarms and is
        // not counted.
        EXPECT_EQ(heard("boxmenu_item_did_selected"), 3) << "each new choice";
    };
    ASSERT_TRUE(play(kStart + 2, {{kStart, choose}}));
}

TEST_F(BoxMenuTest, ADropTheBoardRefusesShowsTheCrossAndEscapeDisarmsTheItem) {
    // Off every road, and by the road with the item's unit file gone.
    for (const bool offRoad : {true, false}) {
        SCOPED_TRACE(offRoad ? "off the road" : "no unit file");
        if (!offRoad) removeAsset("ini/units/bonusitem_ice.xml");
        int ice = 0;
        std::size_t layers = 0;
        ASSERT_TRUE(play(kStart + 6,
                         {{kStart,
                           [&] {
                               call("open");
                               call("item2");
                               ice = stock(2);
                               tapAt(offRoad ? offRoadPoint() : roadPoint());
                           }},
                          {kStart + 2,
                           [&] {
                               // Either refusal shows a single cross marker, and the box stays
                               // armed with item 2, spending nothing.
                               EXPECT_EQ(markersOf("images/gamescene/icon_x.png"), 1) << "the refusal shows";
                               EXPECT_EQ(box().currentState(), BoxMenu::kWait);
                               EXPECT_EQ(box().getSelectedItem(), 2);
                               EXPECT_EQ(stock(2), ice);
                               EXPECT_EQ(countShown(2), std::to_string(ice));
                               EXPECT_EQ(unitsNamed("bonusitem_ice"), 0);
                               // Escape while armed only disarms the item, leaving the box open.
                               backKey();
                           }},
                          {kStart + 4, [&] {
                               EXPECT_EQ(box().currentState(), BoxMenu::kOpen);
                               EXPECT_EQ(box().getSelectedItem(), 0) << "Escape disarmed it";
                               EXPECT_FALSE(ringShown(2));
                               // The scene stack is read while the level runs; one layer means
                               // Escape pushed no pause dialog over the level.
                               layers = dynamic_cast<SmartScene*>(game().getParent())->getStack().size();
                           }}}));
        EXPECT_EQ(layers, 1u) << "and opened no pause dialog";
    }
}

TEST_F(BoxMenuTest, StockBoughtInTheShopShowsWhenTheLevelComesBack) {
    int ice = 0;
    ItemShop* shop = nullptr;
    ASSERT_TRUE(play(kStart + 80, {{kStart,
                                    [&] {
                                        // Enough gold for the shop purchase below.
                                        ScoreCounter::shared()->set(ScoreCounter::kGold, 1000, true);
                                        ice = stock(2);
                                        call("open");
                                        tap(boxItem("itemshop"));
                                    }},
                                   {kStart + 40,
                                    [&] {
                                        auto* scene = dynamic_cast<SmartScene*>(game().getParent());
                                        // The shop is the top layer of the scene stack that holds
                                        // the level.
                                        shop = dynamic_cast<ItemShop*>(scene->getStack().back().ptr());
                                        ASSERT_NE(shop, nullptr) << "the shop is pushed over the level";
                                        EXPECT_FALSE(game().isRunning()) << "the level left the stage";
                                        shop->cb_buy(nullptr, "bonusitem_ice");
                                        // The box label is not refreshed while the shop covers the
                                        // level; it catches up only when the level runs again.
                                        EXPECT_EQ(countShown(2), std::to_string(ice))
                                            << "not before it returns";
                                        shop->cb_close(nullptr);
                                    }},
                                   {kStart + 79, [&] {
                                        EXPECT_TRUE(game().isRunning());
                                        // Forty frames after closing the shop, the level runs
                                        // again and the label shows the bought ice.
                                        EXPECT_EQ(countShown(2), std::to_string(ice + 1));
                                    }}}));
}

TEST_F(BoxMenuTest, AfterTheLevelEndsTheBoxDropsNothingAndNoLongerOpens) {
    int ice = 0;
    int finishedAt = 0;
    // playUntil stops when the callback returns true; done is false if the level never ends within
    // 400 frames.
    const bool done = playUntil(kStart + 400, [&](int frame) {
        if (frame == kStart) {
            call("open");
            call("item2");
            ice = stock(2);
            // No lives left, so the board finishes while item 2 is still armed.
            ScoreCounter::shared()->set(ScoreCounter::kLives, 0, false);
        }
        if (frame > kStart && !finishedAt && game().getGameBoard().isFinished()) {
            finishedAt = frame;
            // The road tap comes on the frame the board reports finished, with the result already
            // shown.
            tapAt(roadPoint());
        }
        if (finishedAt && frame == finishedAt + 2) {
            EXPECT_EQ(stock(2), ice) << "an armed box spends nothing under the result";
            EXPECT_EQ(unitsNamed("bonusitem_ice"), 0);
            // After the end, close followed by open leaves the box shut, and choosing item1 keeps
            // the old selection 2.
            call("close");
            call("open");
            EXPECT_EQ(box().currentState(), BoxMenu::kClose) << "it does not open again";
            call("item1");
            EXPECT_EQ(box().getSelectedItem(), 2) << "nor arm another";
            return true;
        }
        return false;
    });
    EXPECT_TRUE(done) << "the level ended";
}

TEST_F(BoxMenuTest, PictureOfTheOpenBoxWithAnItemArmed) {
    // The last frame, 20 frames after opening with item 2 armed, is compared with the stored
    // reference picture.
    ASSERT_TRUE(play(kStart + 20, {{kStart, [&] {
                                        call("open");
                                        call("item2");
                                    }}}));
    EXPECT_TRUE(lastFrameMatches("level1_boxmenu_open"));
}

TEST_F(BoxMenuTest, ALayoutWithoutAnItemStopsNamingIt) {
    std::string layout = readAsset("ini/gamescene/boxmenu.xml");
    const std::size_t at = layout.find("name=\"item2\"");
    ASSERT_NE(at, std::string::npos);
    // Twelve characters is the length of name="item2", and the replacement name="other" is the
    // same length, so the rest of the layout is untouched.
    layout.replace(at, 12, "name=\"other\"");
    replaceAsset("ini/gamescene/boxmenu.xml", layout);
    // Loading the level then aborts with that message; the brackets are escaped because the death
    // message is matched as a regular expression.
    EXPECT_DEATH(play(2), "boxmenu.xml has no menu item \\[item2\\]");
}

}  // namespace
}  // namespace engine
