// A land mine is a unit its file alone drives: made from a tower's file it
// plays the same steps as that tower.
#include "Classes/game/unit/LandMine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::Unit;
using engine::UnitLayer;
using engine::Vec2;

const std::vector<engine::TripleRoute> kRoad = {
    {UnitLayer::earth, {Vec2(100, 300), Vec2(900, 300)}, {}, {}},
};

class LandMineTest : public testsupport::BoardFixture {
protected:
    LandMineTest() { files.write("ini/units/target.xml", R"(<unit name="target" health="1000"/>)"); }

    // Each step's state of the shooter and health of the creep, over two
    // seconds, with the shooter made by `make` 80 points from the creep.
    template <class Make>
    std::vector<std::string> play(Make make) {
        makeBoard();
        board->setRoutes(kRoad);
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> shooter = make();
        const IntrusivePtr<Unit> creep = Unit::create("ini/units", "target.xml");
        testing::internal::GetCapturedStdout();
        shooter->setPosition(Vec2(400, 300));
        creep->setPosition(Vec2(480, 300));
        board->addUnit(shooter);
        board->addUnit(creep);
        std::vector<std::string> steps;
        for (int step = 0; step < 20; ++step) {
            board->update(0.1f);
            steps.push_back(shooter->current_state()->get_string_name() + " " + toStr(creep->getHealth()));
        }
        return steps;
    }
};

TEST_F(LandMineTest, AMineOfATowersFilePlaysAsThatTower) {
    writeTowers();
    const std::vector<std::string> tower = play([] { return Unit::create("ini/units", "gun1.xml"); });
    const std::vector<std::string> mine =
        play([] { return engine::LandMine::create("ini/units", "gun1.xml"); });
    EXPECT_EQ(mine, tower);
    EXPECT_NE(tower.back(), "sleep 1000.00") << "the tower fired";
}

}  // namespace
