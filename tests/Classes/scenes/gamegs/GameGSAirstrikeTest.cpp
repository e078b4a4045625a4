// Level 1 as a player sees it: the air-strike button and a tap by the road
// bring the aeroplane over, three bombs land on the creeps there and the
// view shakes and settles; a cannon sets a creep burning and a frost tower
// freezes another, each pulsing in its effect's colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Airbomb.h"
#include "Classes/game/unit/Unit.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

class GameGSAirstrikeTest : public testsupport::LevelScreen {
protected:
    // The strike's button is ready a second after the opening flight: a
    // player would wait out its 40 s first.
    static constexpr int kReady = kAfterFlight + 70;

    GameGSAirstrikeTest() {
        mirrorAssets();
        replaceAsset("ini/skills.xml",
                     "<skills><airplane_colldown value=\"1\"/><distance_to_road value=\"60\"/></skills>");
        afterLaunch = [listen = afterLaunch] {
            listen();
            for (const char* sheet : {"projectiles", "explosion", "fire2"})
                ImageManager::shared()->loadAtlas(std::string("images/effects/") + sheet + ".plist", sheet);
            ImageManager::shared()->loadAtlas("images/units/support.plist", "support");
            for (const char* tower : {"cannon", "frost"})
                ImageManager::shared()->loadAtlas(std::string("images/towers/") + tower + ".plist", tower);
        };
    }

    static GameBoard& board() { return game().getGameBoard(); }

    // A fast creep on the first road's point `index`, walking on along it.
    static IntrusivePtr<Unit> creepOnRoad(std::size_t index) {
        const std::vector<Vec2>& road = board().getRoutes().at(0).main;
        return board().createCreep("creep_fast", std::vector<Vec2>(road.begin() + index + 1, road.end()),
                                   road.at(index));
    }

    static void tower(const std::string& name, const Vec2& at) {
        const IntrusivePtr<Unit> built = board().buildTower(name, 1, nullptr);
        built->setPosition(at);
        board().addUnit(built);
    }

    // The air strike on the objects layer, if one flies.
    static Airbomb* strikeInFlight() {
        for (Node* child : game().getObjectsLayer()->getChildren()) {
            if (auto* strike = dynamic_cast<Airbomb*>(child)) return strike;
        }
        return nullptr;
    }
};

TEST_F(GameGSAirstrikeTest, TheStrikeFliesOverBombsTheRoadAndShakesTheView) {
    std::srand(11);
    const std::string midFlight = files / "mid-flight.png";
    const std::string tinted = files / "tinted.png";
    std::vector<IntrusivePtr<Unit>> struck;
    IntrusivePtr<Unit> burning;
    IntrusivePtr<Unit> frozen;
    Vec2 target;
    bool flew = false;
    bool shook = false;
    std::vector<float> healthAtLanding;
    Vec2 settled(-1, -1);
    bool gone = false;
    const int tapFrame = kReady + 4;
    eachFrame = [&](int) {
        const GameGS* level = GameGS::getInstance();
        shook = shook || (level && level->getPosition() != Vec2());
    };
    ASSERT_TRUE(play(kReady + 260, {{kReady,
                                     [&] {
                                         // Three creeps by the road's bend, where the strike will fall,
                                         // held still so the bombs find them.
                                         const std::size_t bend = board().getRoutes().at(0).main.size() / 3;
                                         for (int i = 0; i < 3; ++i) {
                                             struck.push_back(creepOnRoad(bend));
                                             struck.back()->getMover().setDefaultVelocity(0);
                                         }
                                         target = struck.front()->getPosition();
                                         tap(game().getAirstrikeButton());
                                     }},
                                    {kReady + 2, [&] { tapAt(onScreen(target)); }},
                                    {tapFrame,
                                     [&] {
                                         ASSERT_NE(strikeInFlight(), nullptr)
                                             << "the tap by the road called the strike";
                                         EXPECT_FALSE(game().getAirstrikeButton()->isEnabled())
                                             << "its cooldown runs";
                                     }},
                                    {tapFrame + 60,
                                     [&] {
                                         flew = strikeInFlight() != nullptr;
                                         captureNextFrame(midFlight);
                                     }},
                                    {tapFrame + 130,
                                     [&] {
                                         for (const IntrusivePtr<Unit>& creep : struck)
                                             healthAtLanding.push_back(creep->getHealth());
                                         // Two towers by the road beyond and two creeps walking into
                                         // their reach.
                                         const std::vector<Vec2>& road = board().getRoutes().at(0).main;
                                         const std::size_t far = road.size() * 2 / 3;
                                         tower("cannon", road.at(far) + Vec2(-60, 70));
                                         tower("frost", road.at(far) + Vec2(60, -70));
                                         burning = creepOnRoad(far - 2);
                                         frozen = creepOnRoad(far - 1);
                                     }},
                                    {kReady + 250, [&] {
                                         settled = game().getPosition();
                                         gone = strikeInFlight() == nullptr;
                                         captureNextFrame(tinted);
                                     }}}));
    EXPECT_TRUE(flew);
    EXPECT_TRUE(shook) << "the landings shake the level's view";
    ASSERT_EQ(healthAtLanding.size(), 3u);
    for (const float health : healthAtLanding)
        EXPECT_LT(health, 60.0f) << "the bombs hit the creeps round the target";
    EXPECT_NEAR(settled.x, 0, 1e-3) << "the view settles where it was";
    EXPECT_NEAR(settled.y, 0, 1e-3);
    EXPECT_TRUE(gone) << "the strike removed itself when its flight ended";
    EXPECT_TRUE(frameMatches(midFlight, "level1_airstrike"));
    EXPECT_TRUE(frameMatches(tinted, "level1_tinted"));
}

}  // namespace
}  // namespace engine
