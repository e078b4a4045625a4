// The build menu on level 1 as a player meets it: opened by a tap on an
// active slot after the opening flight, prices on its items, the twins the
// gear picks, locked towers, the confirm buttons, the info panel and the
// range circle, and a tower built on the slot.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/MenuCreateTower.h"
#include "Classes/support/RangeCircle.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/RoomFit.h"
#include "tests/Classes/scenes/TextFit.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/ScreenBoxes.h"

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
    // Every active slot of the level, in the level's order.
    static std::vector<TowerPlace*> activeSlots() {
        std::vector<TowerPlace*> slots;
        for (const auto& place : game().getTowerPlaces()) {
            if (place->getActive()) slots.push_back(place.ptr());
        }
        return slots;
    }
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

// By taps: each padlock, on either twin, says why it is there in the info
// panel, and neither a menu nor the board builds a tower the level leaves
// out, however the gear changes.
TEST_F(MenuCreateTowerTest, APadlockTellsWhyAndNothingLockedIsBuilt) {
    save().tower_upgradeLevel("frost", 1);
    mirrorAssets();
    std::string level = readAsset("ini/maps/map0.xml");
    const std::size_t normal = level.find("<normal ");
    const std::size_t exclude = level.find("exclude=\"\"", normal);
    ASSERT_NE(exclude, std::string::npos);
    level.replace(exclude, 10, "exclude=\"frost\"");
    replaceAsset("ini/maps/map0.xml", level);
    struct Case {
        const char* tap;
        int gear;
        const char* reason;
    };
    const Case cases[] = {
        {"cannon_un", 50, "Levels still to win: 1"},
        {"tesla_un", 50, "Levels still to win: 2"},
        {"frost_un", 50, "This level leaves this tower out."},
        {"frost", 200, "This level leaves this tower out."},
        {"cannon", 200, "Levels still to win: 1"},
    };
    std::map<int, std::function<void()>> steps = {{kAfterFlight, [&] {
                                                       setGear(50);
                                                       tap(slot());
                                                   }}};
    int frame = kAfterFlight + 2;
    for (const Case& c : cases) {
        steps[frame] = [&] {
            setGear(c.gear);
            EXPECT_TRUE(item(c.tap)->isVisible()) << c.tap;
            tap(item(c.tap));
        };
        steps[frame + 2] = [&] {
            SCOPED_TRACE(c.tap);
            EXPECT_FALSE(menu().isClosed()) << "the menu stays to tell why";
            ASSERT_TRUE(menu().getDesc()->isVisible());
            auto* text = dynamic_cast<Label*>(menu().getDesc()->getChildByName("text"));
            EXPECT_EQ(text->getString(), c.reason);
            EXPECT_FALSE(menu().getConfirm()->isVisible());
            EXPECT_FALSE(menu().getConfirmUn()->isVisible());
            EXPECT_FALSE(game().getGameBoard().placeTower("frost")) << "the board refuses it too";
        };
        frame += 4;
    }
    steps[kAfterFlight + 1] = [&] {
        EXPECT_FALSE(menu().getDesc()->isVisible()) << "nothing to tell before a pick";
        for (const char* name : {"cannon", "cannon_un", "frost", "frost_un"}) {
            auto* button = dynamic_cast<MenuItemImageWithText*>(item(name));
            EXPECT_EQ(button->getImageNormal(), "images/gamescene/menucreatetower/menu_lock2.png") << name;
        }
        EXPECT_EQ(cost("cannon"), "120") << "a locked tower still shows its price";
    };
    steps[frame] = [&] {
        for (const auto& unit : game().getGameBoard().getUnits())
            EXPECT_NE(unit->getName(), "frost");
    };
    ASSERT_TRUE(play(frame + 1, steps));
}

// By taps: an unaffordable pick, then gear earned and another tower picked;
// the first tower's spot then answers with the item the gear affords, and
// the confirm button over it carries its price.
TEST_F(MenuCreateTowerTest, AFormerPickNeverCoversTheTowerTheGearAffords) {
    save().tower_upgradeLevel("frost", 1);
    bool built = false;
    ASSERT_TRUE(play(kAfterFlight + 12,
                     {{kAfterFlight,
                       [&] {
                           setGear(50);
                           tap(slot());
                       }},
                      {kAfterFlight + 2, [&] { tap(item("minigun_un")); }},
                      {kAfterFlight + 4, [&] { setGear(100); }},
                      {kAfterFlight + 5, [&] { tap(item("frost")); }},
                      {kAfterFlight + 7,
                       [&] {
                           EXPECT_FALSE(item("minigun_un")->isVisible());
                           EXPECT_TRUE(item("minigun")->isVisible());
                           tap(item("minigun"));
                       }},
                      {kAfterFlight + 9,
                       [&] {
                           EXPECT_FALSE(menu().getConfirmUn()->isVisible());
                           ASSERT_TRUE(menu().getConfirm()->isVisible());
                           EXPECT_EQ(menu().getConfirm()->getPosition(), item("minigun")->getPosition());
                           auto* price = dynamic_cast<Label*>(menu().getConfirm()->getChildByName("cost"));
                           ASSERT_NE(price, nullptr);
                           EXPECT_EQ(price->getString(), "70") << "the price shows on the confirm button";
                           tap(menu().getConfirm());
                       }},
                      {kAfterFlight + 11, [&] {
                           for (const auto& unit : game().getGameBoard().getUnits())
                               built = built || unit->getName() == "minigun";
                           EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kGear), 30);
                       }}}));
    EXPECT_TRUE(built);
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

// The visible node and its visible children on the design area: empty, or
// what leaves it.
std::string offScreenParts(Node* node) {
    if (!node->isVisible()) return "";
    std::string found;
    const std::string off = testsupport::offScreen(testsupport::screenBox(node));
    if (!off.empty()) found += node->getName() + ": " + off + "\n";
    for (Node* child : node->getChildren())
        found += offScreenParts(child);
    return found;
}

// The open menu's items with their price tags, and its panel.
std::string offScreenParts(ScrollMenu& menu) {
    std::string found;
    for (std::size_t i = 0; MenuItem* item = menu.getItemByIndex(i); ++i)
        found += offScreenParts(item);
    return found + offScreenParts(menu.getChildByName("desc"));
}

class MenuOnScreenTest : public MenuCreateTowerTest, public testing::WithParamInterface<Size> {};

// By taps at each slot the screen shows: the menu opens, a tower is picked,
// and the menu with its panel is wholly on the screen, clear of the HUD's
// counters and buttons, and the panel leaves the slot in sight.
TEST_P(MenuOnScreenTest, TheMenuAndItsPanelStayOnTheScreenAndClearAtEverySlot) {
    GLViewImpl::setDefaultFrameSize(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    constexpr int kPerSlot = 24;
    std::vector<TowerPlace*> slots;
    std::map<int, std::function<void()>> steps = {{kAfterFlight - 1, [&] { slots = activeSlots(); }}};
    constexpr int kSlots = 7;
    for (int i = 0; i < kSlots; ++i) {
        const int start = kAfterFlight + i * kPerSlot;
        steps[start] = [&, i] {
            ASSERT_LT(static_cast<std::size_t>(i), slots.size());
            game().selectTowerPlace(Vec2(-9999.0f, -9999.0f));
        };
        steps[start + 1] = [&, i] { tap(slots[static_cast<std::size_t>(i)]); };
        steps[start + 3] = [&] { tap(item("minigun")); };
        steps[start + kPerSlot - 1] = [&, i] {
            SCOPED_TRACE("slot " + std::to_string(i));
            ASSERT_FALSE(menu().isClosed());
            ASSERT_TRUE(menu().getDesc()->isVisible());
            EXPECT_EQ(offScreenParts(menu()), "");
            const auto hud = testsupport::hudPieces(game());
            for (std::size_t k = 0; MenuItem* shown = menu().getItemByIndex(k); ++k) {
                if (shown->isVisible()) {
                    EXPECT_EQ(testsupport::overlapped(testsupport::screenBox(shown), hud), "")
                        << shown->getName();
                }
            }
            const Rect panel = testsupport::screenBox(menu().getDesc());
            EXPECT_EQ(testsupport::overlapped(panel, hud), "") << "the panel";
            const Rect place = testsupport::drawnBox(slots[static_cast<std::size_t>(i)]);
            EXPECT_EQ(testsupport::overlapped(panel, {{"the slot", place}}), "");
        };
    }
    ASSERT_TRUE(play(kAfterFlight + kSlots * kPerSlot, steps));
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MenuOnScreenTest, testing::Values(Size(1136, 640), Size(1024, 768)));

class HintBesidePanelTest : public MenuCreateTowerTest,
                            public testing::WithParamInterface<testsupport::RoomFitCase> {};

// Hints show on level 1 only, and its second ("pick a tower, then tap it
// again") stands over the level while the build menu is open. By taps at
// each slot, with that hint shown anew for each: the minigun picked, then
// the frost tower's padlock. Each time the hint and the info panel are both
// whole on the screen and apart, and no item of the menu covers the hint's
// text. On the wide screen the map scrolls: once more with it dragged to its
// bottom, which brings slots under the hint.
TEST_P(HintBesidePanelTest, TheHintAndThePanelItAsksForAreBothReadableAtEverySlot) {
    const testsupport::RoomFitCase& c = GetParam();
    mirrorAssets();
    replaceAsset("lang/lang.xml", testsupport::forcedLanguageIndex(c.language));
    if (!testsupport::takeCase(c)) GTEST_SKIP() << testsupport::kLanguageChosenEarlier;
    // A player who wants the hints and has dismissed the first.
    save().write("tutoriallevel1_ask", 2);
    save().write("usetutorial", true);
    save().write("tutoriallevel1_selectplace", 2);
    // The slot of the player's report, at the map's top left.
    const Vec2 reported(230.0f, 660.0f);
    const bool golden = std::string(c.name) == "en_16x9";
    const std::string reportedFrame = files / "reported.png";
    // The 4:3 screen shows the whole map.
    const bool scrolls = c.height < 768;

    const auto hint = [] {
        Tutorial* current = TutorialManager::shared()->getCurrent();
        return current && current->isRunning() && current->getName() == "level1_buildtower" ? current
                                                                                            : nullptr;
    };
    const auto expectReadable = [&](const std::string& what) {
        SCOPED_TRACE(what);
        Tutorial* shown = hint();
        ASSERT_NE(shown, nullptr) << "the hint is open";
        ASSERT_TRUE(menu().getDesc()->isVisible());
        const Rect card = testsupport::onScreen(*shown->getChildByName("panel"));
        const Rect text = testsupport::onScreen(*getNodeByPath(shown, "textbox/text"));
        const Rect panel = testsupport::screenBox(menu().getDesc());
        EXPECT_EQ(testsupport::offScreen(card), "") << "the hint";
        EXPECT_EQ(testsupport::offScreen(panel), "") << "the info panel";
        EXPECT_EQ(testsupport::overlapped(panel, {{"the hint's text", text}, {"the hint", card}}), "");
        for (std::size_t k = 0; MenuItem* shownItem = menu().getItemByIndex(k); ++k) {
            if (shownItem->isVisible()) {
                EXPECT_EQ(
                    testsupport::overlapped(testsupport::screenBox(shownItem), {{"the hint's text", text}}),
                    "")
                    << shownItem->getName();
            }
        }
    };

    constexpr int kSlots = 7;
    constexpr int kPerSlot = 18;
    constexpr int kPass = kSlots * kPerSlot;
    // The frames before the second pass, for the drag to end.
    constexpr int kDrag = 4;
    const int passes = scrolls ? 2 : 1;
    std::vector<TowerPlace*> slots;
    // Whether the slot of that pass and index was on the screen to be tapped.
    std::map<std::pair<int, int>, bool> tapped;
    std::map<int, std::function<void()>> steps = {{kAfterFlight - 1, [&] { slots = activeSlots(); }}};
    for (int pass = 0; pass < passes; ++pass) {
        const int first = kAfterFlight + pass * (kPass + kDrag);
        if (pass == 1) {
            steps[first - kDrag] = [&] {
                const Vec2 from(static_cast<float>(c.width) / 2, 150.0f);
                drag(from, from + Vec2(0.0f, 300.0f));
            };
        }
        for (int i = 0; i < kSlots; ++i) {
            const int start = first + i * kPerSlot;
            const auto at = [&slots, i] {
                EXPECT_LT(static_cast<std::size_t>(i), slots.size());
                return slots.at(static_cast<std::size_t>(i));
            };
            const auto name = [at, pass] {
                const Vec2 place = at()->getPosition();
                return std::string(pass == 1 ? "the map dragged, " : "") + "slot at " +
                       toStr(static_cast<int>(place.x)) + "x" + toStr(static_cast<int>(place.y));
            };
            const std::pair<int, int> key(pass, i);
            steps[start] = [&, at, key] {
                const Vec2 spot = onScreen(at());
                tapped[key] = testsupport::offScreen(Rect(spot.x, spot.y, 0.0f, 0.0f)).empty();
                if (!tapped[key]) return;
                // Seen at the slot before: shown again here.
                save().write("tutoriallevel1_buildtower", 0);
                tap(at());
            };
            steps[start + 2] = [&, key] {
                if (!tapped[key]) return;
                ASSERT_NE(hint(), nullptr) << "the tap on the slot opened the hint";
                tap(item("minigun"));
            };
            steps[start + 8] = [&, at, name, pass, key] {
                if (!tapped[key]) return;
                expectReadable(name() + ", the minigun picked");
                if (golden && pass == 0 && at()->getPosition() == reported) captureNextFrame(reportedFrame);
                tap(item(item("frost")->isVisible() ? "frost" : "frost_un"));
            };
            steps[start + 14] = [&, name, key] {
                if (!tapped[key]) return;
                expectReadable(name() + ", the frost tower's padlock");
                // The player dismisses the hint; the tap closes the menu as well.
                if (Tutorial* shown = hint()) tap(shown->getChildByName("panel"));
            };
        }
    }
    ASSERT_TRUE(play(kAfterFlight + passes * (kPass + kDrag), steps));
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(kSlots)) << "every active slot of level 1";
    for (int i = 0; i < kSlots; ++i)
        EXPECT_TRUE(tapped[std::make_pair(0, i)]) << "the slot of index " << i << " shows after the flight";
    if (golden) {
        EXPECT_TRUE(frameMatches(reportedFrame, "level1_hint_beside_panel"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HintBesidePanelTest, testing::ValuesIn(testsupport::kRoomFitCases),
                         [](const testing::TestParamInfo<testsupport::RoomFitCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace engine
