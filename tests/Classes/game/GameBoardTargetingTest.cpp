// The board's targeting: which units a shooter may take (alive, not
// entering, inside the board, of a kind and layer it may attack, within its
// elliptical reach), how a shooter keeps its targets and takes new ones in
// board order, and the reach queries of skills.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::MachineUnit;
using engine::Unit;
using engine::Vec2;
using Units = std::vector<IntrusivePtr<Unit>>;

// Fixture for the targeting tests: one unit file for each kind and layer the targeting rules tell
// apart, and a board with an earth and a sky route along y 400.
class GameBoardTargetingTest : public testsupport::BoardFixture {
protected:
    // The unit files differ only in the attributes the rules read: layer, unit type, radius and
    // maxtargets. Health 100 keeps every creep alive until a test lowers it.
    void SetUp() override {
        files.write("ini/units/creep.xml", R"(<unit health="100"/>)");
        files.write("ini/units/flyer.xml", R"(<unit health="100" unitlayer="sky"/>)");
        files.write("ini/units/hero.xml", R"(<unit health="100" unittype="hero"/>)");
        files.write("ini/units/desant.xml", R"(<unit health="100" unittype="desant"/>)");
        files.write("ini/units/blob.xml", R"(<unit health="100" unittype="other" radius="100"/>)");
        // tower() extends this template, so every tower has reach 100 and one target slot unless
        // its own attributes override them.
        files.write("ini/units/tower.xml", R"(<unit unittype="tower" radius="100" maxtargets="1"/>)");
        makeBoard();
        engine::TripleRoute earth;
        earth.main = {Vec2(0, 400), Vec2(1000, 400)};
        engine::TripleRoute sky = earth;
        sky.type = engine::UnitLayer::sky;
        // The sky route copies the earth route's points, so flyers can be created on a route of
        // their own layer. Without it, creating a sky creep would die, as the lane test in
        // GameBoardTest shows for a sea creep.
        board->setRoutes({earth, sky});
    }

    // A new board whose one road runs along y 400, searching targets with the
    // plain scan or through the grid.
    void freshBoardWithOneRoad(bool plainScan) {
        // makeBoard drops the old host and board, so the units of an earlier pass are gone.
        makeBoard();
        engine::TripleRoute road;
        road.main = {Vec2(0, 400), Vec2(1000, 400)};
        board->setRoutes({road});
        // The tests run each scan mode and expect the same targets from both.
        board->setPlainTargetScan(plainScan);
    }
    // A unit of that file on the board, standing at `at`.
    IntrusivePtr<Unit> place(const std::string& file, const Vec2& at, const std::string& name = "") {
        // Creating a creep prints to stdout; the output is captured and dropped.
        testing::internal::CaptureStdout();
        // Route 0's main lane only gives the unit its layer's start; the position is overwritten
        // just below.
        IntrusivePtr<Unit> unit = board->createCreepOnRoute(file, engine::RouteSubType::main, 0);
        testing::internal::GetCapturedStdout();
        // Names default to the file so failure messages and the names check in the last test tell
        // units apart.
        unit->setName(name.empty() ? file : name);
        unit->setPosition(at);
        return unit;
    }
    // A tower of the template with these attributes on top.
    IntrusivePtr<Unit> tower(const Vec2& at, const std::string& attributes = "") {
        // Each tower gets its own numbered file (the second call writes tower_2.xml), so one
        // tower's attributes never leak into another's. Attributes given here override the
        // template's; the radius="2000" towers below rely on that.
        files.write("ini/units/tower_" + std::to_string(++towers) + ".xml",
                    R"(<unit template="ini/units/tower.xml" )" + attributes + "/>");
        return place("tower_" + std::to_string(towers), at);
    }

    // Copies the shooter's held targets into a vector so EXPECT_EQ can compare them as a whole.
    static Units targetsOf(const IntrusivePtr<Unit>& unit) {
        Units out;
        unit->getTargets(out);
        return out;
    }

    // Numbers the tower files; it starts at 0 in each test's fixture.
    int towers = 0;
};

// The shooter at x 500 has reach 100. "first" at 800 is 300 away, "second" at 590 is 90 away and
// "third" at 420 is 80 away. The board order is first, shooter, second, third, so second wins over
// the nearer third.
TEST_F(GameBoardTargetingTest, AShooterKeepsAValidTargetAndOtherwiseTakesTheFirstInBoardOrder) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain scan" : "grid");
        freshBoardWithOneRoad(plain);
        const IntrusivePtr<Unit> first = place("creep", Vec2(800, 400), "first, out of reach");
        const IntrusivePtr<Unit> shooter = tower(Vec2(500, 400));
        const IntrusivePtr<Unit> second = place("creep", Vec2(590, 400), "second");
        const IntrusivePtr<Unit> third = place("creep", Vec2(420, 400), "third");
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(shooter), Units{second}) << "board order, not distance";

        // At 510, first is now the nearest, but second is still valid and is kept.
        first->setPosition(510, 400);
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(shooter), Units{second}) << "a nearer enemy does not take a valid target's place";

        // With second dead, first at 510 comes before third in board order.
        second->setHealth(0);
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(shooter), Units{first}) << "the first valid unit in board order";

        // At 700, first is 200 away, out of reach, so only third remains.
        first->setPosition(700, 400);
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(shooter), Units{third}) << "a target out of reach is dropped";

        // With three slots, the new tower still holds only third: first is out of reach and second
        // is dead.
        const IntrusivePtr<Unit> many = tower(Vec2(500, 400), R"(maxtargets="3")");
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(many), (Units{third})) << "only what is valid, even with room for more";
        // Second is alive again and first is back within reach at 550. The held third stays at the
        // front, then first and second follow in board order.
        second->setHealth(5);
        first->setPosition(550, 400);
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(many), (Units{third, first, second})) << "held ones first, then board order";
    }
}

// Every tower stands at (500, 400). Each one except reach100 has reach 2000, so only the condition
// under test decides each case.
TEST_F(GameBoardTargetingTest, AValidTargetIsAliveArrivedInsideTheBoardWithinReachAndOfAKindAndLayerToHit) {
    const IntrusivePtr<Unit> anyLayer = tower(Vec2(500, 400), R"(radius="2000")");
    const IntrusivePtr<Unit> earthOnly = tower(Vec2(500, 400), R"(radius="2000" allowtargets="earth")");
    const IntrusivePtr<Unit> skyAndSea = tower(Vec2(500, 400), R"(radius="2000" allowtargets="sea,sky")");
    const IntrusivePtr<Unit> everything = tower(Vec2(500, 400), R"(radius="2000" allowtargets="any")");
    const IntrusivePtr<Unit> reach100 = tower(Vec2(500, 400));
    // A creep given reach 2000 serves as a creep shooter; the blob shoots as the "other" kind.
    const IntrusivePtr<Unit> creepShooter = place("creep", Vec2(500, 400), "creep shooter");
    creepShooter->setRadius(2000);
    const IntrusivePtr<Unit> blob = place("blob", Vec2(500, 400), "blob");
    // The shooter member is a reference, bound to the locals above, which outlive the array.
    const struct {
        const char* name;
        const char* file;
        Vec2 at;
        const IntrusivePtr<Unit>& shooter;
        bool valid;
    } cases[] = {
        {"a creep well inside", "creep", Vec2(500, 500), anyLayer, true},
        {"x on the left margin", "creep", Vec2(30, 400), anyLayer, false},
        {"x half a point inside", "creep", Vec2(30.5f, 400), anyLayer, true},
        {"x on the right margin", "creep", Vec2(994, 400), anyLayer, false},
        {"y on the top margin", "creep", Vec2(500, 738), anyLayer, false},
        {"y on the bottom margin", "creep", Vec2(500, 30), anyLayer, false},
        {"y half a point inside", "creep", Vec2(500, 737.5f), anyLayer, true},
        {"100 beside a reach of 100", "creep", Vec2(600, 400), reach100, true},
        {"101 beside", "creep", Vec2(399, 400), reach100, false},
        {"50 above: height counts double", "creep", Vec2(500, 450), reach100, true},
        {"51 below", "creep", Vec2(500, 349), reach100, false},
        {"a tower never takes a hero", "hero", Vec2(500, 500), anyLayer, false},
        {"nor a paratrooper", "desant", Vec2(500, 500), anyLayer, false},
        {"a creep takes a hero", "hero", Vec2(500, 500), creepShooter, true},
        {"and a paratrooper", "desant", Vec2(500, 500), creepShooter, true},
        {"but never a tower", "tower", Vec2(500, 500), creepShooter, false},
        {"a creep does not take a creep", "creep", Vec2(500, 500), creepShooter, false},
        {"other takes other", "blob", Vec2(520, 400), blob, true},
        {"other takes no creep", "creep", Vec2(520, 400), blob, false},
        {"an empty allowtargets reaches the sky", "flyer", Vec2(500, 500), anyLayer, true},
        {"an earth tower does not", "flyer", Vec2(500, 500), earthOnly, false},
        {"an earth tower takes earth", "creep", Vec2(500, 500), earthOnly, true},
        {"sea and sky reach the sky", "flyer", Vec2(500, 500), skyAndSea, true},
        {"but not the earth", "creep", Vec2(500, 500), skyAndSea, false},
        {"any reaches all", "flyer", Vec2(500, 500), everything, true},
    };
    // Each case places a new unit and leaves it on the board. isValidTarget judges one pair, so
    // earlier cases do not affect it. The margin cases put the board's inside strictly between x
    // 30 and 994 and between y 30 and 738. The reach cases give 100 across but only 50 up or down:
    // at 50 up the offset counts as 100, at 51 it counts as 102.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntrusivePtr<Unit> target = place(c.file, c.at);
        EXPECT_EQ(board->isValidTarget(target.ptr(), c.shooter.ptr()), c.valid);
    }

    const IntrusivePtr<Unit> creep = place("creep", Vec2(500, 500));
    // A null on either side is invalid.
    EXPECT_FALSE(board->isValidTarget(blob.ptr(), blob.ptr())) << "never itself";
    EXPECT_FALSE(board->isValidTarget(nullptr, anyLayer.ptr()));
    EXPECT_FALSE(board->isValidTarget(creep.ptr(), nullptr));
    // Any health above zero counts as alive: 0 fails and 0.01 passes.
    creep->setHealth(0);
    EXPECT_FALSE(board->isValidTarget(creep.ptr(), anyLayer.ptr())) << "the dead";
    creep->setHealth(0.01f);
    EXPECT_TRUE(board->isValidTarget(creep.ptr(), anyLayer.ptr()));
    // A null target stops checkTargetByRadius with a message containing "target".
    EXPECT_DEATH(board->checkTargetByRadius(nullptr, Vec2(), 10), "target");
}

// A unit in state_enter stands within reach before the later one but is skipped by both scans.
TEST_F(GameBoardTargetingTest, AUnitStillEnteringTheMapIsSkippedUntilItHasArrived) {
    const IntrusivePtr<Unit> shooter = tower(Vec2(500, 400));
    const IntrusivePtr<Unit> entering = place("creep", Vec2(520, 400), "entering");
    const IntrusivePtr<Unit> later = place("creep", Vec2(540, 400), "later");
    entering->set_state(MachineUnit::state_enter);
    for (const bool plain : {true, false}) {
        board->setPlainTargetScan(plain);
        // Clearing the held targets before each refresh makes every pass choose afresh, instead of
        // keeping what the previous pass took.
        shooter->capture_targets({});
        board->refreshTargetsForTowers();
        EXPECT_EQ(targetsOf(shooter), Units{later}) << (plain ? "plain scan" : "grid");
    }
    // Once it moves, the unit is taken, because it comes before "later" in board order.
    entering->set_state(MachineUnit::state_move);
    shooter->capture_targets({});
    board->refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(shooter), Units{entering});
}

// A held target that is null stops the refresh with a check naming targets[i].
TEST_F(GameBoardTargetingTest, ANullTargetInAShootersListStopsTheProgram) {
    const IntrusivePtr<Unit> shooter = tower(Vec2(500, 400));
    shooter->capture_targets({IntrusivePtr<Unit>()});
    EXPECT_DEATH(board->refreshTargetsForTowers(), "targets\\[i\\]");
}

// Around (500, 400) with radius 100: the tower is 100 across and "above" 50 up, both on the
// ellipse's edge. "out" is 51 up, and the last unit lies outside the board.
TEST_F(GameBoardTargetingTest, UnitsInRadiusAreEveryUnitInTheEllipseInBoardOrder) {
    const Units units = {place("creep", Vec2(500, 400), "centre"), tower(Vec2(600, 400)),
                         place("flyer", Vec2(500, 450), "above"), place("creep", Vec2(500, 451), "out"),
                         place("creep", Vec2(10, 10), "outside the board")};
    // The dead flyer is still listed, so this query does not ask about health.
    units[2]->setHealth(-5);
    // Starting with a null shows that results are appended after what the vector holds.
    std::vector<Unit*> found = {nullptr};
    board->getUnitsInRadius(found, Vec2(500, 400), 100);
    EXPECT_EQ(found, (std::vector<Unit*>{nullptr, units[0].ptr(), units[1].ptr(), units[2].ptr()}))
        << "appended; towers and the dead count, nothing else is asked";
    found.clear();
    // A radius of 0 at the unit's own point finds it, though (10, 10) lies in the board's margin.
    board->getUnitsInRadius(found, Vec2(10, 10), 0);
    EXPECT_EQ(found, std::vector<Unit*>{units[4].ptr()}) << "the board's margin is not asked either";
}

}  // namespace

// A shooter whose taking of targets moves units and brings new ones, as the
// hooks and event lists of a paratrooper may.
class Meddler : public Unit {
public:
    // Meddler::create(directory, file), used below, comes from this macro.
    QK_CREATE_FUNC(Meddler)
    using Unit::init;
    // Runs the hook at most once. std::exchange empties onCapture before the call, so a capture
    // made by the hook itself, or a later refresh, does not run it again.
    void capture_targets(const std::vector<IntrusivePtr<Unit>>& targets) override {
        Unit::capture_targets(targets);
        if (onCapture) std::exchange(onCapture, nullptr)();
    }
    std::function<void()> onCapture;
};

// The meddler is added to the board before the watcher, and its hook moves one creep into the
// watcher's reach and creates another while the board refreshes targets. The watcher still takes
// both, in board order.
TEST_F(GameBoardTargetingTest, UnitsMovedOrMadeWhileTargetsAreTakenAreTakenToo) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain scan" : "grid");
        freshBoardWithOneRoad(plain);
        const IntrusivePtr<Unit> mover = place("creep", Vec2(900, 700), "moved");
        testing::internal::CaptureStdout();
        // Made directly rather than through place(), so the unit is a Meddler; it stands at (100,
        // 100), far from the watcher, and is put on the board by addUnit.
        const IntrusivePtr<Meddler> meddler = Meddler::create("ini/units", "tower.xml");
        testing::internal::GetCapturedStdout();
        meddler->setPosition(100, 100);
        board->addUnit(meddler);
        const IntrusivePtr<Unit> watcher = tower(Vec2(500, 400), R"(maxtargets="3")");
        // The lambda captures by reference and runs inside refreshTargetsForTowers, while the loop
        // variables are still alive.
        meddler->onCapture = [&] {
            mover->setPosition(520, 400);
            place("creep", Vec2(480, 400), "made");
        };
        board->refreshTargetsForTowers();
        std::vector<std::string> names;
        for (const IntrusivePtr<Unit>& target : targetsOf(watcher))
            names.push_back(target->getName());
        EXPECT_EQ(names, (std::vector<std::string>{"moved", "made"}));
    }
}
