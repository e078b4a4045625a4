// The air strike on the virtual clock: its bomb points, the landings timed
// by its file's actions wherever its node stands, the shake of the level
// view and its own removal.
#include "Classes/game/unit/Airbomb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::Airbomb;
using engine::Node;
using engine::Unit;
using engine::UnitLayer;
using engine::Vec2;

// One straight earth road along y = 300, from x = 0 to 1000; every strike below aims at (500,
// 300), which lies on it.
const std::vector<engine::TripleRoute> kRoad = {
    {UnitLayer::earth, {Vec2(0, 300), Vec2(1000, 300)}, {}, {}},
};

// A strike whose bombs land 1.2, 1.4 and 1.6 s after the call, hitting only
// what stands on the bomb point, and which ends after 2 s; "mark" stands at
// bomb point 1 by the macros. `skip` leaves one action out.
std::string strikeFile(const std::string& skip = "") {
    // Each kept action becomes a DelayTime element, and its seconds set how long after the call
    // that bomb lands or the strike ends.
    std::string actions;
    const std::pair<const char*, const char*> all[] = {
        {"1_bomb_move", "1.2"}, {"2_bomb_move", "1.4"}, {"3_bomb_move", "1.6"}, {"3_place", "2"}};
    for (const auto& [name, seconds] : all) {
        // With the default empty `skip` no name matches, so all four actions are written; skipping
        // "2_bomb_move" leaves three.
        if (skip != name)
            actions += std::string("<action name=\"") + name + "\" value=\"DelayTime[" + seconds + "]\"/>";
    }
    // Radius 1 lets the damage of 10 reach only a unit standing on the bomb point. The child
    // "mark" takes its position from the macros for bomb point 1, and the "run" event hides it, so
    // the tests can see both that the macros held the points and that the run list ran.
    return "<unit name=\"airplane_earth\" unittype=\"tower\" radius=\"1\" allowtargets=\"earth\">"
           "<effects><positive damage=\"10\"/></effects>"
           "<children><node type=\"node\" name=\"mark\" "
           "pos=\"##airplane_bomb_posx1##x##airplane_bomb_posy1##\"/></children>"
           "<actions>" +
           actions +
           "</actions><events><event name=\"run\">"
           "<setproperty target=\"mark\" property=\"visible\" value=\"no\"/></event></events></unit>";
}

// Builds a board with the road, a target unit file and a running view, then creates strikes and
// targets on it and drives time through the director's action manager.
class AirbombTest : public testsupport::BoardFixture {
protected:
    AirbombTest() {
        // Each hit of 10 takes a target from 1000 to 990, which the tests check exactly.
        files.write("ini/units/target.xml", R"(<unit name="target" health="1000"/>)");
        makeBoard();
        board->setRoutes(kRoad);
        // The strike's actions run only on a running view.
        host->view = Node::create();
        host->objects = Node::create();
        host->view->addChild(host->objects.ptr());
        // The view's onEnter here is matched by onExit in the destructor.
        host->view->onEnter();
        // Seeds the C random generator, so each run of a test draws the same sequence.
        std::srand(7);
    }
    // Stops the view and drops its children, so strikes still hanging under `objects` do not
    // outlive the test's view.
    ~AirbombTest() override {
        host->view->onExit();
        host->view->removeAllChildren();
    }

    // Stdout is captured around the load so a test can search the strike's log; a unit that is not
    // an Airbomb gives a null pointer through dynamic_cast, which the tests' ASSERT_TRUE catches.
    IntrusivePtr<Airbomb> strike(const Vec2& target, std::string* log = nullptr) {
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> made = board->createAirbomb(target);
        const std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        return IntrusivePtr<Airbomb>(dynamic_cast<Airbomb*>(made.ptr()));
    }

    // The target's load output is captured and thrown away; the unit is placed before it joins the
    // board.
    IntrusivePtr<Unit> target(const Vec2& at) {
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = Unit::create("ini/units", "target.xml");
        testing::internal::GetCapturedStdout();
        unit->setPosition(at);
        board->addUnit(unit);
        return unit;
    }

    // Ticks the action manager in steps of 0.05 s. The 1e-4 slack keeps float build-up in `t` from
    // adding a tick: step(0.15f) runs 3 ticks and step(1.15f) runs 23.
    static void step(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            engine::Director::getInstance()->getActionManager()->update(0.05f);
    }
};

// Two strikes at one target: each bomb point lies within 50 of the target on both axes, and the
// first points of the two strikes differ.
TEST_F(AirbombTest, ItsBombPointsLieWithinFiftyPointsOfTheTargetAndDifferEachTime) {
    files.write("ini/units/airplane_earth.xml", strikeFile());
    const Vec2 at(500, 300);
    const IntrusivePtr<Airbomb> first = strike(at);
    const IntrusivePtr<Airbomb> second = strike(at);
    ASSERT_TRUE(first && second);
    for (const Airbomb* bomb : {first.ptr(), second.ptr()}) {
        EXPECT_EQ(bomb->getTargetPoint(), at);
        for (const Vec2& point : bomb->getBombPoints()) {
            EXPECT_LE(std::fabs(point.x - at.x), 50.0f);
            EXPECT_LE(std::fabs(point.y - at.y), 50.0f);
        }
    }
    EXPECT_NE(first->getBombPoints()[0], second->getBombPoints()[0]);
    // The strike's node stays at the origin; only its children are moved to the bomb points.
    EXPECT_EQ(first->getPosition(), Vec2()) << "its file places what it shows; the node stays";
    const Node* mark = first->getChildByName("mark");
    ASSERT_TRUE(mark);
    EXPECT_NEAR(mark->getPositionX(), first->getBombPoints()[0].x, 0.006);
    EXPECT_NEAR(mark->getPositionY(), first->getBombPoints()[0].y, 0.006);
    EXPECT_FALSE(mark->isVisible()) << "its \"run\" list ran";
    // Once the strike exists, the point macros no longer expand: apply_macros returns only the
    // names, with the ## marks stripped.
    EXPECT_EQ(engine::xmlLoader::apply_macros("##airplane_bomb_posx1##|##airplane_bomb_posy3##"),
              "airplane_bomb_posx1|airplane_bomb_posy3")
        << "another file loaded later does not see the points";
    EXPECT_TRUE(board->getUnits().empty()) << "it stays off the board's units";
}

// 23 ticks of step(1.15f) give 22 × 0.05 = 1.1 s, short of the 1.2 s of bomb 1. The next 3 ticks
// bring it to 1.25 s, the 8 after that to 1.65 s past bomb 3, and 8 more to 2.05 s past "3_place".
TEST_F(AirbombTest, EachBombLandsAsLongAfterTheCallAsItsActionLastsWhereverTheNodeIs) {
    files.write("ini/units/airplane_earth.xml", strikeFile());
    const IntrusivePtr<Airbomb> bomb = strike(Vec2(500, 300));
    ASSERT_TRUE(bomb);
    const auto points = bomb->getBombPoints();
    const IntrusivePtr<Unit> first = target(points[0]);
    const IntrusivePtr<Unit> third = target(points[2]);
    // The node is moved far off and given a z order, to show that the bombs land on their points
    // wherever the node stands and that the node gets both back.
    bomb->setPosition(Vec2(2000, 2000));
    bomb->setLocalZOrder(7);

    // The first tick of a new action counts no time: 1.15 s of steps is
    // 1.1 s of the strike's.
    step(1.15f);
    EXPECT_EQ(first->getHealth(), 1000.0f) << "not yet";
    step(0.15f);
    EXPECT_EQ(first->getHealth(), 990.0f) << "bomb 1 at its point, 1.2 s after the call";
    EXPECT_EQ(third->getHealth(), 1000.0f);
    EXPECT_EQ(bomb->getPosition(), Vec2(2000, 2000)) << "the node is back where it stood";
    EXPECT_EQ(bomb->getLocalZOrder(), 7);
    step(0.4f);
    EXPECT_EQ(third->getHealth(), 990.0f) << "bomb 3 at 1.6 s";
    // Until "3_place" ends, the strike stays under the host's `objects` node.
    EXPECT_EQ(bomb->getParent(), host->objects.ptr());
    step(0.4f);
    EXPECT_EQ(bomb->getParent(), nullptr) << "gone after \"3_place\"";
}

// The view starts at (10, 20). Its first counted tick lifts it to y 22, the next drops it to 18,
// and after a second shake and 0.7 s it stands at 16. One more 0.1 s returns it to exactly (10,
// 20).
TEST_F(AirbombTest, TheViewShakesAndSettlesWhereItWasOverlappingShakesAddUp) {
    files.write("ini/units/airplane_earth.xml", strikeFile());
    const IntrusivePtr<Airbomb> bomb = strike(Vec2(500, 300));
    ASSERT_TRUE(bomb);
    Node& view = *host->view;
    view.setPosition(Vec2(10, 20));
    bomb->shakeScene();
    // The first tick of a new action counts no time.
    step(0.1f);
    EXPECT_NEAR(view.getPositionY(), 22, 1e-4);
    step(0.05f);
    // One tick later the view swings to 2 below where it stood.
    EXPECT_NEAR(view.getPositionY(), 18, 1e-4);
    bomb->shakeScene();
    // Fourteen ticks: long enough for the first shake to finish while the second one still runs.
    step(0.7f);
    EXPECT_NEAR(view.getPositionY(), 16, 1e-4) << "the first shake is over; the second stands 4 down";
    step(0.1f);
    EXPECT_NEAR(view.getPositionX(), 10, 1e-4);
    EXPECT_NEAR(view.getPositionY(), 20, 1e-4);
}

// The log line names both the file and the missing action. Bomb 2 then needs no elapsed time to
// land, and its point macros are cleared like the others.
TEST_F(AirbombTest, AMissingActionIsLoggedAndCountsAsNoDelay) {
    files.write("ini/units/airplane_earth.xml", strikeFile("2_bomb_move"));
    std::string log;
    const IntrusivePtr<Airbomb> bomb = strike(Vec2(500, 300), &log);
    ASSERT_TRUE(bomb);
    EXPECT_NE(log.find("air strike [ini/units/airplane_earth.xml]: no timed action [2_bomb_move]"),
              std::string::npos)
        << log;
    const IntrusivePtr<Unit> second = target(bomb->getBombPoints()[1]);
    // Two ticks, of which only the second counts time, are enough for bomb 2 to land.
    step(0.1f);
    EXPECT_EQ(second->getHealth(), 990.0f) << "bomb 2 lands at once";
    EXPECT_EQ(engine::xmlLoader::apply_macros("##airplane_bomb_posx2##"), "airplane_bomb_posx2");
}

}  // namespace
