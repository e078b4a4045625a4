// Paratroopers on a board: whom they take (near themselves and near home),
// how they walk up to the first enemy they hold and fight it, that the held
// stand still and walk on once let go however the paratrooper lets them go,
// how they walk home, and that nothing is left holding anything once the
// level goes.
#include "Classes/game/unit/UnitDesant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::Unit;
using engine::UnitDesant;
using engine::UnitLayer;
using engine::Vec2;
using Units = std::vector<IntrusivePtr<Unit>>;

// An earth road along y = 300 from x = 100 to x = 900.
const std::vector<engine::TripleRoute> kRoad = {
    {UnitLayer::earth, {Vec2(100, 300), Vec2(900, 300)}, {}, {}},
};

// The name of the unit's current machine state, so the tests can compare it with the state names
// written in the unit files, such as "sleep", "move", "stop" and "readyfire".
std::string state(const Unit& unit) {
    return unit.current_state()->get_string_name();
}

// Each test gets three unit files, a board with one earth road, and lives set above zero.
// "trooper" and "pair" share one body and differ only in maxtargets, 1 against 2. "walker" is a
// creep that can only sleep, move, stop and die.
class UnitDesantTest : public testsupport::BoardFixture {
protected:
    UnitDesantTest() {
        // Fights at arm's length: sees a target, fires once a second.
        const std::string trooper = R"(unittype="desant" radius="200" velocity="100" health="50">
            <effects><positive damage="5"/></effects>
            <machine_unit start_state="sleep"><transitions>
                <sleep seetarget="readyfire"/><sleep move="move"/><stop seetarget="readyfire"/>
                <stop move="move"/><move stop="stop"/><readyfire notarget="stop"/><readyfire move="move"/>
                <readyfire charge="charging"/><charging ready="readyfire"/><charging move="move"/>
                <sleep die="death"/><stop die="death"/><move die="death"/><readyfire die="death"/>
                <charging die="death"/></transitions>
                <params><state_readyfire delay="0" charge_volume="1"/><state_charging duration="1"/>
                <state_death duration="0.5"/></params>
            </machine_unit></unit>)";
        // The attribute text opens the unit tag and leaves it unclosed. The shared body then
        // supplies the remaining attributes and the closing of the tag, so both files differ only
        // in name and maxtargets.
        files.write("ini/units/trooper.xml", R"(<unit name="trooper" maxtargets="1" )" + trooper);
        files.write("ini/units/pair.xml", R"(<unit name="pair" maxtargets="2" )" + trooper);
        // Health 1000 keeps the creep alive through a few seconds of 5-point hits. A health below
        // 1000 then shows that a fight took place.
        files.write("ini/units/walker.xml", R"(<unit name="walker" health="1000" velocity="50">
            <machine_unit start_state="sleep"><transitions><sleep move="move"/><move stop="stop"/>
            <stop move="move"/><move die="death"/><stop die="death"/><death stop="stop"/></transitions>
            </machine_unit></unit>)");
        makeBoard();
        // The road must be set before any creep is created, because every walker route lies along
        // it at y = 300.
        board->setRoutes(kRoad);
        // Lives left and creeps on the map: the level goes on.
        engine::ScoreCounter::shared()->set(engine::ScoreCounter::kLives, 10, false);
    }

    // A paratrooper of the file dropped at the point for 100 s.
    IntrusivePtr<UnitDesant> drop(const std::string& file, const Vec2& at) {
        // Capturing and discarding stdout drops what the board logs while it loads the unit file.
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = board->createDesant(file, at, 100);
        testing::internal::GetCapturedStdout();
        // The cast gives null if the board built something other than a paratrooper. EXPECT_TRUE
        // reports that, and the null pointer is still returned.
        IntrusivePtr<UnitDesant> trooper(dynamic_cast<UnitDesant*>(unit.ptr()));
        EXPECT_TRUE(trooper) << file;
        return trooper;
    }

    // A creep walking right along the road from x.
    IntrusivePtr<Unit> walker(float x) {
        testing::internal::CaptureStdout();
        // The route runs from x to the road's end at 900, so a free creep's x only grows. The
        // tests rely on this when they check "walking on".
        IntrusivePtr<Unit> creep = board->createCreep("walker", {Vec2(x, 300), Vec2(900, 300)}, Vec2(x, 300));
        testing::internal::GetCapturedStdout();
        return creep;
    }

    static Units targetsOf(const Unit& unit) {
        Units targets;
        // getTargets fills an out-parameter. Wrapping it lets the tests compare the result
        // directly with a Units list.
        unit.getTargets(targets);
        return targets;
    }
};

TEST_F(UnitDesantTest, ItWalksUpToAHeldCreepAndFightsItWhileTheCreepStands) {
    const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
    EXPECT_EQ(trooper->getHomePosition(), Vec2(500, 300));
    const IntrusivePtr<Unit> creep = walker(400);

    // One frame is enough for the creep 100 points away, well inside radius 200, to be taken.
    board->update(0.1f);
    EXPECT_EQ(trooper->getHeldTargets(), Units{creep});
    EXPECT_EQ(state(*creep), "stop") << "held, it halts where it is";
    EXPECT_EQ(state(*trooper), "move");
    ASSERT_FALSE(trooper->getMover().getRoute().empty());
    // With the creep at 400, the walk ends at 459. That is 59 points from the creep, one inside
    // the 60 at which the trooper fights in place (see WhereItGoesForAHeldCreep), and on the side
    // facing the trooper at 500.
    EXPECT_EQ(trooper->getMover().getRoute().back(), Vec2(creep->getPositionX() + 59, 300))
        << "one point inside arm's length, on its own side, at the creep's height";

    const float creepX = creep->getPositionX();
    // Thirty frames of 0.1 s give 3 s: enough to reach the creep and fire a few times at one shot
    // per second.
    for (int frame = 0; frame < 30; ++frame)
        board->update(0.1f);
    EXPECT_EQ(creep->getPositionX(), creepX) << "it stands while held";
    EXPECT_EQ(targetsOf(*trooper), Units{creep});
    EXPECT_LT(creep->getHealth(), 1000.0f) << "fought";
    // 60 is the arm's length checked elsewhere. The trooper must end within it and not beside its
    // home.
    EXPECT_LE((trooper->getPosition() - creep->getPosition()).length(), 60.0f) << "within arm's length";
}

TEST_F(UnitDesantTest, HeldCreepsWalkOnHoweverTheParatrooperGoes) {
    // Both ways of losing the paratrooper run the same scenario. makeBoard inside the loop gives
    // each pass a fresh board.
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "its lifetime over");
        makeBoard();
        board->setRoutes(kRoad);
        const IntrusivePtr<UnitDesant> trooper = drop("pair", Vec2(500, 300));
        const IntrusivePtr<Unit> first = walker(450);
        const IntrusivePtr<Unit> second = walker(440);
        // Two frames are needed here before both creeps show up as held.
        board->update(0.1f);
        board->update(0.1f);
        // The creeps at 450 and 440 are 50 and 60 points from the trooper. Both are within reach
        // and within maxtargets 2, and they are held in the order they were created.
        ASSERT_EQ(trooper->getHeldTargets(), (Units{first, second}));
        EXPECT_EQ(targetsOf(*trooper), Units{first}) << "only the first is fought";
        EXPECT_EQ(state(*second), "stop") << "the second is held standing";

        if (killed) {
            trooper->setHealth(0);
        } else {
            // Running skills for 100 s uses up the 100 s lifetime that drop passes to
            // createDesant.
            board->updateSkills(100);
        }
        // The release shows only after one more board frame.
        board->update(0.1f);
        EXPECT_TRUE(trooper->getHeldTargets().empty());
        for (const IntrusivePtr<Unit>& creep : {first, second}) {
            EXPECT_EQ(state(*creep), "move");
            EXPECT_TRUE(targetsOf(*creep).empty());
        }
        // The position is read after the release, so the following frame must move the creep right
        // along its route.
        const float x = first->getPositionX();
        board->update(0.1f);
        EXPECT_GT(first->getPositionX(), x) << "walking on";
    }
}

TEST_F(UnitDesantTest, ACreepLetGoAliveWalksOnWhileTheOneStillHeldStands) {
    // The paratrooper stands at 500; moving its home leaves one creep out
    // of its reach, as a hero sent away mid-fight does.
    const struct {
        const char* name;
        const char* file;
        float dropped;
        // The x at which the creep that should be let go is created.
        float kept;
        // The new home. Only its distance to each creep decides which one is released.
        Vec2 home;
    } cases[] = {
        {"of two held, the one out of reach goes", "pair", 550, 540, Vec2(345, 300)},
        {"the fought one goes as another takes its place", "trooper", 550, 450, Vec2(300, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard();
        board->setRoutes(kRoad);
        const IntrusivePtr<UnitDesant> trooper = drop(c.file, Vec2(500, 300));
        const IntrusivePtr<Unit> dropped = walker(c.dropped);
        const IntrusivePtr<Unit> kept = walker(c.kept);
        board->update(0.1f);
        board->update(0.1f);
        // The creep created first is the first held in both cases.
        ASSERT_EQ(trooper->getHeldTargets().front(), dropped);
        ASSERT_EQ(state(*dropped), "stop");

        // In the first case, home 345 is 205 from x 550 but 195 from x 540, straddling the radius
        // of 200. In the second, home 300 is 250 from 550 and 150 from 450.
        trooper->setHomePosition(c.home);
        board->update(0.1f);
        EXPECT_EQ(trooper->getHeldTargets(), Units{kept});
        EXPECT_EQ(state(*kept), "stop") << "still held";
        EXPECT_EQ(state(*dropped), "move") << "let go, it walks on";
        EXPECT_TRUE(targetsOf(*dropped).empty());
        const float droppedX = dropped->getPositionX();
        const float keptX = kept->getPositionX();
        for (int frame = 0; frame < 5; ++frame)
            board->update(0.1f);
        EXPECT_GT(dropped->getPositionX(), droppedX) << "along its route";
        // The creep still held must not move at all over the five frames.
        EXPECT_EQ(kept->getPositionX(), keptX);
    }
}

TEST_F(UnitDesantTest, WithOneHandItTakesTheNextCreepTheFrameAfterTheFirstDies) {
    const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
    const IntrusivePtr<Unit> first = walker(460);
    // The creep at 420 is 80 points from the trooper, inside its reach. With maxtargets 1 it stays
    // free while the first is held.
    const IntrusivePtr<Unit> second = walker(420);
    board->update(0.1f);
    EXPECT_EQ(trooper->getHeldTargets(), Units{first});
    EXPECT_EQ(state(*second), "move") << "not held";
    first->setHealth(0);
    // One frame after the first dies, the free hand takes the next creep.
    board->update(0.1f);
    EXPECT_EQ(trooper->getHeldTargets(), Units{second}) << "the next frame";
    EXPECT_EQ(state(*second), "stop");
}

TEST_F(UnitDesantTest, WhereItGoesForAHeldCreep) {
    const struct {
        const char* name;
        Vec2 creep;
        bool walks;
        Vec2 to;
    } cases[] = {
        {"100 to the left", Vec2(400, 310), true, Vec2(459, 310)},
        {"100 to the right", Vec2(600, 290), true, Vec2(541, 290)},
        {"exactly 60 away fights in place", Vec2(440, 300), false, Vec2()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard();
        board->setRoutes(kRoad);
        const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
        const IntrusivePtr<Unit> creep = walker(c.creep.x);
        // The creep is moved off the road's height so the expected end point shows it takes the
        // creep's y.
        creep->setPosition(c.creep);
        // capture_targets is called directly, without a board frame, so the walk or fight starts
        // from this call alone.
        trooper->capture_targets({creep});
        // A creep exactly 60 away counts as within arm's length. The trooper stays asleep and
        // takes it as its target at once.
        EXPECT_EQ(state(*trooper), c.walks ? "move" : "sleep");
        if (c.walks) {
            EXPECT_EQ(trooper->getMover().getRoute().back(), c.to);
            // While walking up, the creep is held but not yet a target.
            EXPECT_TRUE(targetsOf(*trooper).empty()) << "its targets stay as they were";
        } else {
            EXPECT_EQ(targetsOf(*trooper), Units{creep});
        }
    }
}

TEST_F(UnitDesantTest, WithNoEnemyItGoesHomeFromTenPointsAway) {
    for (const float away : {9.0f, 10.0f}) {
        SCOPED_TRACE(away);
        makeBoard();
        board->setRoutes(kRoad);
        const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
        trooper->setPosition(Vec2(500 + away, 300));
        // With an empty list the trooper stays asleep 9 points from home. At 10 points it walks
        // back.
        trooper->capture_targets({});
        EXPECT_EQ(state(*trooper), away < 10 ? "sleep" : "move");
        if (away >= 10) {
            EXPECT_EQ(trooper->getMover().getRoute().back(), Vec2(500, 300));
        }
    }
}

TEST_F(UnitDesantTest, ItTakesOnlyTargetsNearItselfAndNearHome) {
    const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
    const IntrusivePtr<Unit> creep = walker(100);
    const struct {
        const char* name;
        Vec2 trooper;
        Vec2 creep;
        bool valid;
    } cases[] = {
        {"near both", Vec2(500, 300), Vec2(650, 300), true},
        {"near it, far from home", Vec2(300, 300), Vec2(150, 300), false},
        {"near home, far from it", Vec2(800, 300), Vec2(550, 300), false},
        {"within both ellipses", Vec2(450, 300), Vec2(600, 340), true},
        {"below home, outside its ellipse", Vec2(500, 300), Vec2(500, 410), false},
    };
    for (const auto& c : cases) {
        trooper->setPosition(c.trooper);
        creep->setPosition(c.creep);
        EXPECT_EQ(board->isValidTarget(creep.ptr(), trooper.ptr()), c.valid) << c.name;
    }
}

TEST_F(UnitDesantTest, WhileFiringItsNodeStaysWhereItIs) {
    const IntrusivePtr<UnitDesant> trooper = drop("trooper", Vec2(500, 300));
    const IntrusivePtr<Unit> creep = walker(470);
    // Asleep, a rotate callback moves the node to the mover's point.
    trooper->on_rotate(Vec2(520, 300), Vec2());
    EXPECT_EQ(trooper->getPosition(), Vec2(520, 300)) << "asleep it follows its mover";
    trooper->setPosition(Vec2(500, 300));
    // The creep is 30 away, within arm's length, so update(0) puts the trooper in readyfire
    // without walking.
    trooper->capture_targets({creep});
    trooper->update(0);
    ASSERT_EQ(state(*trooper), "readyfire");
    // While firing, the same callback leaves the node in place.
    trooper->on_rotate(Vec2(520, 300), Vec2());
    EXPECT_EQ(trooper->getPosition(), Vec2(500, 300));
}

TEST_F(UnitDesantTest, ALevelEndedMidFightLeavesNothingHeld) {
    const IntrusivePtr<UnitDesant> trooper = drop("pair", Vec2(500, 300));
    const IntrusivePtr<Unit> creep = walker(450);
    board->update(0.1f);
    board->update(0.1f);
    ASSERT_EQ(trooper->getHeldTargets(), Units{creep});
    ASSERT_EQ(targetsOf(*trooper), Units{creep});
    // The board and host are reset after finishGame, so any references they kept are dropped.
    board->finishGame();
    host.reset();
    board.reset();
    EXPECT_TRUE(trooper->getHeldTargets().empty());
    // A count of 1 means nothing but the test's pointer keeps either unit after the level goes.
    EXPECT_EQ(trooper->getReferenceCount(), 1u) << "held by the test alone";
    EXPECT_EQ(creep->getReferenceCount(), 1u);
}

}  // namespace
