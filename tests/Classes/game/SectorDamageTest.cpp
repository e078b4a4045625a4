// The board's area damage: the units a base may attack within its elliptical
// reach, and within its sector the short way round, each take its hit and its
// shot effect; a sector shooter applies it once per target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "qk/Common.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::Unit;
using engine::Vec2;
using Units = std::vector<IntrusivePtr<Unit>>;

// Single-precision pi, used only to turn the ten-degree sector case into radians.
constexpr float kPi = 3.14159265358979f;

// Every test gets a board with two routes along y = 400, one earth and one sky. The tower file
// gives a reach of 100, a 10-point hit, the shot effect "type:boom", three targets and a fixed
// list of facings. The blob file gives a unit of kind other a reach of 50 and a 5-point hit.
class SectorDamageTest : public testsupport::BoardFixture {
protected:
    void SetUp() override {
        files.write("ini/units/creep.xml", R"(<unit health="100"/>)");
        files.write("ini/units/flyer.xml", R"(<unit health="100" unitlayer="sky"/>)");
        files.write("ini/units/hero.xml", R"(<unit health="100" unittype="hero"/>)");
        files.write("ini/units/blob.xml", R"(<unit health="100" unittype="other" radius="50">
            <effects><positive damage="5"/></effects></unit>)");
        files.write("ini/units/tower.xml", R"(<unit name="tower" unittype="tower" radius="100"
            effect_on_shoot="type:boom" maxtargets="3">
            <effects><positive damage="10"/></effects>
            <mover><params><allowangles value="0,90,180,270,350"/></params></mover></unit>)");
        makeBoard();
        engine::TripleRoute earth;
        earth.main = {Vec2(0, 400), Vec2(1000, 400)};
        engine::TripleRoute sky = earth;
        sky.type = engine::UnitLayer::sky;
        // place creates every kind on route 0, flyers included. A unit's layer comes from its own
        // file, so the sky flyer still counts as sky.
        board->setRoutes({earth, sky});
    }

    // A unit of that file on the board, standing at `at`.
    IntrusivePtr<Unit> place(const std::string& file, const Vec2& at, const std::string& name) {
        // Creation prints to standard output; capturing the output and dropping it keeps the test
        // log quiet.
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = board->createCreepOnRoute(file, engine::RouteSubType::main, 0);
        testing::internal::GetCapturedStdout();
        unit->setName(name);
        // The route only serves creation; the unit is then moved to the spot the test needs.
        unit->setPosition(at);
        return unit;
    }

    IntrusivePtr<Unit> tower(const std::string& attributes = "") {
        // The file is rewritten on every call and inherits everything from tower.xml, so each
        // tower can differ by the attributes given.
        files.write("ini/units/sectortower.xml",
                    R"(<unit template="ini/units/tower.xml" )" + attributes + "/>");
        testing::internal::CaptureStdout();
        // The tower is made straight from its file, not through the board, so it stays out of the
        // board's unit list: the last test counts 42 units and no tower among them.
        IntrusivePtr<Unit> made = Unit::create("ini/units", "sectortower.xml");
        testing::internal::GetCapturedStdout();
        // This is EXPECT rather than ASSERT because gtest's fatal assertions only compile in
        // functions that return void.
        EXPECT_TRUE(made);
        // (500, 400) lies on both routes, so the units placed around it are measured from the
        // middle of the reach.
        made->setPosition(500, 400);
        return made;
    }

    // Healths come back in the order given, so a whole set of units compares against one expected
    // vector.
    static std::vector<float> healths(const Units& units) {
        std::vector<float> out;
        for (const IntrusivePtr<Unit>& unit : units)
            out.push_back(unit->getHealth());
        return out;
    }
};

// The reach spans 100 across but only 50 up or down. (600, 400) and (500, 450) are hit, while a
// unit one further on either axis is not.
TEST_F(SectorDamageTest, AllRoundEveryUnitTheBaseMayAttackInItsReachIsHit) {
    const Units units = {
        place("creep", Vec2(600, 400), "side edge"), place("creep", Vec2(500, 450), "top edge"),
        place("creep", Vec2(500, 451), "above"),     place("creep", Vec2(601, 400), "beside"),
        place("flyer", Vec2(450, 400), "flyer"),     place("hero", Vec2(500, 400), "hero"),
        place("creep", Vec2(520, 400), "dead"),
    };
    // Its health is set to 0 before the shot to show the walk does not skip dead units: it ends at
    // -10.
    units[6]->setHealth(0);
    const IntrusivePtr<Unit> base = tower();
    // Clears the calls made while placing, so only this application's shot effects are compared,
    // in board order.
    host->calls.clear();
    board->applyDamageBySector(base.ptr());
    // The hero stands on the tower's own spot yet keeps 100, because a tower may not attack that
    // kind. The flyer is hit because the tower names no layers.
    EXPECT_EQ(healths(units), (std::vector<float>{90, 90, 100, 100, 90, 100, -10}))
        << "the dead are hit too; a tower never hits a hero";
    EXPECT_EQ(host->callsStartingWith("createShootEffect"),
              (std::vector<std::string>{
                  "createShootEffect tower>side edge type:boom", "createShootEffect tower>top edge type:boom",
                  "createShootEffect tower>flyer type:boom", "createShootEffect tower>dead type:boom"}));

    // A second tower that shoots only earth. The earth creeps in reach take another hit, unchecked
    // here, while the flyer keeps its 90.
    board->applyDamageBySector(tower(R"(allowtargets="earth")").ptr());
    EXPECT_EQ(units[4]->getHealth(), 90) << "the flyer is out of an earth tower's layers";

    // The blob, the other blob 30 away and the creep 10 away all lie within the blob's reach of
    // 50, so kind alone decides who is hit.
    const IntrusivePtr<Unit> blob = place("blob", Vec2(300, 300), "blob");
    const IntrusivePtr<Unit> other = place("blob", Vec2(330, 300), "other blob");
    const IntrusivePtr<Unit> creep = place("creep", Vec2(310, 300), "creep by the blob");
    board->applyDamageBySector(blob.ptr());
    EXPECT_EQ(blob->getHealth(), 95) << "a unit of kind other hits itself";
    EXPECT_EQ(other->getHealth(), 95);
    EXPECT_EQ(creep->getHealth(), 100) << "and only its own kind";
    // It holds itself as its last attacker.
    blob->dropUnitReferences();

    // This runs in a child process; the null base must end it with a message containing "base".
    EXPECT_DEATH(board->applyDamageBySector(nullptr), "base");
}

// The creep stands 40 from the tower, inside the reach both across and up, so only the angle
// decides.
TEST_F(SectorDamageTest, ASectorReachesTheShortWayRound) {
    // Where the creep stands from the base, clockwise from the right as the
    // map sees it (y grows upwards).
    const Vec2 right(40, 0), down(0, -40), left(-40, 0), up(0, 40);
    // About (39.4, -6.9): ten degrees clockwise of right on the facing scale.
    const Vec2 tenDegrees(40 * std::cos(10 * kPi / 180), -40 * std::sin(10 * kPi / 180));
    // A case hits when the short-way difference between the facing and the creep's direction is at
    // most the sector. Facing 350 and direction 10 differ by 20 across 0, so a sector of 20.5
    // reaches it and 19.5 does not. Facing 0 and up, at 270, differ by 90.
    const struct {
        int facing;  // -1: never turned, counted as 359
        Vec2 way;
        float sector;
        bool hit;
    } cases[] = {
        {350, tenDegrees, 20.5f, true},
        {350, tenDegrees, 19.5f, false},
        {-1, right, 1, true},
        {-1, right, 0.5f, false},
        {90, down, 0, true},
        {90, left, 89, false},
        {90, left, 90, true},
        {0, up, 90, true},
        {0, up, 89, false},
        {270, down, 180, true},
        {0, left, 179, false},
    };
    // One creep serves all the cases; it is moved and healed to 100 before each one.
    const IntrusivePtr<Unit> creep = place("creep", Vec2(), "creep");
    for (const auto& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.facing) + ", way " + toStr(c.way) + ", sector " +
                     std::to_string(c.sector));
        const IntrusivePtr<Unit> base = tower(R"(damagebysector="yes")");
        base->setSectorAngle(c.sector);
        // Every facing used is in the tower file's allowed list; -1 leaves the tower unturned.
        if (c.facing >= 0) {
            base->getMover().setDirection(static_cast<unsigned>(c.facing));
            base->on_rotate(base->getPosition(), Vec2());
        }
        // After on_rotate, the unit must report the facing just set, or -1 while unturned.
        ASSERT_EQ(base->getDirection(), c.facing);
        creep->setPosition(base->getPosition() + c.way);
        creep->setHealth(100);
        board->applyDamageBySector(base.ptr());
        EXPECT_EQ(creep->getHealth(), c.hit ? 90 : 100);
    }
}

// Creeps a, b and c stand 20 from the tower, all inside its reach and inside a 180-degree sector.
TEST_F(SectorDamageTest, ASectorShooterAppliesItsAreaOncePerTarget) {
    const Units creeps = {place("creep", Vec2(520, 400), "a"), place("creep", Vec2(480, 400), "b"),
                          place("creep", Vec2(500, 420), "c")};
    const IntrusivePtr<Unit> base = tower(R"(damagebysector="no")");
    base->capture_targets(creeps);
    // With damagebysector off, the shot hits only its captured targets, once each.
    base->on_shoot(0);
    EXPECT_EQ(healths(creeps), (std::vector<float>{90, 90, 90})) << "one hit a target";

    const IntrusivePtr<Unit> area = tower(R"(damagebysector="yes" sectorangle="180")");
    area->capture_targets(creeps);
    // With it on, each of the three shots applies the whole area, so every creep takes three more
    // hits: 90 down to 60.
    area->on_shoot(0);
    EXPECT_EQ(healths(creeps), (std::vector<float>{60, 60, 60})) << "the whole area, three times";
    // Three single-target effects, plus three area shots of three effects each.
    EXPECT_EQ(host->callsStartingWith("createShootEffect").size(), 12u);
    // Releases the targets each tower captured.
    base->dropUnitReferences();
    area->dropUnitReferences();
}

TEST_F(SectorDamageTest, UnitsArrivingDuringTheWalkLeaveItSound) {
    const Units near = {place("creep", Vec2(520, 400), "a"), place("creep", Vec2(480, 400), "b")};
    // Each shot effect brings a new creep (far away, at the route's start):
    // the board's list grows, and moves, under the walk.
    int arrivals = 0;
    // Each of the two shot effects adds 20 creeps at (0, 0), far outside the tower's reach.
    host->onShootEffect = [&] {
        for (int i = 0; i < 20; ++i)
            place("creep", Vec2(0, 0), "newcomer" + std::to_string(arrivals++));
    };
    board->applyDamageBySector(tower().ptr());
    // Cleared before the checks, since the lambda holds references to this test's locals.
    host->onShootEffect = nullptr;
    EXPECT_EQ(healths(near), (std::vector<float>{90, 90}));
    EXPECT_EQ(arrivals, 40);
    // The 2 near creeps and the 40 newcomers; the tower is not on the board.
    EXPECT_EQ(board->getUnits().size(), 42u);
}

}  // namespace
