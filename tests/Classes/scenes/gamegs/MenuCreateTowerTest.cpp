// The build menu on level 1 as a player meets it: opened by a tap on an
// active slot after the opening flight, prices on its items, the twins the
// gear picks, locked towers, the confirm buttons, the info panel and the
// range circle, and a tower built on the slot.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/MenuCreateTower.h"
#include "Classes/support/RangeCircle.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

class MenuCreateTowerTest : public testsupport::LevelScreen {
protected:
    static MenuCreateTower& menu() { return *game().getBuildMenu(); }
    static MenuItem* item(const std::string& name) { return menu().getItemByName(name); }
    static std::string cost(const std::string& name) {
        auto* label = dynamic_cast<Label*>(item(name)->getChildByName("cost"));
        return label ? label->getString() : "<no label>";
    }
    static void setGear(int gear) { ScoreCounter::shared()->set(ScoreCounter::kGear, gear, false); }
    // The slot the menus open on: level 1's first active one.
    static TowerPlace* slot() {
        for (const auto& place : game().getTowerPlaces()) {
            if (place->getActive()) return place.ptr();
        }
        return nullptr;
    }
    static void openOnSlot() { game().selectTowerPlace(slot()->getPosition()); }
};

// From the program's first screen, by taps alone: the menu's Play, the
// first flag on the world map, the choose window's normal button, the
// loading scene, the flight, a slot, the minigun and its confirm button.
TEST_F(MenuCreateTowerTest, ANewPlayerBuildsAMinigunOnLevelOne) {
    startInLevelOne = false;
    Vec2 spot;
    int gearBefore = 0;
    bool panelShown = false;
    bool built = false;
    const std::string builtFrame = files / "built.png";
    // The steps by the level's own frames, counted from its first drawn one.
    const std::map<int, std::function<void()>> steps = {
        {kAfterFlight, [&] { tap(slot()); }},
        {kAfterFlight + 2, [&] { tap(item("minigun")); }},
        {kAfterFlight + 20,
         [&] {
             panelShown = menu().getDesc()->isVisible() && !isRangeCircleHidden();
             spot = slot()->getPosition();
             gearBefore = ScoreCounter::shared()->get(ScoreCounter::kGear);
             tap(menu().getConfirm());
         }},
        {kAfterFlight + 22,
         [&] {
             Unit* tower = nullptr;
             for (const auto& unit : game().getGameBoard().getUnits()) {
                 if (unit->getName() == "minigun") tower = unit.ptr();
             }
             ASSERT_NE(tower, nullptr) << "the minigun stands";
             built = true;
             EXPECT_EQ(tower->getPosition(), spot) << "on the slot's spot";
             EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGear), gearBefore - 70);
             EXPECT_TRUE(menu().isClosed());
             EXPECT_TRUE(isRangeCircleHidden());
         }},
        {kAfterFlight + 59, [&] { captureNextFrame(builtFrame); }},
    };
    int levelFrames = 0;
    ASSERT_TRUE(playUntil(3000, [&](int) {
        if (!walkIntoLevelOne()) return false;
        // The map freed the sheets earlier levels of this process marked,
        // the minigun's among them; the fixture's own preload comes again.
        if (levelFrames == 0) ImageManager::shared()->loadAtlas("images/towers/minigun.plist", "minigun");
        const auto step = steps.find(++levelFrames);
        if (step != steps.end()) step->second();
        return levelFrames == kAfterFlight + 60;
    }));
    EXPECT_TRUE(built);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(frameMatches(builtFrame, "level1_tower_built"));
}

TEST_F(MenuCreateTowerTest, TheOpenMenuShowsItsPanelAndTheTowersReach) {
    ASSERT_TRUE(play(kAfterFlight + 20, {{kAfterFlight, [&] { tap(slot()); }},
                                         {kAfterFlight + 2, [&] { tap(item("minigun")); }}}));
    EXPECT_TRUE(lastFrameMatches("level1_buildmenu_open"));
}

TEST_F(MenuCreateTowerTest, PricesShowAndTheGearPicksEachTowersItem) {
    mirrorAssets();
    replaceAsset("ini/towers.xml", R"(<towers digcost="150">
        <tower name="minigun"><cost value="70"/><minlevel value="0"/><desc value="tower_minigun_desc"/></tower>
        <tower name="cannon"><cost value="999"/><minlevel value="1"/><desc value="tower_cannon_desc"/></tower>
        <tower name="frost"><cost value="1000"/><minlevel value="2"/><desc value="tower_frost_desc"/></tower>
        <tower name="tesla"><cost value="123456"/><minlevel value="2"/><desc value="tower_tesla_desc"/></tower>
        </towers>)");
    struct Case {
        int gear;
        bool affordable;
    };
    ASSERT_TRUE(play(2, {{1, [&] {
                              openOnSlot();
                              EXPECT_EQ(cost("minigun"), "70");
                              EXPECT_EQ(cost("minigun_un"), "70");
                              EXPECT_EQ(cost("cannon"), "999");
                              EXPECT_EQ(cost("frost"), "999") << "1000 and more show 999";
                              EXPECT_EQ(cost("tesla_un"), "999");
                              for (const Case c : {Case{69, false}, Case{70, true}, Case{-5, false}}) {
                                  setGear(c.gear);
                                  EXPECT_EQ(item("minigun")->isVisible(), c.affordable) << c.gear;
                                  EXPECT_EQ(item("minigun_un")->isVisible(), !c.affordable) << c.gear;
                              }
                              game().selectTowerPlace(Vec2(-9999.0f, -9999.0f));
                              setGear(500);
                              EXPECT_FALSE(item("minigun")->isVisible()) << "a closed menu hears no gear";
                          }}}));
    setGear(70);  // the menu has gone with the scene: nothing hears it
}

TEST_F(MenuCreateTowerTest, ALockedTowerClosesTheMenuWithNothingShown) {
    ASSERT_TRUE(play(2, {{1, [&] {
                              openOnSlot();
                              for (const char* name : {"cannon", "cannon_un"}) {
                                  auto* button = dynamic_cast<MenuItemImageWithText*>(item(name));
                                  EXPECT_EQ(button->getImageNormal(),
                                            "images/gamescene/menucreatetower/menu_lock2.png");
                              }
                              item("cannon")->activate();
                              EXPECT_TRUE(menu().isClosed());
                              EXPECT_FALSE(menu().getConfirm()->isVisible());
                              EXPECT_FALSE(menu().getConfirmUn()->isVisible());
                              EXPECT_EQ(menu().getSelectedTower(), "");
                              EXPECT_EQ(cost("cannon"), "120") << "a locked tower still shows its price";
                          }}}));
}

TEST_F(MenuCreateTowerTest, AnUnaffordablePickTurnsReadyAsTheGearRises) {
    save().tower_upgradeLevel("frost", 1);
    ASSERT_TRUE(
        play(2, {{1, [&] {
                      pugi::xml_document events;
                      events.load_string(R"(<events><list name="onclickby_minigun">)"
                                         R"(<setproperty property="tag" value="55"/></list></events>)");
                      menu().loadEvents(events.child("events"));
                      setGear(50);
                      openOnSlot();
                      item("minigun_un")->activate();
                      EXPECT_EQ(menu().getTag(), 55) << "onclickby_ names the tower without _un";
                      EXPECT_TRUE(menu().getConfirmUn()->isVisible());
                      EXPECT_EQ(menu().getConfirmUn()->getPosition(), item("minigun_un")->getPosition());
                      EXPECT_FALSE(isRangeCircleHidden());
                      menu().getConfirmUn()->activate();
                      EXPECT_FALSE(menu().isClosed()) << "no tutorial took the event";

                      setGear(70);
                      EXPECT_FALSE(menu().getConfirmUn()->isVisible());
                      EXPECT_TRUE(menu().getConfirm()->isVisible());
                      EXPECT_EQ(menu().getConfirm()->getPosition(), item("minigun_un")->getPosition());

                      item("frost")->activate();
                      EXPECT_TRUE(item("minigun")->isVisible()) << "the first pick shows again";
                      EXPECT_FALSE(item("frost")->isVisible()) << "under the confirm button";
                      EXPECT_EQ(menu().getConfirm()->getPosition(), item("frost")->getPosition());

                      item("minigun")->activate();
                      menu().getConfirm()->activate();
                      EXPECT_TRUE(menu().isClosed());
                      EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGear), 0) << "built";

                      item("minigun")->activate();
                      menu().getConfirm()->activate();
                      EXPECT_EQ(menu().getSelectedTower(), "minigun") << "taps after closing do nothing";
                      EXPECT_TRUE(isRangeCircleHidden());
                  }}}));
}

TEST_F(MenuCreateTowerTest, ThePanelKeepsToTheRoomierSide) {
    ASSERT_TRUE(play(4, {{1,
                          [&] {
                              openOnSlot();
                              menu().setPlacePosition(Vec2(100.0f, 300.0f));
                          }},
                         {2,
                          [&] {
                              EXPECT_GT(menu().getDesc()->getPositionX(), 0.0f);
                              EXPECT_EQ(menu().getDesc()->getAnchorPoint(), Vec2(0.0f, 0.5f));
                              menu().setPlacePosition(Vec2(900.0f, 300.0f));
                          }},
                         {3, [&] {
                              EXPECT_LT(menu().getDesc()->getPositionX(), 0.0f);
                              EXPECT_EQ(menu().getDesc()->getAnchorPoint(), Vec2(1.0f, 0.5f));
                          }}}));
}

}  // namespace
}  // namespace engine
