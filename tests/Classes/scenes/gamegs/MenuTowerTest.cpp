// The tower menu on level 1 as a player meets it: opened by a tap on a built
// tower, the upgrade and sale with their prices and confirm taps, the level
// gates, the confirm button that follows the gear, the reach drawn around
// the tower, the info panel, and the menu following the tower on the map.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/MenuTower.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/RangeCircle.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Common.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/ScreenBoxes.h"

namespace engine {
namespace {

// The range circle is found on the objects layer by this texture, not by name.
constexpr char kCircle[] = "images/gamescene/circle.png";

class MenuTowerTest : public testsupport::LevelScreen {
protected:
    // The shipped achievements count what the board reports into the save file.
    MenuTowerTest() {
        // Achievements are loaded after the save is written, so they start from this save rather
        // than an earlier one.
        save().tower_upgradeLevel("minigun", 3);
        Achievements::shared()->load();
    }

    static MenuTower& menu() { return *game().getTowerMenu(); }
    static MenuItem* item(const std::string& name) { return menu().getItemByName(name); }
    static bool shown(const std::string& name) { return item(name)->isVisible(); }
    // Returns "<no label>" when the child is missing or not a Label, which lets string comparisons
    // report a layout change.
    static std::string text(Node* parent, const std::string& label) {
        auto* found = dynamic_cast<Label*>(parent->getChildByName(label));
        return found ? found->getString() : "<no label>";
    }
    static std::string cost(const std::string& name) { return text(item(name), "cost"); }
    static int gear() { return ScoreCounter::shared()->get(ScoreCounter::kGear); }
    static void setGear(int value) { ScoreCounter::shared()->set(ScoreCounter::kGear, value, false); }
    // The reach the circle on the map shows; -1 while it is off the map.
    static float circleRadius() {
        for (Node* child : game().getObjectsLayer()->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // The drawn radius is half the scaled width: a 200-wide texture at scale 0.9 gives 90.
            if (shows(sprite, kCircle)) return sprite->getScaleX() * sprite->getContentSize().width / 2.0f;
        }
        return -1.0f;
    }
    // The active slot nearest the middle of the screen, where the menu has
    // room on every side.
    static TowerPlace* slot() {
        const Vec2 middle(kWidth / 2.0f, kHeight / 2.0f);
        TowerPlace* nearest = nullptr;
        // Compares screen distances to the middle. A tie keeps the earlier slot, and inactive
        // slots are skipped.
        for (const auto& place : game().getTowerPlaces()) {
            if (place->getActive() && (!nearest || (onScreen(place.ptr()) - middle).length() <
                                                       (onScreen(nearest) - middle).length()))
                nearest = place.ptr();
        }
        return nearest;
    }
    // A minigun on that slot, built by the board.
    static IntrusivePtr<Unit> buildMinigun() {
        // 1000 gear covers the minigun's build price. The slot is selected first because
        // placeTower takes only a tower name.
        setGear(1000);
        game().selectTowerPlace(slot()->getPosition());
        return game().getGameBoard().placeTower("minigun");
    }
    // The first unit named minigun, or nullptr once it is sold; an upgrade replaces the unit, so
    // callers look it up again rather than keeping it.
    static Unit* minigun() {
        for (const auto& unit : game().getGameBoard().getUnits()) {
            if (unit->getName() == "minigun") return unit.ptr();
        }
        return nullptr;
    }
    // Any name other than "dmg" or "rng" reads the speed rating.
    static std::string rating(const char* which, unsigned level) {
        const qkTowersInfo* towers = qkTowersInfo::shared();
        const std::string name(which);
        if (name == "dmg") return toStr(towers->dmg("minigun", level));
        if (name == "rng") return toStr(towers->rng("minigun", level));
        return toStr(towers->spd("minigun", level));
    }
};

// By taps alone after the flight: the slot, the minigun and its confirm;
// then the tower, its upgrade and confirm; then the upgraded tower, its sale
// and confirm.
TEST_F(MenuTowerTest, APlayerUpgradesATowerAndSellsItByTaps) {
    Vec2 spot;
    int gearBefore = 0;
    bool upgraded = false;
    bool sold = false;
    const std::string openFrame = files / "open.png";
    // minigun() is looked up on every tap, so the tap reaches whichever unit stands at that frame.
    auto tapTower = [&] { tap(minigun()); };
    // Each tap has two frames before the next step, except the build confirm, which waits 20
    // frames after the minigun is picked.
    const std::map<int, Step> script = {
        {kAfterFlight, [&] { tap(slot()); }},
        {kAfterFlight + 2, [&] { tap(game().getBuildMenu()->getItemByName("minigun")); }},
        {kAfterFlight + 22, [&] { tap(game().getBuildMenu()->getConfirm()); }},
        {kAfterFlight + 30,
         [&] {
             ASSERT_NE(minigun(), nullptr) << "the minigun stands";
             spot = minigun()->getPosition();
             tapTower();
         }},
        {kAfterFlight + 50,
         [&] {
             EXPECT_EQ(menu().getUnit(), minigun()) << "the tap opened the menu over the tower";
             EXPECT_TRUE(menu().isVisible());
             EXPECT_EQ(cost("upgrade"), "110");
             EXPECT_EQ(cost("sell"), "42") << "60% of the first level's 70";
             EXPECT_EQ(text(menu().getDesc(), "name"), "Minigun");
             EXPECT_EQ(text(menu().getDesc(), "dmg"), rating("dmg", 1));
             EXPECT_FLOAT_EQ(circleRadius(), minigun()->getRadius());
             captureNextFrame(openFrame);
         }},
        {kAfterFlight + 52, [&] { tap(item("upgrade")); }},
        {kAfterFlight + 54,
         [&] {
             EXPECT_TRUE(shown("confirm"));
             // The confirm takes the upgrade button's place instead of appearing beside it.
             EXPECT_EQ(item("confirm")->getPosition(), item("upgrade")->getPosition());
             // Once the upgrade is picked, the panel and the circle preview level 2 rather than
             // the current level.
             EXPECT_EQ(text(menu().getDesc(), "rng"), rating("rng", 2)) << "the next level's ratings";
             EXPECT_FLOAT_EQ(circleRadius(), qkTowersInfo::shared()->radius("minigun", 2));
             // Gear is read just before the confirm, so the check at 347 measures only the
             // upgrade's 110.
             gearBefore = gear();
             tap(item("confirm"));
         }},
        {kAfterFlight + 56,
         [&] {
             ASSERT_NE(minigun(), nullptr);
             upgraded = minigun()->getCurrentLevel() == 2;
             // The upgraded tower must stand where the old one stood.
             EXPECT_EQ(minigun()->getPosition(), spot);
             EXPECT_EQ(gear(), gearBefore - 110);
             EXPECT_EQ(menu().getUnit(), nullptr) << "closed by the confirm";
             EXPECT_TRUE(isRangeCircleHidden());
             tapTower();
         }},
        {kAfterFlight + 58,
         [&] {
             // A sale refunds 60% of the price paid for the current level: 0.6 × 110 = 66.
             EXPECT_EQ(cost("sell"), "66") << "60% of the second level's 110";
             tap(item("sell"));
         }},
        {kAfterFlight + 60,
         [&] {
             gearBefore = gear();
             tap(item("confirm"));
         }},
        {kAfterFlight + 62,
         [&] {
             sold = minigun() == nullptr;
             EXPECT_EQ(gear(), gearBefore + 66);
             // After the sale, the tower's position must hold an active build slot again.
             const IntrusivePtr<TowerPlace> freed = game().getTowerPlaceAt(spot);
             ASSERT_TRUE(freed) << "the tower's spot is a build slot again";
             EXPECT_TRUE(freed->getActive());
             EXPECT_FALSE(menu().isVisible());
         }},
    };
    ASSERT_TRUE(play(kAfterFlight + 63, script));
    EXPECT_TRUE(upgraded);
    EXPECT_TRUE(sold);
    // These counters come from the achievements loaded in the constructor and are read from the
    // save file after play.
    EXPECT_EQ(onDisk("builder"), "1") << "one tower built";
    EXPECT_EQ(onDisk("collector"), "66") << "the refund counts as gold collected";
    EXPECT_TRUE(frameMatches(openFrame, "level1_towermenu_open"));
}

// The gates by level; the catalogue's minigun has prices for two levels only.
TEST_F(MenuTowerTest, TheLevelGatesAndPricesPastTheList) {
    mirrorAssets();
    // Only two prices are listed: 70 to build and 110 for level 2. Past the list, both upgrade
    // buttons show 999, as the cases expect.
    replaceAsset("ini/towers.xml", R"(<towers digcost="150">
        <tower name="minigun"><cost value="70,110"/><minlevel value="0"/>
        <desc value="tower_minigun_desc"/></tower></towers>)");
    struct Case {
        const char* what;
        int level;
        int maxLevel;
        int labLevel;
        bool upgrade;
        bool lock;
        const char* upgradeCost;
    };
    // Case 1 can upgrade. Case 2 has reached the laboratory's level 2 below a maximum of 3, so the
    // lock shows. Cases 3 and 4 are at the maximum of 3, so there is neither an upgrade nor a
    // lock.
    const Case cases[] = {
        {"below both gates", 1, 3, 3, true, false, "110"},
        {"at the laboratory's level", 2, 3, 2, false, true, "999"},
        {"at the last level, the laboratory's too", 3, 3, 3, false, false, "999"},
        {"at the last level", 3, 3, 5, false, false, "999"},
    };
    ASSERT_TRUE(play(2, {{1, [&] {
                              const IntrusivePtr<Unit> tower = buildMinigun();
                              ASSERT_TRUE(tower);
                              for (const Case& c : cases) {
                                  SCOPED_TRACE(c.what);
                                  // The levels are set on the unit directly and then tapped, so
                                  // each case opens a freshly built menu.
                                  tower->setCurrentLevel(c.level);
                                  tower->setMaxLevel(c.maxLevel);
                                  tower->setUpgradeLevel(c.labLevel);
                                  game().onUnitTapped(tower);
                                  EXPECT_EQ(shown("upgrade") || shown("upgrade_un"), c.upgrade);
                                  EXPECT_EQ(shown("lock"), c.lock);
                                  EXPECT_EQ(cost("upgrade"), c.upgradeCost);
                                  EXPECT_EQ(cost("upgrade_un"), c.upgradeCost);
                                  // The panel rates the current level, not the next one.
                                  EXPECT_EQ(text(menu().getDesc(), "spd"),
                                            rating("spd", static_cast<unsigned>(c.level)));
                                  if (c.lock) {
                                      // The lock keeps the menu open and explains the gate: for
                                      // case 2 the text asks for laboratory level 2 + 1 = 3.
                                      item("lock")->activate();
                                      EXPECT_EQ(menu().getUnit(), tower.ptr()) << "the lock tells why";
                                      EXPECT_EQ(text(menu().getDesc(), "text"),
                                                "Unlock it in the laboratory: level " + toStr(c.level + 1));
                                  }
                                  // Lets the tower go (and closes an open menu).
                                  game().onUnitTapped(tower);
                              }
                          }}}));
}

TEST_F(MenuTowerTest, AWaitingUpgradesConfirmFollowsTheGearBothWays) {
    mirrorAssets();
    // A tutorial that opens on the upgrade's call for help.
    replaceAsset("ini/tutorial/tutorials.xml", R"(<tutorials><list>
        <gearhelp filename="ini/tutorial/gearhelp.xml" forced="yes"/></list>
        <events><run><level_haventgear_upgrade value="gearhelp"/></run></events></tutorials>)");
    files.write("assets/ini/tutorial/gearhelp.xml", R"(<t parent="gamelayer/interface"/>)");
    ASSERT_TRUE(play(2, {{1, [&] {
                              const IntrusivePtr<Unit> tower = buildMinigun();
                              // 50 is below the 110 upgrade price.
                              setGear(50);
                              game().onUnitTapped(tower);
                              EXPECT_TRUE(shown("upgrade_un"));
                              EXPECT_FALSE(shown("upgrade"));
                              // 120 would cover the upgrade, but no confirm shows until an action
                              // is picked.
                              setGear(120);
                              EXPECT_FALSE(shown("confirm")) << "no confirm before an action is picked";
                              EXPECT_FALSE(shown("confirm_un"));
                              setGear(50);
                              // The unaffordable upgrade still enters the upgrading state.
                              item("upgrade_un")->activate();
                              EXPECT_TRUE(menu().isUpgrading());
                              // 110 and 109 straddle the price, and the loop ends at 0, which is
                              // the gear the refused confirm sees.
                              for (const int g : {110, 109, 5000, 0}) {
                                  setGear(g);
                                  EXPECT_EQ(shown("confirm"), g >= 110) << g;
                                  EXPECT_EQ(shown("confirm_un"), g < 110) << g;
                                  EXPECT_EQ(shown("upgrade"), g >= 110) << g;
                              }
                              // confirm_un closes the menu and raises the call for help that
                              // starts gearhelp, but leaves the tower at level 1.
                              item("confirm_un")->activate();
                              EXPECT_EQ(tower->getCurrentLevel(), 1) << "the board refused";
                              EXPECT_EQ(minigun(), tower.ptr());
                              EXPECT_EQ(gear(), 0);
                              EXPECT_EQ(menu().getUnit(), nullptr) << "closed all the same";
                              ASSERT_NE(TutorialManager::shared()->getCurrent(), nullptr);
                              EXPECT_EQ(TutorialManager::shared()->getCurrent()->getName(), "gearhelp");

                              // Exactly the price, so a paid upgrade leaves 0.
                              setGear(110);
                              // The scene still counts the tower as selected:
                              // the first tap lets it go, the second opens.
                              game().onUnitTapped(tower);
                              game().onUnitTapped(tower);
                              item("upgrade")->activate();
                              item("confirm")->activate();
                              ASSERT_NE(minigun(), nullptr);
                              // The board replaces the unit on upgrade, so the old pointer no
                              // longer names the standing tower.
                              EXPECT_NE(minigun(), tower.ptr()) << "the board's new tower";
                              EXPECT_EQ(minigun()->getCurrentLevel(), 2);
                              EXPECT_EQ(gear(), 0) << "paid";
                              EXPECT_EQ(menu().getUnit(), nullptr);
                              EXPECT_TRUE(isRangeCircleHidden());
                          }}}));
}

TEST_F(MenuTowerTest, AWaitingSaleKeepsItsConfirmAndTheCurrentReachReturns) {
    IntrusivePtr<Unit> tower;
    Vec2 spot;
    ASSERT_TRUE(play(4, {{1,
                          [&] {
                              tower = buildMinigun();
                              spot = tower->getPosition();
                              game().onUnitTapped(tower);
                              // Picking upgrade then sell switches the pending action to the sale.
                              item("upgrade")->activate();
                              item("sell")->activate();
                              EXPECT_TRUE(menu().isSelling());
                              // Leaving the upgrade hides the circle that previewed level 2.
                              EXPECT_TRUE(isRangeCircleHidden()) << "the next level's reach goes";
                              EXPECT_EQ(item("confirm")->getPosition(), item("sell")->getPosition());
                              // A sale earns gear rather than costing it, so its confirm shows at
                              // any gear, even 0.
                              for (const int g : {0, 5000, 109}) {
                                  setGear(g);
                                  EXPECT_TRUE(shown("confirm")) << g;
                                  EXPECT_FALSE(shown("confirm_un")) << g;
                              }
                          }},
                         {2,
                          [&] {
                              // By the next frame the circle is back at the current level's reach.
                              EXPECT_FLOAT_EQ(circleRadius(), tower->getRadius()) << "the tower's own reach";
                              item("confirm")->activate();
                              // The loop left 109 gear, and a level-1 minigun sells for 60% of 70,
                              // which is 42.
                              EXPECT_EQ(gear(), 109 + 42);
                              EXPECT_EQ(minigun(), nullptr);
                              // The local IntrusivePtr keeps the sold unit alive, so it can be
                              // checked as detached from its parent.
                              EXPECT_EQ(tower->getParent(), nullptr) << "off the map";
                              const IntrusivePtr<TowerPlace> freed = game().getTowerPlaceAt(spot);
                              ASSERT_TRUE(freed);
                              EXPECT_TRUE(freed->getActive());
                          }},
                         {3, [&] { EXPECT_TRUE(isRangeCircleHidden()) << "closed menus draw no reach"; }}}));
}

TEST_F(MenuTowerTest, TheMenuFollowsItsTowerAndKeepsThePanelOnTheRoomierSide) {
    IntrusivePtr<Unit> tower;
    Vec2 mapBefore;
    ASSERT_TRUE(
        play(kAfterFlight + 5,
             {{kAfterFlight,
               [&] {
                   tower = buildMinigun();
                   game().onUnitTapped(tower);
                   mapBefore = game().getMainLayer()->getPosition();
                   const Vec2 from = onScreen(tower.ptr());
                   // The drag of (-120, 90) from the tower's screen point moves the map while the
                   // menu is open.
                   mapTouch(from, from + Vec2(-120.0f, 90.0f));
               }},
              {kAfterFlight + 1,
               [&] {
                   EXPECT_NE(game().getMainLayer()->getPosition(), mapBefore) << "the map moved";
                   // The menu follows the tower's new screen point after the map moves.
                   EXPECT_EQ(menu().getPosition(), onScreen(tower.ptr())) << "after the drag";
                   // At screen x 200 the room lies to the right, so the panel must sit at positive
                   // x anchored on its left edge.
                   tower->setPosition(game().getMainLayer()->convertToNodeSpace(Vec2(200.0f, 300.0f)));
               }},
              {kAfterFlight + 2,
               [&] {
                   EXPECT_GT(menu().getDesc()->getPositionX(), 0.0f);
                   EXPECT_EQ(menu().getDesc()->getAnchorPoint(), Vec2(0.0f, 0.5f));
                   // At screen x 900 the room lies to the left, so the panel flips to negative x
                   // with a right anchor.
                   tower->setPosition(game().getMainLayer()->convertToNodeSpace(Vec2(900.0f, 300.0f)));
               }},
              {kAfterFlight + 3, [&] {
                   EXPECT_LT(menu().getDesc()->getPositionX(), 0.0f);
                   EXPECT_EQ(menu().getDesc()->getAnchorPoint(), Vec2(1.0f, 0.5f));
               }}}));
}

TEST_F(MenuTowerTest, AClosedMenuHearsNoGear) {
    ASSERT_TRUE(play(2, {{1, [&] {
                              const IntrusivePtr<Unit> tower = buildMinigun();
                              game().onUnitTapped(tower);
                              game().onUnitTapped(tower);
                              ASSERT_EQ(menu().getUnit(), nullptr) << "the second tap closed it";
                              // With 0 gear an open menu would switch to the unaffordable upgrade
                              // button, so an unchanged visibility shows the closed menu ignores
                              // the change.
                              const bool before = shown("upgrade");
                              setGear(0);
                              EXPECT_EQ(shown("upgrade"), before);
                          }}}));
    // Runs after play returns, when the menu has gone with the scene; it only needs to finish.
    setGear(5000);  // the menu has gone with the scene: nothing hears it
}

TEST_F(MenuTowerTest, ALayoutWithoutALockOrAPriceLabelStops) {
    mirrorAssets();
    // The copy read once here is the base for each edit, so the second edit restores the lock the
    // first one removed.
    const std::string layout = testsupport::TempDirectory::read(files / "assets/ini/gamescene/menutower.xml");
    // The layout without the self-closing element that starts there.
    const auto without = [&](std::size_t at) {
        ASSERT_NE(at, std::string::npos);
        std::string changed = layout;
        // Cuts from the element's start through its closing "/>", which is 2 characters.
        changed.erase(at, changed.find("/>", at) + 2 - at);
        replaceAsset("ini/gamescene/menutower.xml", changed);
    };
    without(layout.find(R"(<item name="lock")"));
    // Without the lock item, loading the level alone is expected to stop at the assertion.
    EXPECT_DEATH(play(2), "Assertion failed: _ptr");
    // The sale's price label.
    without(layout.find(R"(<node type="bmlabel" name="cost")", layout.find(R"(<item name="sell")")));
    // The level loads, but opening the menu over a tower is expected to stop at the assertion.
    EXPECT_DEATH(play(2, {{1, [] { game().onUnitTapped(buildMinigun()); }}}), "Assertion failed: _ptr");
}

// Each instance runs at one window size.
class TowerMenuOnScreenTest : public MenuTowerTest, public testing::WithParamInterface<Size> {};

// By taps on a minigun at each slot the screen shows, then on its upgrade:
// the menu with its panel is wholly on the screen and clear of the HUD's
// counters and buttons, and the panel leaves the tower's body in sight.
TEST_P(TowerMenuOnScreenTest, TheMenuAndItsPanelStayOnTheScreenAndClearAtEveryTower) {
    // The frame size must be set before play creates the view.
    GLViewImpl::setDefaultFrameSize(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    // Each tower gets 24 frames: tap at +0, upgrade at +2, check at +22, close at +23. kSlots
    // assumes seven active slots, and 598 guards that count.
    constexpr int kPerTower = 24;
    constexpr int kSlots = 7;
    std::vector<IntrusivePtr<Unit>> towers;
    // One frame before the first tap, a minigun goes on every active slot with 5000 gear. The
    // positions are collected first, so the loop never walks the places while towers are placed on
    // them.
    std::map<int, std::function<void()>> steps = {{kAfterFlight - 1, [&] {
                                                       setGear(5000);
                                                       std::vector<Vec2> spots;
                                                       for (const auto& place : game().getTowerPlaces()) {
                                                           if (place->getActive())
                                                               spots.push_back(place->getPosition());
                                                       }
                                                       for (const Vec2& spot : spots) {
                                                           game().selectTowerPlace(spot);
                                                           towers.push_back(
                                                               game().getGameBoard().placeTower("minigun"));
                                                       }
                                                       // A point off the map clears the last selection, so
                                                       // the first tap opens a menu rather than closing
                                                       // one.
                                                       game().selectTowerPlace(Vec2(-9999.0f, -9999.0f));
                                                   }}};
    for (int i = 0; i < kSlots; ++i) {
        const int start = kAfterFlight + i * kPerTower;
        steps[start] = [&, i] {
            ASSERT_LT(static_cast<std::size_t>(i), towers.size());
            tap(towers[static_cast<std::size_t>(i)].ptr());
        };
        steps[start + 2] = [&] { tap(item("upgrade")); };
        steps[start + kPerTower - 2] = [&, i] {
            SCOPED_TRACE("tower " + std::to_string(i));
            ASSERT_NE(menu().getUnit(), nullptr);
            std::string off;
            for (const char* name : {"upgrade", "sell", "confirm"}) {
                const Rect box = testsupport::screenBox(item(name));
                off += testsupport::offScreen(box);
                // Each button's tag child is checked on its own, since it can reach past the
                // button's box.
                off += testsupport::offScreen(testsupport::screenBox(item(name)->getChildByName("tag")));
            }
            const Rect panel = testsupport::screenBox(menu().getDesc());
            off += testsupport::offScreen(panel);
            EXPECT_EQ(off, "");
            const auto hud = testsupport::hudPieces(game());
            for (const char* name : {"upgrade", "sell", "confirm"})
                EXPECT_EQ(testsupport::overlapped(testsupport::screenBox(item(name)), hud), "") << name;
            EXPECT_EQ(testsupport::overlapped(panel, hud), "") << "the panel";
            // The tower's base sprite is its body, which the panel must leave uncovered.
            auto* base = dynamic_cast<Sprite*>(towers[static_cast<std::size_t>(i)]->getChildByName("base"));
            ASSERT_NE(base, nullptr);
            EXPECT_EQ(testsupport::overlapped(panel, {{"the tower", testsupport::drawnBox(base)}}), "");
        };
        // A second tap on the same tower closes its menu before the next tower's turn.
        steps[start + kPerTower - 1] = [&, i] { game().onUnitTapped(towers[static_cast<std::size_t>(i)]); };
    }
    // Stops right after the last tower's closing tap at kAfterFlight + 7 × 24 - 1.
    ASSERT_TRUE(play(kAfterFlight + kSlots * kPerTower, steps));
}

// Two window shapes: a wide 1136 by 640 and a squarer 1024 by 768.
INSTANTIATE_TEST_SUITE_P(BothShapes, TowerMenuOnScreenTest,
                         testing::Values(Size(1136, 640), Size(1024, 768)));

}  // namespace
}  // namespace engine
