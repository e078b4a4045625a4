// The draw calls of a full battle frame on the biggest level, counted on the
// real renderer: every slot holds a top-level tower, the waves keep coming
// and the towers shoot into them, the HUD shows.
#include <gtest/gtest.h>

#include <vector>

#include "tests/Classes/scenes/gamegs/BattleFrame.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

class BattleFrameTest : public testsupport::LevelScreen {
protected:
    BattleFrameTest() { startLevelIndex = battleframe::kBiggestLevel; }
};

// The health bars' square shares the creeps' sheet and the HUD's pictures
// one page: showing the bars of every hurt creep costs no draw call.
TEST_F(BattleFrameTest, AFullBattleFrameStaysWithinItsDrawCalls) {
    int places = 0;
    int built = 0;
    int creeps = 0;
    int bars = 0;
    battleframe::DrawCalls calls;
    battleframe::DrawCalls withoutBars;
    battleframe::SteadyWaves waves;
    constexpr int kMeasured = kAfterFlight + battleframe::kSteadyFrames;
    eachFrame = [&](int frame) {
        if (frame == kAfterFlight) {
            places = static_cast<int>(game().getTowerPlaces().size());
            built = battleframe::buildEverySlot(game());
        }
        if (frame > kAfterFlight) waves.step(game());
        if (frame != kMeasured) return;
        creeps = battleframe::creepsOnBoard(game());
        Scene* scene = Director::getInstance()->getRunningScene();
        calls = battleframe::countDrawCalls(scene, game());
        std::vector<Node*> shown;
        for (const auto& unit : game().getGameBoard().getUnits()) {
            Node* bar = unit->getChildByName("health_indicator");
            if (bar && bar->isVisible()) shown.push_back(bar);
        }
        bars = static_cast<int>(shown.size());
        for (Node* bar : shown)
            bar->setVisible(false);
        withoutBars = battleframe::countDrawCalls(scene, game());
        for (Node* bar : shown)
            bar->setVisible(true);
    };
    ASSERT_TRUE(play(kMeasured + 1));
    EXPECT_EQ(places, 10);
    EXPECT_EQ(built, places) << "every slot holds a top-level tower";
    EXPECT_GE(creeps, battleframe::SteadyWaves::kCreepsOnMap) << "the waves walk into the towers";
    EXPECT_GE(bars, battleframe::SteadyWaves::kCreepsOnMap) << "every creep is hurt";
    EXPECT_EQ(calls.map, 1);
    EXPECT_EQ(calls.objects, withoutBars.objects) << "the bars draw in the creeps' batches";
    EXPECT_LE(calls.total(), battleframe::kDrawCallCeiling)
        << "map " << calls.map << ", objects " << calls.objects << ", HUD " << calls.hud;
}

}  // namespace
}  // namespace engine
