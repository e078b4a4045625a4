// Touches on level 1 once the opening flight has ended: taps against drags,
// taps on build slots and towers, the hero's walk, the strike buttons and
// what taps do while a strike is armed, the touch modes and the back key. Where a test needs exact distances
// it hands fingers made by hand to the scene's handlers; the rest come through SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Unit.h"
#include "engine/2d/Menu.h"
#include "qk/MenuItemCooldown.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

// Marker images the scene shows on taps; markersOf counts how many of each are on screen.
constexpr char kEmptyTouch[] = "images/gamescene/empty_touch.png";
constexpr char kCross[] = "images/gamescene/icon_x.png";

// Fixture whose tests start after level 1's opening flight, using screen helpers such as onScreen,
// mapTouch, finger and markersOf.
class GameGSTouchTest : public testsupport::LevelScreen {
protected:
    // Runs the level past its opening flight, then the step.
    void afterFlight(const std::function<void()>& step) {
        // Plays one frame past the flight and runs the step on the flight's last frame; an
        // assertion failing inside returns from this helper only.
        ASSERT_TRUE(play(kAfterFlight + 1, {{kAfterFlight, step}}));
    }
    // Returns the first active slot in list order, or null if no slot is active.
    static const TowerPlace* activePlace() {
        for (const auto& place : game().getTowerPlaces()) {
            if (place->getActive()) return place.ptr();
        }
        return nullptr;
    }
    // The point of a road's main lane nearest `point` that shows on the screen.
    static Vec2 nearestShownRoadPoint(const Vec2& point) {
        // If no road point falls inside the screen box, the default Vec2 is returned unchanged.
        Vec2 best;
        float nearest = 1e9f;
        for (const TripleRoute& route : game().getGameBoard().getRoutes()) {
            for (const Vec2& p : route.main) {
                const Vec2 shown = onScreen(p);
                if (shown.x < 60 || shown.x > 960 || shown.y < 120 || shown.y > 700) continue;
                // Distances are measured in map space, while the screen box above only filters
                // which points may be chosen.
                if ((p - point).length() < nearest) {
                    nearest = (p - point).length();
                    best = p;
                }
            }
        }
        return best;
    }
    // A tower standing at the map point, with an "ondeselect" list that
    // marks it with tag 77.
    static IntrusivePtr<Unit> towerAt(const Vec2& point, const char* showmenu = nullptr) {
        // The returned pointer keeps the tower alive after the step, and addObject puts it on the
        // objects layer.
        IntrusivePtr<Unit> tower = Unit::create("ini/units", "minigun1.xml");
        tower->setPosition(point);
        pugi::xml_document events;
        events.load_string(
            R"(<events><list name="ondeselect"><setproperty property="tag" value="77"/></list></events>)");
        tower->loadEvents(events.child("events"));
        // Only set when asked, so a tower without the parameter keeps its default menu behaviour.
        if (showmenu) tower->getParamCollection()["showmenu"] = showmenu;
        game().addObject(tower.ptr());
        return tower;
    }
};

TEST_F(GameGSTouchTest, AMoveShorterThanFiftyMapPointsIsATapAndALongerOneScrolls) {
    struct Case {
        float mapPoints;
        bool tap;
    };
    for (const Case c : {Case{49.9f, true}, Case{50.0f, false}}) {
        SCOPED_TRACE(c.mapPoints);
        afterFlight([&] {
            GameGS& scene = game();
            const Vec2 from = onScreen(activePlace());
            const float scale = scene.getMainLayer()->getScale();
            const float before = scene.getMainLayer()->getPositionY();
            // The screen distance is the map distance times the layer scale, so the move spans
            // exactly mapPoints on the map: 49.9 stays a tap and 50.0 becomes a scroll.
            mapTouch(from, from + Vec2(0.0f, c.mapPoints * scale));
            EXPECT_EQ(scene.getSelectedTowerPlace() != nullptr, c.tap);
            EXPECT_EQ(scene.getBuildMenu()->isClosed(), !c.tap);
            EXPECT_NE(scene.getMainLayer()->getPositionY(), before) << "the drag moved the map either way";
        });
    }
}

TEST_F(GameGSTouchTest, DragsStayWithinTheMapsEdges) {
    afterFlight([&] {
        GameGS& scene = game();
        // An upward drag of 600 stops with the layer at the origin, its top edge.
        mapTouch(Vec2(500.0f, 300.0f), Vec2(700.0f, 900.0f));
        EXPECT_EQ(scene.getMainLayer()->getPosition(), Vec2(0.0f, 0.0f));
        mapTouch(Vec2(500.0f, 600.0f), Vec2(300.0f, -400.0f));
        // The drag down by 1000 is stopped at y -212, which is the lowest the level 1 map goes on
        // this view.
        EXPECT_EQ(scene.getMainLayer()->getPosition(), Vec2(0.0f, -212.0f));
    });
}

// A player with a mouse: the left button held down and moved drags the map,
// whether the steps come a frame apart or all within one frame.
TEST_F(GameGSTouchTest, AMouseDragInTheWindowScrollsTheMap) {
    // Converts a design-space point to window pixels through the viewport and scale, flipping y
    // because SDL counts rows down from the window's top.
    const auto mouse = [](Uint32 type, const Vec2& point) {
        const GLView* glView = view();
        const Rect& viewport = glView->getViewPortRect();
        SDL_Event event{};
        event.type = type;
        const int x = static_cast<int>(viewport.origin.x + point.x * glView->getScaleX());
        const int y = static_cast<int>(glView->getFrameSize().height -
                                       (viewport.origin.y + point.y * glView->getScaleY()));
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = view()->getWindow()->getWindowId();
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = view()->getWindow()->getWindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        // An assertion failing here returns from the lambda only, and the failure is still
        // recorded.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    // With a gap of 1, the four mouse events come on consecutive frames; with 0, they all land on
    // the frame after the flight.
    for (const int gap : {1, 0}) {
        SCOPED_TRACE(gap == 0 ? "in one frame" : "a frame apart");
        float dragged = 0.0f;
        const Uint32 steps[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP};
        std::map<int, Step> script = {
            {kAfterFlight, [] { mapTouch(Vec2(500.0f, 300.0f), Vec2(500.0f, 900.0f)); }},
            {kAfterFlight + 8, [&] { dragged = game().getMainLayer()->getPositionY(); }}};
        for (int i = 0; i < 4; ++i) {
            // The y values are 500, 450, 400 and 400: a press, two moves and a release, 100 points
            // lower in all, which should leave the layer at about -100.
            const Vec2 point(500.0f, 500.0f - 50.0f * static_cast<float>(std::min(i, 2)));
            const int frame = kAfterFlight + 1 + gap * i;
            // operator[] yields an empty Step for a free frame; chaining onto whatever is already
            // stored keeps press, moves and release in order when they share one frame.
            const Step before = script[frame];
            script[frame] = [=] {
                if (before) before();
                mouse(steps[i], point);
            };
        }
        ASSERT_TRUE(play(kAfterFlight + 9, script));
        // The mouse reports whole pixels.
        EXPECT_NEAR(dragged, -100.0f, 1.0f) << "the map follows the mouse down from its top edge";
    }
}

TEST_F(GameGSTouchTest, ATapBegunOnOneSlotAndEndedOnAnotherOpensOnlyTheOthersMenu) {
    afterFlight([&] {
        GameGS& scene = game();
        // Slot a's tap area does not reach 30 points down, yet the finger's 30-point move stays
        // under the 50-point tap limit.
        const IntrusivePtr<TowerPlace> a = scene.addTowerPlace(TowerPlaseDef{300.0f, 120.0f, true});
        // 30 points below: outside a's tap area, within a tap's reach; the
        // view shows the map's top edge, so the finger moving down drags
        // nothing and ends over b.
        const IntrusivePtr<TowerPlace> b = scene.addTowerPlace(TowerPlaseDef{300.0f, 90.0f, true});
        ASSERT_TRUE(a && b);
        // A tower menu is opened first, so the test can check that a slot tap closes it.
        scene.onUnitTapped(towerAt(Vec2(600.0f, 120.0f)));
        ASSERT_NE(scene.getTowerMenu()->getUnit(), nullptr);
        // Hero mode shows whether a slot's tap handler ran: it leaves it.
        scene.setHeroTouchMode();
        mapTouch(onScreen(a.ptr()), onScreen(b.ptr()));
        EXPECT_TRUE(scene.isHeroTouchModeOn()) << "neither slot's tap handler ran";
        EXPECT_EQ(markersOf(kEmptyTouch), 1);
        EXPECT_EQ(scene.getSelectedTowerPlace(), b.ptr());
        EXPECT_FALSE(scene.getBuildMenu()->isClosed());
        EXPECT_EQ(scene.getTowerMenu()->getUnit(), nullptr) << "the tower menu closed";

        mapTouch(onScreen(b.ptr()), onScreen(b.ptr()));
        EXPECT_FALSE(scene.isHeroTouchModeOn()) << "a slot's tap leaves hero mode";
        EXPECT_EQ(scene.getSelectedTowerPlace(), nullptr) << "the selected slot tapped again";
        EXPECT_TRUE(scene.getBuildMenu()->isClosed());
    });
}

TEST_F(GameGSTouchTest, AnInactiveSlotOpensTheDigMenu) {
    afterFlight([&] {
        GameGS& scene = game();
        // The slot is made inactive, so a tap on it opens the dig menu instead of the build menu.
        const IntrusivePtr<TowerPlace> place = scene.addTowerPlace(TowerPlaseDef{300.0f, 120.0f, false});
        mapTouch(onScreen(place.ptr()), onScreen(place.ptr()));
        EXPECT_EQ(scene.getSelectedTowerPlace(), place.ptr());
        EXPECT_TRUE(scene.getBuildMenu()->isClosed());
        EXPECT_TRUE(scene.getDigMenu()->isEnabled());
        EXPECT_EQ(scene.getDigMenu()->getPlacePosition(), place->getPosition());
    });
}

TEST_F(GameGSTouchTest, TowersOpenTheirMenuUnlessTheySayNo) {
    afterFlight([&] {
        GameGS& scene = game();
        const IntrusivePtr<Unit> first = towerAt(Vec2(300.0f, 120.0f));
        // A showmenu value of "no" makes a tap deselect the current tower rather than open a menu
        // for this one.
        const IntrusivePtr<Unit> mute = towerAt(Vec2(600.0f, 120.0f), "no");
        mapTouch(onScreen(first.ptr()), onScreen(first.ptr()));
        EXPECT_EQ(scene.getSelectedUnit(), first.ptr());
        EXPECT_EQ(scene.getTowerMenu()->getUnit(), first.ptr());
        EXPECT_TRUE(scene.getTowerMenu()->isEnabled());

        mapTouch(onScreen(mute.ptr()), onScreen(mute.ptr()));
        EXPECT_EQ(scene.getSelectedUnit(), nullptr);
        EXPECT_EQ(first->getTag(), 77) << "the tower that had the menu hears ondeselect";
        EXPECT_EQ(scene.getTowerMenu()->getUnit(), nullptr);
        EXPECT_FALSE(scene.getTowerMenu()->isEnabled());
    });
}

TEST_F(GameGSTouchTest, OfTwoUnitsAtOneDistanceTheEarlierChildWins) {
    afterFlight([&] {
        // Both towers sit 30 points from (300, 120), so the tie goes to the one added to the layer
        // first.
        const IntrusivePtr<Unit> left = towerAt(Vec2(270.0f, 120.0f));
        const IntrusivePtr<Unit> right = towerAt(Vec2(330.0f, 120.0f));
        EXPECT_EQ(game().findUnitNear(Vec2(300.0f, 120.0f)), left.ptr());
        // From (300, 170), each tower is about 58.3 points away, beyond the reach used for
        // picking.
        EXPECT_EQ(game().findUnitNear(Vec2(300.0f, 170.0f)), nullptr) << "50 points is out of reach";
    });
}

TEST_F(GameGSTouchTest, InHeroModeShortTouchesSendTheHero) {
    struct Case {
        float drag;
        bool sent;
    };
    afterFlight([&] {
        GameGS& scene = game();
        Hero* hero = scene.getGameBoard().getHero();
        ASSERT_NE(hero, nullptr) << "level 1 has its hero";
        // menuHero toggles hero mode; it is called here to turn it on and again at the end to turn
        // it off.
        scene.menuHero(nullptr);
        ASSERT_TRUE(scene.isHeroTouchModeOn());
        // The hero is sent to the road point nearest it that shows on screen, so its target is a
        // reachable spot inside the view.
        const Vec2 road = nearestShownRoadPoint(hero->getPosition());
        const Vec2 to = onScreen(road);
        for (const Case c : {Case{0.0f, true}, Case{100.0f, true}, Case{100.1f, false}}) {
            // A sentinel home is reset before each case, so an unchanged value proves the touch
            // sent nothing.
            hero->setHomePosition(Vec2(1, 2));
            // The touch starts drag points left of the target in screen space and is then moved
            // onto it: moves up to 100 points still send the hero, but 100.1 does not.
            const IntrusivePtr<Touch> touch = finger(to - Vec2(c.drag, 0), to - Vec2(c.drag, 0));
            EXPECT_TRUE(scene.onHeroTouchBegan(touch.ptr(), nullptr))
                << "the hero's listener claims the touch";
            touch->setTouchInfo(touch->getID(), to.x, touch->getLocationInView().y);
            scene.onHeroTouchMoved(touch.ptr(), nullptr);
            scene.onHeroTouchEnded(touch.ptr(), nullptr);
            if (c.sent) {
                // The new home is the touch's end point converted into the main layer's map space.
                EXPECT_EQ(hero->getHomePosition(),
                          scene.getMainLayer()->convertToNodeSpace(touch->getLocation()))
                    << c.drag;
                EXPECT_EQ(hero->current_state()->get_string_name(), "move") << c.drag;
            } else {
                EXPECT_EQ(hero->getHomePosition(), Vec2(1, 2)) << "a drag sends it nowhere";
            }
        }
        EXPECT_TRUE(scene.isHeroTouchModeOn());
        scene.menuHero(nullptr);
        EXPECT_FALSE(scene.isHeroTouchModeOn());
    });
}

TEST_F(GameGSTouchTest, SkillButtonsArmTheirModeAndPassTheSelectedLook) {
    afterFlight([&] {
        GameGS& scene = game();
        // The buttons are made with a 1-second cooldown and are never added to the scene;
        // menuSkill needs only their overlays.
        const auto button = [](const char* n) {
            const std::string g = "images/gamescene/button_desant_";
            return MenuItemCooldown::create(g + n + "_1.png", g + n + ".png", 1.0f, nullptr,
                                            g + n + "_3.png");
        };
        const IntrusivePtr<MenuItemCooldown> desant = button("2");
        const IntrusivePtr<MenuItemCooldown> bomb = button("1");
        scene.menuSkill(desant.ptr(), GameGS::kSkillDesant);
        EXPECT_EQ(scene.getSelectedSkillButton(), desant.ptr());
        EXPECT_TRUE(desant->getOverlay()->isVisible());
        EXPECT_TRUE(scene.isSkillTouchModeOn(GameGS::kSkillDesant));

        scene.menuSkill(bomb.ptr(), GameGS::kSkillAirstrike);
        EXPECT_EQ(scene.getSelectedSkillButton(), bomb.ptr());
        EXPECT_FALSE(desant->getOverlay()->isVisible()) << "the look moved";
        EXPECT_TRUE(bomb->getOverlay()->isVisible());
        EXPECT_TRUE(scene.isSkillTouchModeOn(GameGS::kSkillAirstrike));
        EXPECT_FALSE(scene.isSkillTouchModeOn(GameGS::kSkillDesant));

        // Pressing the selected button again clears both the selection and the mode.
        scene.menuSkill(bomb.ptr(), GameGS::kSkillAirstrike);
        EXPECT_EQ(scene.getSelectedSkillButton(), nullptr);
        EXPECT_FALSE(bomb->getOverlay()->isVisible());
        EXPECT_FALSE(scene.isSkillTouchModeOn(GameGS::kSkillAirstrike)) << "pressed again: back to the map";
    });
}

TEST_F(GameGSTouchTest, AStrikeThatFindsNoRoadShowsTheCrossAndKeepsTheMode) {
    afterFlight([&] {
        GameGS& scene = game();
        scene.setSkillTouchMode(GameGS::kSkillAirstrike);
        // The bottom-left corner lies away from every road, so the strike has nowhere to land.
        const IntrusivePtr<Touch> touch = finger(Vec2(40.0f, 40.0f), Vec2(40.0f, 40.0f));
        scene.onSkillTouchEnded(touch.ptr(), nullptr, GameGS::kSkillAirstrike);
        EXPECT_EQ(markersOf(kCross), 1);
        EXPECT_TRUE(scene.isSkillTouchModeOn(GameGS::kSkillAirstrike));
    });
}

TEST_F(GameGSTouchTest, AnArmedStrikeLetsTheMapAnswerAndDisarmsByItsButtonOrEscape) {
    // The player's upgrades: the strike ready half a second after the flight.
    save().write("airplane_cooldown", 0.5f);
    const auto armed = [] { return game().isSkillTouchModeOn(GameGS::kSkillAirstrike); };
    const auto units = [] { return game().getGameBoard().getUnits().size(); };
    // The SmartScene stack holds only the level while no dialog is open, giving a size of 1.
    const auto stacked = [] { return dynamic_cast<SmartScene*>(game().getParent())->getStack().size(); };
    IntrusivePtr<TowerPlace> slot;
    Vec2 ground;
    std::size_t before = 0;
    struct Seen {
        bool armed = false;
        int crosses = 0;
        bool menuOpen = false;
        bool selectedLook = false;
    };
    std::map<std::string, Seen> seen;
    // Snapshots are stored by label and compared after play, so one failing step does not hide the
    // rest.
    const auto note = [&](const std::string& when) {
        seen[when] = {armed(), markersOf(kCross), !game().getBuildMenu()->isClosed(),
                      game().getAirstrikeButton()->getOverlay()->isVisible()};
    };
    // Sixty frames after the flight leave time for the 0.5 cooldown written above to end; the
    // check before the tap confirms it.
    constexpr int kArm = kAfterFlight + 60;
    std::map<int, Step> script = {
        {kArm,
         [&] {
             // A new build slot and bare ground, both on the screen far from
             // every road, where the strike cannot land, and far apart.
             std::vector<Vec2> bare;
             // A 40-point grid over the map keeps only points shown well inside the screen that
             // have no route within 120 points, no slot and no unit.
             for (float x = 0; x < 2000; x += 40) {
                 for (float y = 0; y < 1500; y += 40) {
                     const Vec2 shown = onScreen(Vec2(x, y));
                     if (shown.x < 200 || shown.x > 800 || shown.y < 200 || shown.y > 560) continue;
                     if (game().getGameBoard().findNearestRoute(Vec2(x, y), 120).main.empty() &&
                         !game().getTowerPlaceAt(Vec2(x, y)) && !game().findUnitNear(Vec2(x, y)))
                         bare.push_back(Vec2(x, y));
                 }
             }
             ASSERT_FALSE(bare.empty()) << "level 1 shows ground away from its roads";
             // The ground is the bare point farthest from the first one, where the new slot goes,
             // so a tap on one lands clear of the other's menu.
             ground = *std::max_element(bare.begin(), bare.end(), [&](const Vec2& a, const Vec2& b) {
                 return (a - bare.front()).length() < (b - bare.front()).length();
             });
             ASSERT_GT((bare.front() - ground).length(), 200.0f) << "room for a slot's menu between";
             slot = game().addTowerPlace(TowerPlaseDef{bare.front().x, bare.front().y, true});
             ASSERT_TRUE(game().getAirstrikeButton()->isEnabled()) << "cooled down";
             tap(game().getAirstrikeButton());
         }},
        {kArm + 3,
         [&] {
             note("button tapped");
             before = units();
             // Tapping the slot while armed places no strike, shows one cross and opens the slot's
             // build menu as usual.
             tapAt(onScreen(slot.ptr()));
         }},
        {kArm + 6,
         [&] {
             note("slot tapped");
             EXPECT_EQ(units(), before) << "no strike off the roads";
             // Tapping bare ground adds a second cross and closes the slot's menu, and the strike
             // stays armed.
             tapAt(onScreen(ground));
         }},
        {kArm + 9,
         [&] {
             note("ground tapped");
             tap(game().getAirstrikeButton());
         }},
        {kArm + 12,
         [&] {
             note("armed button tapped");
             // The strike is armed again, so the back key below has a strike to disarm.
             tap(game().getAirstrikeButton());
         }},
        {kArm + 15, [&] { backKey(); }},
        {kArm + 18,
         [&] {
             note("escape");
             EXPECT_EQ(stacked(), 1u) << "Escape disarmed the strike and opened no pause dialog";
         }},
    };
    ASSERT_TRUE(play(kArm + 19, script));
    // Expected snapshots in script order: armed with the overlay shown until the button disarms,
    // with crosses adding up at one per tap that places nothing.
    const struct {
        const char* when;
        Seen expected;
    } cases[] = {
        {"button tapped", {true, 0, false, true}}, {"slot tapped", {true, 1, true, true}},
        {"ground tapped", {true, 2, false, true}}, {"armed button tapped", {false, 2, false, false}},
        {"escape", {false, 2, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const Seen& got = seen[c.when];
        EXPECT_EQ(got.armed, c.expected.armed);
        EXPECT_EQ(got.crosses, c.expected.crosses) << "a tap that places nothing shows the cross";
        EXPECT_EQ(got.menuOpen, c.expected.menuOpen)
            << "the slot's menu opens and closes as without a strike";
        EXPECT_EQ(got.selectedLook, c.expected.selectedLook);
    }
}

TEST_F(GameGSTouchTest, ASquadMemberOffTheRoadsStandsAtTheCentre) {
    // Level 1's roads end running almost straight down to the exit; with a
    // reach of 5 points every spot 15 points round a point on the road is
    // off it.
    mirrorAssets();
    // With a reach of 5 points, spots around a road point count as off the road, while the point
    // itself stays on it.
    replaceAsset("ini/skills.xml", R"(<skills><distance_to_road value="5"/></skills>)");
    replaceAsset("ini/units/swat.xml", R"(<unit name="swat" unittype="desant" unitlayer="earth"/>)");
    afterFlight([&] {
        GameGS& scene = game();
        const std::vector<Vec2>& road = scene.getGameBoard().getRoutes().front().main;
        // The second-to-last point of the first route lies on the road's final straight run.
        const Vec2 onRoad = road[road.size() - 2];
        const std::size_t before = scene.getGameBoard().getUnits().size();
        // Every member whose spot is off the road falls back to the centre, so all three stand at
        // onRoad.
        EXPECT_TRUE(scene.placeSquad("swat", 3, 10.0f, onRoad));
        const auto& units = scene.getGameBoard().getUnits();
        ASSERT_EQ(units.size(), before + 3);
        for (std::size_t i = before; i < units.size(); ++i)
            EXPECT_EQ(units[i]->getPosition(), onRoad);
        EXPECT_FALSE(scene.placeSquad("swat", 3, 10.0f, Vec2(40.0f, 40.0f))) << "off every road";
    });
}

TEST_F(GameGSTouchTest, AModeSwitchMidDragLeavesNoTouchBehind) {
    afterFlight([&] {
        GameGS& scene = game();
        const Vec2 from = onScreen(activePlace());
        const IntrusivePtr<Touch> touch = finger(from, from);
        // The touch is begun as a map touch, so a record exists before the mode switch.
        scene.onTouchesBegan({touch.ptr()}, nullptr);
        // Switching to hero mode drops the recorded touches, so the later move has nothing to
        // drag.
        scene.setHeroTouchMode();
        EXPECT_TRUE(scene.getTouchRecords().empty());
        const Vec2 layer = scene.getMainLayer()->getPosition();
        // The touch is moved 100 view points up, far past the tap limit; it would scroll the map
        // if its record had survived.
        touch->setTouchInfo(touch->getID(), from.x, touch->getLocationInView().y - 100.0f);
        scene.onTouchesMoved({touch.ptr()}, nullptr);
        EXPECT_EQ(scene.getMainLayer()->getPosition(), layer) << "no drag goes on";
    });
}

TEST_F(GameGSTouchTest, TheBackKeyPausesOnlyWhileTheHudWorks) {
    const auto layers = [] { return dynamic_cast<SmartScene*>(game().getParent())->getStack().size(); };
    std::size_t duringFlight = 0;
    std::size_t afterFlight = 0;
    std::size_t hudOff = 0;
    ASSERT_TRUE(
        play(kAfterFlight + 4,
             {{10, backKey},
              {12, [&] { duringFlight = layers(); }},
              {kAfterFlight, backKey},
              {kAfterFlight + 2, [&] {
                   afterFlight = layers();
                   // The pause dialog opened after the flight is removed, leaving the level alone
                   // on the stack before the third try.
                   dynamic_cast<SmartScene*>(game().getParent())->getStack().back()->removeFromParent();
                   game().getMenu()->setEnabled(false);
                   // The back key is sent straight to the scene's handler with the HUD menu
                   // disabled, and it must not pause.
                   game().onKeyReleased(EventKeyboard::KeyCode::KEY_BACK, nullptr);
                   hudOff = layers();
               }}}));
    EXPECT_EQ(duringFlight, 1u) << "not during the flight";
    EXPECT_EQ(afterFlight, 2u) << "the pause dialog over the level after the flight";
    EXPECT_EQ(hudOff, 1u) << "not with the HUD off";
}

}  // namespace
}  // namespace engine
