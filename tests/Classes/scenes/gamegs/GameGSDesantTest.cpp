// The paratrooper strike as a player uses it on level 1: the strike button
// of the HUD, once it has cooled down, then a tap by the road ahead of a
// creep, both through the platform's touch events. The paratrooper lands,
// stops the next creep that comes and fights it; the look of the fight is
// kept as a golden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "Classes/game/UnitTypes.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/UnitDesant.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

class GameGSDesantTest : public testsupport::LevelScreen {
protected:
    // The sheets every level loads: the paratrooper's and its shots'.
    GameGSDesantTest() {
        const std::function<void()> launch = afterLaunch;
        afterLaunch = [launch] {
            launch();
            for (const char* sheet :
                 {"units/support", "effects/projectiles", "effects/splash", "effects/aura"}) {
                const std::string path = sheet;
                ImageManager::shared()->loadAtlas("images/" + path + ".plist",
                                                  path.substr(path.find('/') + 1));
            }
        };
    }

    // A point of the creep's way at least `ahead` points from it that shows
    // on the screen clear of the HUD; none when its way has none.
    static bool pointAhead(Unit& creep, float ahead, Vec2& point) {
        for (const Vec2& next : creep.getMover().getRoute()) {
            const Vec2 shown = onScreen(next);
            if ((next - creep.getPosition()).length() >= ahead && shown.x > 150 && shown.x < 900 &&
                shown.y > 150 && shown.y < 650) {
                point = next;
                return true;
            }
        }
        return false;
    }
};

TEST_F(GameGSDesantTest, TheStrikeButtonAndATapByTheRoadDropParatroopersThatHoldAndFightTheNextCreep) {
    std::srand(5);
    const std::string fight = files / "fight.png";
    IntrusivePtr<Unit> held;
    Vec2 drop;
    int dropFrame = -1;
    int heldFrame = -1;
    float healthWhenHeld = 0.0f;
    bool fought = false;
    int troopers = 0;

    std::map<int, Step> script;
    // The strike button is ready 25 s after the opening flight; then the
    // player starts the first wave.
    constexpr int kLast = kAfterFlight + 2700;
    for (int frame = kAfterFlight; frame < kLast; ++frame) {
        script[frame] = [&, frame] {
            if (!game().getDesantButton()->isEnabled() && dropFrame < 0) return;
            WaveGenerator* waves = WaveGenerator::shared();
            if (waves->getWaveNumber() == 0 && !waves->isRunning()) waves->resume();
            if (dropFrame < 0) {
                for (const IntrusivePtr<Unit>& unit : game().getGameBoard().getUnits()) {
                    if (unit->getUnitType() != static_cast<int>(UnitType::creep) ||
                        unit->getUnitLayer() != UnitLayer::earth || !pointAhead(*unit, 200.0f, drop))
                        continue;
                    tap(game().getDesantButton());
                    dropFrame = frame;
                    break;
                }
                return;
            }
            if (frame == dropFrame + 3) {
                ASSERT_TRUE(game().isSkillTouchModeOn(GameGS::kSkillDesant)) << "the button armed the strike";
                tapAt(onScreen(drop));
                return;
            }
            if (frame == dropFrame + 6) {
                for (const IntrusivePtr<Unit>& unit : game().getGameBoard().getUnits())
                    troopers += unit->getUnitType() == static_cast<int>(UnitType::desant);
                EXPECT_FALSE(game().isSkillTouchModeOn(GameGS::kSkillDesant)) << "dropped: back to the map";
            }
            if (heldFrame < 0) {
                for (const IntrusivePtr<Unit>& unit : game().getGameBoard().getUnits()) {
                    auto* trooper = dynamic_cast<UnitDesant*>(unit.ptr());
                    if (trooper && trooper->getUnitType() == static_cast<int>(UnitType::desant) &&
                        !trooper->getHeldTargets().empty()) {
                        held = trooper->getHeldTargets().front();
                        heldFrame = frame;
                        healthWhenHeld = held->getHealth();
                    }
                }
                return;
            }
            if (frame == heldFrame + 120) {
                EXPECT_EQ(held->current_state()->get_string_name(), "stop") << "held where it stands";
                fought = held->getHealth() < healthWhenHeld;
                captureNextFrame(fight);
            }
        };
    }
    ASSERT_TRUE(play(kLast, script));
    ASSERT_GE(dropFrame, 0) << "a walking creep came along a road on the screen once the button was ready";
    EXPECT_EQ(troopers, 1) << "the strike drops one paratrooper";
    ASSERT_GE(heldFrame, 0) << "a paratrooper took the creep";
    EXPECT_TRUE(fought) << "and fought it";
    EXPECT_TRUE(frameMatches(fight, "level1_paratroopers"));
}

}  // namespace
}  // namespace engine
