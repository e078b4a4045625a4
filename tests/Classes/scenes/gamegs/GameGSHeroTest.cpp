// The hero on level 1 as a player sees it: it stands at its base point, a
// tap on its icon and one by the road (through the platform's touch events)
// walk it there; killed, its icon greys out and takes no tap while the bar
// refills, then it stands again; its death also disarms its skill, and a
// creep it held walks on once it is sent away. A tap off every road shows
// the cross; one on a build slot is the slot's. With the second hero the
// sniper marks a creep and shoots it. The looks of the selected and of the
// dead hero are kept as goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/game/unit/UnitSniper.h"
#include "Classes/scenes/gamegs/HeroIcon.h"
#include "engine/2d/Sprite.h"
#include "qk/MenuItemCooldown.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

// Level-1 screens driven through the platform's touch events, with helpers that find the hero, its
// road and a creep aimed at it.
class GameGSHeroTest : public testsupport::LevelScreen {
protected:
    // Records a test failure when the board has no hero.
    static Hero& hero() {
        Hero* hero = game().getGameBoard().getHero();
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    // The name of the unit's current state, such as "move", "stop" or "death".
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
    // A point of the hero's road, `ahead` points along it from the hero,
    // that shows on the screen clear of the HUD.
    static Vec2 roadPointFromHero(float ahead) {
        const Vec2 from = hero().getPosition();
        for (const TripleRoute& route : game().getGameBoard().getRoutes()) {
            if (route.type != UnitLayer::earth) continue;
            for (const Vec2& p : route.main) {
                const Vec2 shown = onScreen(p);
                if ((p - from).length() >= ahead && (p - from).length() < ahead + 150 && shown.x > 150 &&
                    shown.x < 900 && shown.y > 150 && shown.y < 650)
                    return p;
            }
        }
        ADD_FAILURE() << "no road point on the screen " << ahead << " from the hero";
        return from;
    }
    // A fast creep coming along the hero's road from two lane points before
    // the one nearest the hero; none without a road.
    static IntrusivePtr<Unit> creepTowardsHero() {
        // The route closest to the hero within 1000 points; an empty main lane means no route was
        // found, and then no creep is made.
        const TripleRoute route = game().getGameBoard().findNearestRoute(hero().getPosition(), 1000.0f);
        if (route.main.empty()) return {};
        // The index of the main-lane point closest to the hero.
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < route.main.size(); ++i) {
            if ((route.main[i] - hero().getPosition()).length() <
                (route.main[nearest] - hero().getPosition()).length())
                nearest = i;
        }
        // The creep's way begins two points before that one and runs to the lane's end: nearest 5
        // starts it at index 3, while nearest 0 or 1 start it at index 0.
        const std::vector<Vec2> way(
            route.main.begin() + static_cast<std::ptrdiff_t>(nearest >= 2 ? nearest - 2 : 0),
            route.main.end());
        // The creep is placed at the first point of its way.
        return game().getGameBoard().createCreep("creep_fast", way, way.front());
    }
};

TEST_F(GameGSHeroTest, TheHeroWalksWhereItIsSentDiesGreysItsIconAndStandsAgain) {
    std::srand(5);
    const std::string selected = files / "selected.png";
    const std::string dead = files / "dead.png";
    Vec2 basePoint;
    Vec2 sentTo;
    int arrived = -1;
    int killed = -1;
    bool tapWhileDeadIgnored = false;
    bool barFilling = false;
    int standing = -1;

    std::map<int, Step> script;
    // The first step after the flight: the hero must stand on one of the map's "base_point"
    // decorations, and a tap on its icon selects it.
    script[kAfterFlight] = [&] {
        ASSERT_NE(game().getGameBoard().getHero(), nullptr);
        const std::vector<Node*> points = game().getDecorations("base_point");
        ASSERT_FALSE(points.empty());
        basePoint = hero().getPosition();
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Node* p) {
            return p->getPosition() == basePoint;
        })) << "it stands at a base point";
        EXPECT_TRUE(game().getHeroIcon()->isVisible());
        tap(game().getHeroIcon());
    };
    script[kAfterFlight + 3] = [&] {
        EXPECT_TRUE(game().isHeroTouchModeOn()) << "the icon's tap";
        EXPECT_TRUE(hero().getChildByName("ring")->isVisible()) << "the hero heard it was selected";
        // The frame drawn next is saved and compared with its golden at the end.
        captureNextFrame(selected);
    };
    script[kAfterFlight + 5] = [&] {
        sentTo = roadPointFromHero(150.0f);
        // A tap 150 to 300 points ahead along the road.
        tapAt(onScreen(sentTo));
    };
    script[kAfterFlight + 8] = [&] {
        EXPECT_EQ(state(hero()), "move");
        // Its home point is where it was sent, within 2 points.
        EXPECT_LT((hero().getHomePosition() - sentTo).length(), 2.0f) << "sent where the finger was";
        EXPECT_TRUE(game().isHeroTouchModeOn()) << "the next tap sends it again";
    };
    constexpr int kLast = kAfterFlight + 1400;
    // One step for each frame, with phases in order: wait for the hero to arrive, kill it, check
    // it while dead, then wait for it to stand again.
    for (int frame = kAfterFlight + 9; frame < kLast; ++frame) {
        script[frame] = [&, frame] {
            HeroIcon& icon = *game().getHeroIcon();
            if (arrived < 0) {
                // Arrival is the first frame the hero is back in "stop".
                if (state(hero()) == "stop") arrived = frame;
                return;
            }
            if (killed < 0) {
                // Killed on the frame after it arrives.
                hero().setHealth(0);
                killed = frame;
                return;
            }
            if (frame == killed + 30) {
                EXPECT_EQ(state(hero()), "death");
                EXPECT_FALSE(icon.isEnabled());
                // A dead hero's bar is drawn at half opacity, 128 of 255.
                EXPECT_EQ(icon.getBar()->getOpacity(), 128);
                tap(&icon);
            }
            // The tap is read three frames later, once the touch has gone through.
            if (frame == killed + 33) tapWhileDeadIgnored = !game().isHeroTouchModeOn();
            if (frame == killed + 300) {
                // 300 frames into a death of about 600, the refill bar must be between 30 and 60
                // percent.
                barFilling = icon.getBar()->getPercentage() > 30 && icon.getBar()->getPercentage() < 60;
                captureNextFrame(dead);
            }
            // The first frame after the check at 300 frames on which the icon takes taps again; it
            // must then be standing, with its bar fully opaque.
            if (standing < 0 && frame > killed + 300 && icon.isEnabled()) {
                standing = frame;
                EXPECT_EQ(state(hero()), "stop");
                EXPECT_EQ(icon.getBar()->getOpacity(), 255);
            }
        };
    }
    ASSERT_TRUE(play(kLast, script));
    ASSERT_GE(arrived, 0) << "it got there";
    ASSERT_GE(killed, 0);
    EXPECT_TRUE(tapWhileDeadIgnored) << "a dead hero's icon takes no tap";
    EXPECT_TRUE(barFilling) << "halfway through its death the bar is half full";
    ASSERT_GE(standing, 0) << "it stands again";
    // 600 frames, within 10, is the 10 s of death the message names.
    EXPECT_NEAR(standing - killed, 600, 10) << "after its 10 s of death";
    EXPECT_TRUE(frameMatches(selected, "level1_hero_selected"));
    EXPECT_TRUE(frameMatches(dead, "level1_hero_dead"));
}

// Taps in hero mode a player may mean otherwise: one far off every road
// cannot send the hero and says so with the cross, the mode kept for the
// next try; one on a build slot opens the slot's menu and leaves hero mode
// without sending the hero to the slot.
TEST_F(GameGSHeroTest, InHeroModeAnOffRoadTapShowsTheCrossAndASlotsTapIsTheSlots) {
    // The hero's home before the taps; neither tap may move it.
    Vec2 home;
    Vec2 offRoad;
    const TowerPlace* slot = nullptr;
    std::map<int, Step> script;
    script[kAfterFlight] = [&] { tap(game().getHeroIcon()); };
    script[kAfterFlight + 3] = [&] {
        ASSERT_TRUE(game().isHeroTouchModeOn());
        home = hero().getHomePosition();
        // Scans the screen in steps of 25 points through the same box clear of the HUD. A point
        // counts only when, in map space, it has no route within 150 points, no build slot and no
        // unit. The outer loop stops once a point is found, because offRoad is no longer the zero
        // vector.
        for (float x = 150; x < 900 && offRoad == Vec2(); x += 25) {
            for (float y = 150; y < 650; y += 25) {
                const Vec2 at = game().getMainLayer()->convertToNodeSpace(Vec2(x, y));
                if (game().getGameBoard().findNearestRoute(at, 150.0f).main.empty() &&
                    !game().getTowerPlaceAt(at) && !game().findUnitNear(at)) {
                    offRoad = Vec2(x, y);
                    break;
                }
            }
        }
        ASSERT_NE(offRoad, Vec2()) << "a spot on the screen far from every road";
        tapAt(offRoad);
    };
    script[kAfterFlight + 6] = [&] {
        // The number of markers drawn with each image: one cross and no plain touch mark.
        EXPECT_EQ(markersOf("images/gamescene/icon_x.png"), 1) << "the refused order's cross";
        EXPECT_EQ(markersOf("images/gamescene/empty_touch.png"), 0);
        EXPECT_EQ(hero().getHomePosition(), home);
        EXPECT_TRUE(game().isHeroTouchModeOn()) << "the mode stays for another try";
        // The first active build slot that shows clear of the HUD.
        for (const auto& place : game().getTowerPlaces()) {
            const Vec2 shown = onScreen(place.ptr());
            if (place->getActive() && shown.x > 150 && shown.x < 900 && shown.y > 150 && shown.y < 650) {
                slot = place.ptr();
                break;
            }
        }
        ASSERT_NE(slot, nullptr) << "an open build slot on the screen";
        tapAt(onScreen(slot));
    };
    script[kAfterFlight + 9] = [&] {
        EXPECT_EQ(game().getSelectedTowerPlace(), slot);
        EXPECT_FALSE(game().getBuildMenu()->isClosed()) << "the slot's menu opened";
        EXPECT_FALSE(game().isHeroTouchModeOn());
        EXPECT_EQ(hero().getHomePosition(), home) << "the slot's tap sent no hero";
        // The cross counted here is still the one from the refused tap; the slot's tap adds none.
        EXPECT_EQ(markersOf("images/gamescene/icon_x.png"), 1) << "and showed no cross of its own";
    };
    ASSERT_TRUE(play(kAfterFlight + 10, script));
}

TEST_F(GameGSHeroTest, ACreepTheHeroHeldWalksOnWhenTheHeroIsSentAway) {
    std::srand(5);
    IntrusivePtr<Unit> creep;
    int heldFrame = -1;
    bool stoodWhileHeld = false;
    bool letGo = false;
    bool walksOn = false;
    float x = 0.0f;
    float y = 0.0f;

    std::map<int, Step> script;
    script[kAfterFlight] = [&] {
        // A fast creep starts two lane points before the hero so that it walks into it.
        creep = creepTowardsHero();
        ASSERT_TRUE(creep);
        // Too tough to die in the fight.
        creep->setProperty("health", "100000");
    };
    constexpr int kLast = kAfterFlight + 900;
    for (int frame = kAfterFlight + 1; frame < kLast; ++frame) {
        // Each frame first checks whether the hero's held targets still include the creep; the
        // first frame they do marks the hold, and the later checks count from it.
        script[frame] = [&, frame] {
            if (!creep) return;
            const std::vector<IntrusivePtr<Unit>>& held = hero().getHeldTargets();
            const bool holds = std::find(held.begin(), held.end(), creep) != held.end();
            if (heldFrame < 0) {
                if (holds) heldFrame = frame;
                return;
            }
            // Half a second into the hold, by 30 frames, the creep must be standing; then the hero
            // icon is tapped for hero mode.
            if (frame == heldFrame + 30) {
                stoodWhileHeld = state(*creep) == "stop";
                tap(game().getHeroIcon());
            }
            // The hero is sent 250 to 400 points further along its road.
            if (frame == heldFrame + 33) tapAt(onScreen(roadPointFromHero(250.0f)));
            if (frame == heldFrame + 40) {
                // `holds` is read on this frame, seven frames after the order.
                letGo = !holds;
                x = creep->getPositionX();
                y = creep->getPositionY();
            }
            // The creep walks on when it is back in "move" and its position has changed in the ten
            // frames since the last check.
            if (frame == heldFrame + 50)
                walksOn =
                    state(*creep) == "move" && (x != creep->getPositionX() || y != creep->getPositionY());
        };
    }
    ASSERT_TRUE(play(kLast, script));
    ASSERT_GE(heldFrame, 0) << "the hero took the creep";
    EXPECT_TRUE(stoodWhileHeld);
    EXPECT_TRUE(letGo) << "sent far off, the hero let the creep go";
    EXPECT_TRUE(walksOn) << "and the creep walks on along its road";
}

TEST_F(GameGSHeroTest, TheHerosDeathDisarmsItsSkill) {
    // The player's upgrades: the hero's mines ready half a second after the flight.
    save().write("landmine_cooldown", 0.5f);
    const auto armed = [] { return game().isSkillTouchModeOn(GameGS::kSkillHero); };
    Vec2 road;
    std::size_t before = 0;
    bool armedAlive = false;
    // These start at the opposite of what the test expects, so a step that never runs fails the
    // test.
    bool armedDead = true;
    bool lookDead = true;
    std::size_t after = 0;
    bool buttonOn = true;
    constexpr int kArm = kAfterFlight + 60;
    std::map<int, Step> script = {
        {kArm,
         [&] {
             ASSERT_EQ(hero().getSkill(), "landmine");
             ASSERT_TRUE(game().getHeroSkillButton()->isEnabled()) << "cooled down";
             tap(game().getHeroSkillButton());
         }},
        {kArm + 3,
         [&] {
             armedAlive = armed();
             // The hero dies while its skill is armed.
             hero().setHealth(0);
         }},
        {kArm + 6,
         [&] {
             ASSERT_EQ(state(hero()), "death");
             armedDead = armed();
             // The overlay is what makes the button look armed.
             lookDead = game().getHeroSkillButton()->getOverlay()->isVisible();
             road = roadPointFromHero(150.0f);
             // A mine would be a new unit, so the count before the tap and the count after it must
             // be equal.
             before = game().getGameBoard().getUnits().size();
             tapAt(onScreen(road));
         }},
        {kArm + 9,
         [&] {
             after = game().getGameBoard().getUnits().size();
             buttonOn = game().getHeroSkillButton()->isEnabled();
         }},
    };
    ASSERT_TRUE(play(kArm + 10, script));
    EXPECT_TRUE(armedAlive) << "the button armed the skill";
    EXPECT_FALSE(armedDead) << "death left the skill mode";
    EXPECT_FALSE(lookDead) << "the button no longer looks armed";
    EXPECT_EQ(after, before) << "the tap by the road placed no mine";
    EXPECT_FALSE(buttonOn) << "the button stays off while the hero is dead";
}

TEST_F(GameGSHeroTest, TheSecondHerosSniperMarksACreepAndShootsIt) {
    // The save picks the second hero for this level.
    save().write("hero_current", 1);
    IntrusivePtr<Unit> creep;
    UnitSniper* sniper = nullptr;
    bool marked = false;
    bool shot = false;
    bool released = false;

    std::map<int, Step> script;
    // The sniper waits 12 s from the level's start, then searches.
    script[800] = [&] {
        Hero* hero = game().getGameBoard().getHero();
        ASSERT_NE(dynamic_cast<Hero2*>(hero), nullptr) << "\"hero_current\" 1 is the second hero";
        // The sniper is looked for among the hero's skills; if more than one matched, the last
        // would be kept.
        for (const auto& skill : hero->getSkills()) {
            if (auto* found = dynamic_cast<UnitSniper*>(skill.ptr())) sniper = found;
        }
        ASSERT_NE(sniper, nullptr);
        EXPECT_EQ(sniper->getTarget(), nullptr);
        creep = creepTowardsHero();
        ASSERT_TRUE(creep);
    };
    for (int frame = 801; frame < 1000; ++frame) {
        script[frame] = [&] {
            if (!sniper || !creep) return;
            // Marked means the sniper's target is the creep and its aim node hangs on the creep.
            if (!marked && sniper->getTarget() == creep.ptr()) {
                marked = sniper->getAimNode()->getParent() == creep.ptr();
                return;
            }
            // Shot is counted only after the mark, on the first frame the creep's health is 0 or
            // less.
            if (marked && !shot && creep->getHealth() <= 0) shot = true;
            // Released means the target is cleared and the aim node is off every parent.
            if (shot && !released && !sniper->getTarget())
                released = sniper->getAimNode()->getParent() == nullptr;
        };
    }
    ASSERT_TRUE(play(1000, script));
    EXPECT_TRUE(marked) << "the creep in reach marked";
    EXPECT_TRUE(shot) << "and shot";
    EXPECT_TRUE(released) << "the mark gone after the cooling down";
}

}  // namespace
}  // namespace engine
