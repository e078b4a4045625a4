// Units run from one seed repeat exactly: creeps walking back and forth,
// looking round at random when they reach an end, slowed and burnt by a tower
// that cycles its volleys, give the same hash of their state after a few
// hundred fixed steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Classes/game/StateHash.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Vec2;
using testsupport::StateHash;
using unittest::TestUnit;

// The name, position, rotation, health, machine state, timer, charges and eleven effect figures
// are each added to the hash. Two runs give equal values only if all of these agree for every
// unit.
void addUnit(StateHash& hash, const TestUnit& unit) {
    hash.add(unit.getName());
    hash.add(unit.getPosition().x);
    hash.add(unit.getPosition().y);
    hash.add(unit.getRotation());
    hash.add(unit.getHealth());
    hash.add(unit.state());
    hash.add(unit.timer());
    hash.add(unit.charges());
    const engine::UnitEffects& e = unit.getEffects();
    for (const float figure : {e.velocityMoveRate, e.velocityMoveTimeLeft, e.fireTimeLeft, e.fireDamageRate,
                               e.iceTimeLeft, e.iceDamageRate, e.electroTimeLeft, e.electroDamageRate,
                               e.fireAmount, e.iceAmount, e.electroAmount})
        hash.add(figure);
}

class UnitDeterminismTest : public unittest::UnitFixture {
protected:
    // Every walker gets one looking event per allowed angle, and each event sets the rotation to
    // that angle. The "cycler" tower cocks for 0.5 s, then alternates readyfire and charging,
    // carrying fire, ice and slowing effects.
    UnitDeterminismTest() {
        // A walker looks round (turns to a random allowed angle) at each end
        // of its walk, waits, and falls asleep until it is sent back.
        std::string looks;
        // Angles 0, 45, …, 315 give eight events named on_waittarget_<angle>, one for each value
        // in the mover's allowangles list.
        for (int angle = 0; angle < 360; angle += 45) {
            looks += "<event name=\"on_waittarget_" + std::to_string(angle) +
                     "\"><setproperty property=\"rotation\" value=\"" + std::to_string(angle) +
                     "\"/></event>";
        }
        unitFile("walker", R"(<unit velocity="60" health="200">
            <effects><positive armor="1" fireResist="1.5"/></effects>
            <mover><params><allowangles value="0,45,90,135,180,225,270,315"/><thresold value="23"/></params></mover>
            <events>)" + looks +
                               R"(</events>
            <machine_unit>
                <transitions>
                    <sleep move="move"/>
                    <move stop="waittarget"/>
                    <waittarget relax="relaxation"/>
                    <relaxation sleep="sleep"/>
                </transitions>
                <params><state_waittarget duration="0.4"/><state_relaxation duration="0.3"/></params>
            </machine_unit>
        </unit>)");
        unitFile("cycler", R"(<unit unittype="tower">
            <effects><positive damage="5" fireRate="6" fireTime="1.5" iceRate="2" iceTime="0.5" velocityRate="0.6"
                               velocityTime="1"/></effects>
            <machine_unit start_state="cocking">
                <transitions><cocking ready="readyfire"/><readyfire charge="charging"/><charging ready="readyfire"/></transitions>
                <params><state_cocking duration="0.5"/><state_readyfire charge_volume="3" delay="0.25" havetarget="no"/>
                        <state_charging duration="0.8"/></params>
            </machine_unit>
        </unit>)");
    }

    // Four walkers and the tower, `steps` frames of 1/30 s from the seed.
    std::uint64_t run(unsigned seed, int steps) {
        // Seeding the C generator first puts each run on the same sequence. The test expects the
        // walkers' looks to be drawn from it.
        std::srand(seed);
        const IntrusivePtr<TestUnit> tower = make("cycler");
        tower->setName("tower");
        std::vector<IntrusivePtr<TestUnit>> walkers;
        std::vector<std::vector<Vec2>> routes;
        for (int i = 0; i < 4; ++i) {
            const IntrusivePtr<TestUnit> walker = make("walker");
            walker->setName("walker" + std::to_string(i));
            // Walker i starts at (100 + 50i, 100 + 30i), goes right by 120 + 40i, then down 90.
            // For example, walker 2 goes from (200, 160) to (400, 160) to (400, 250).
            const Vec2 start(100.0f + 50 * i, 100.0f + 30 * i);
            walker->setPosition(start);
            routes.push_back({start, start + Vec2(120.0f + 40 * i, 0), start + Vec2(120.0f + 40 * i, 90)});
            walker->moveByRoute(routes.back());
            walker->move();
            walkers.push_back(walker);
        }

        for (int step = 0; step < steps; ++step) {
            tower->update(1.0f / 30);
            for (std::size_t i = 0; i < walkers.size(); ++i) {
                TestUnit& walker = *walkers[i];
                // Every 20 steps one walker in turn takes the tower's effects: step 0 hits walker
                // 0, step 20 walker 1, and step 80 walker 0 again. Over 600 steps that is 30 hits.
                if (step % 20 == 0 && static_cast<std::size_t>(step / 20) % walkers.size() == i)
                    walker.getEffects().applyEffects(tower.ptr());
                // A walker reaches sleep only after its wait and relaxation. Reversing the route
                // sends it back along the same path, which keeps it cycling.
                if (walker.state() == "sleep") {
                    std::vector<Vec2>& route = routes[i];
                    route.assign(route.rbegin(), route.rend());
                    walker.moveByRoute(route);
                    walker.move();
                }
                // The tower is updated before any walker in each step, with a fixed step of 1/30
                // s. The order is the same in every run.
                walker.update(1.0f / 30);
            }
        }

        StateHash hash;
        addUnit(hash, *tower);
        for (const IntrusivePtr<TestUnit>& walker : walkers)
            addUnit(hash, *walker);
        return hash.value();
    }
};

TEST_F(UnitDeterminismTest, OneSeedGivesOneState) {
    // 600 steps of 1/30 s make 20 s of play.
    const std::uint64_t first = run(2024, 600);
    EXPECT_EQ(run(2024, 600), first);
    EXPECT_NE(run(7, 600), first) << "the walkers' looks are drawn from the seed";
    // A single step fewer must already change the hash, so the hashed figures are still changing
    // at the end.
    EXPECT_NE(run(2024, 599), first) << "one step less is another state";
}

// What the hash covers moves: a walker alone walks, burns, looks round and
// sleeps within a few seconds.
TEST_F(UnitDeterminismTest, AWalkerGoesThroughItsCycle) {
    std::srand(5);
    const IntrusivePtr<TestUnit> tower = make("cycler");
    const IntrusivePtr<TestUnit> walker = make("walker");
    // A 60-point route at velocity 60 is about a second of walking before any slowing, so the wait
    // and relaxation of 0.4 s and 0.3 s fit well within the 4 s of 120 steps.
    walker->moveByRoute({Vec2(0, 0), Vec2(60, 0)});
    walker->move();
    walker->getEffects().applyEffects(tower.ptr());
    std::vector<std::string> states;
    for (int step = 0; step < 120; ++step) {
        walker->update(1.0f / 30);
        // Only changes are recorded, so the list holds each state once, in the order it was
        // entered.
        if (states.empty() || states.back() != walker->state()) states.push_back(walker->state());
    }
    EXPECT_EQ(states, (std::vector<std::string>{"move", "waittarget", "relaxation", "sleep"}));
    EXPECT_LT(walker->getHealth(), 200) << "burnt past its resistance";
    // Whichever look the seed picks, the rotation must be one of the eight multiples of 45.
    EXPECT_EQ(static_cast<int>(walker->getRotation()) % 45, 0) << "looked round to an allowed angle";
}

}  // namespace
