// The hero on a board of crossing roads: the ways it finds to a tap along
// and across the roads and the taps it refuses, its regeneration, its death
// that its watchers see it recover from, its revival on the board, the kills
// booked on both sides of it, and the skills it keeps of the player's levels.
#include "Classes/game/unit/Hero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/game/unit/UnitSkillRateParameter.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Hero;
using engine::Unit;
using engine::UnitLayer;
using engine::Vec2;
using Path = std::vector<Vec2>;

// Road A along y = 300 with a point every 100 from x = 100 to 900; road B
// down x = 700 from y = 250 to 750, crossing A between its first two points.
std::vector<engine::TripleRoute> crossingRoads() {
    // Road A: nine points, (100, 300) to (900, 300).
    engine::TripleRoute a{UnitLayer::earth, {}, {}, {}};
    for (int x = 100; x <= 900; x += 100)
        a.main.emplace_back(static_cast<float>(x), 300.0f);
    // Road B: six points, (700, 250) to (700, 750). It passes y = 300 between its first two
    // points.
    engine::TripleRoute b{UnitLayer::earth, {}, {}, {}};
    for (int y = 250; y <= 750; y += 100)
        b.main.emplace_back(700.0f, static_cast<float>(y));
    return {a, b};
}

// Health 200, velocity 100, radius 100, regeneration 5. The machine starts in "stop", walks and
// stops, and dies from either state into a "death" of 10 s. It returns to "stop" from there, and
// its on_die_finish event writes a note.
const char kHeroFile[] = R"(<unit type="hero" name="hero1" unittype="hero" health="200" velocity="100"
    radius="100" regeneration="5" skill="landmine">
    <machine_unit start_state="stop"><transitions>
        <stop move="move"/><move stop="stop"/><stop die="death"/><move die="death"/>
        <stop live="stop"/><death stop="stop"/></transitions>
        <params><state_death duration="10"/></params></machine_unit>
    <events><event name="on_die_finish"><note text="standing again"/></event></events></unit>)";

class HeroTest : public testsupport::BoardFixture {
protected:
    HeroTest() {
        // The Factory is shared across tests, so the static initialiser books the "note" command
        // only once. The notes themselves are cleared for every test.
        static const bool booked = [] {
            engine::Factory::shared()->book<unittest::NoteCommand>("note");
            return true;
        }();
        (void)booked;
        unittest::notes().clear();
        files.write("ini/units/hero/hero1.xml", kHeroFile);
        makeBoard();
        board->setRoutes(crossingRoads());
        engine::ScoreCounter::shared()->set(engine::ScoreCounter::kLives, 10, false);
    }

    // The load log is thrown away. A failed load marks the test failed without stopping it, and a
    // null hero comes back unplaced.
    IntrusivePtr<Hero> hero(const Vec2& at, const std::string& file = "hero1.xml") {
        testing::internal::CaptureStdout();
        IntrusivePtr<Hero> made = Hero::create("ini/units/hero", file);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(made);
        if (made) made->setPosition(at);
        return made;
    }

    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
};

// From (320, 300), a tap at (650, 310) goes through lane points 400 and 500 and drops 300, which
// lies behind. A tap 60 beside every road is refused. A hero starting 95 beside its road may go,
// but one starting 100 beside it may not. A tap on road B leads along A to (700, 300), then to B's
// first point, (700, 250), and down B.
TEST_F(HeroTest, FindsItsWayAlongAndAcrossTheRoadsOrRefusesTheTap) {
    const struct {
        const char* name;
        Vec2 from;
        Vec2 tap;
        Path way;  // empty: refused
    } cases[] = {
        {"ahead on its lane, the lane point behind it dropped",
         Vec2(320, 300),
         Vec2(650, 310),
         {Vec2(320, 300), Vec2(400, 300), Vec2(500, 300), Vec2(650, 310)}},
        {"behind it: the lane walked backwards",
         Vec2(520, 300),
         Vec2(250, 300),
         {Vec2(520, 300), Vec2(500, 300), Vec2(400, 300), Vec2(300, 300), Vec2(250, 300)}},
        {"60 beside every road", Vec2(320, 300), Vec2(400, 360), {}},
        {"from 95 beside its road",
         Vec2(320, 395),
         Vec2(500, 300),
         {Vec2(320, 395), Vec2(400, 300), Vec2(500, 300)}},
        {"from 100 beside it", Vec2(320, 400), Vec2(500, 300), {}},
        {"by the other road: along its own to the crossing, then down the other",
         Vec2(320, 300),
         Vec2(710, 700),
         {Vec2(320, 300), Vec2(400, 300), Vec2(500, 300), Vec2(600, 300), Vec2(700, 300), Vec2(700, 250),
          Vec2(700, 350), Vec2(700, 450), Vec2(700, 550), Vec2(710, 700)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntrusivePtr<Hero> h = hero(c.from);
        // Setting the home position to (1, 2) first shows that a refused tap leaves it unchanged
        // and an accepted tap replaces it with the tap point.
        h->setHomePosition(Vec2(1, 2));
        // A refused tap must leave this route, the home position and the "stop" state as they
        // were.
        const Path before = h->getMover().getRoute();
        EXPECT_EQ(h->moveTo(c.tap), !c.way.empty());
        if (c.way.empty()) {
            EXPECT_EQ(h->getMover().getRoute(), before);
            EXPECT_EQ(h->getHomePosition(), Vec2(1, 2));
            EXPECT_EQ(state(*h), "stop");
        } else {
            EXPECT_EQ(h->getMover().getRoute(), c.way);
            EXPECT_EQ(h->getHomePosition(), c.tap);
            EXPECT_EQ(state(*h), "move");
        }
    }
}

// Thirty frames of 0.1 s give 3 s at 5 per second, which takes 100 to 115. From 199, a full second
// stops at the cap of 200. At 0 health, and while walking, the hero gains nothing.
TEST_F(HeroTest, RegeneratesWhileStandingUpToItsFullHealth) {
    const IntrusivePtr<Hero> h = hero(Vec2(300, 300));
    h->setHealth(100);
    for (int frame = 0; frame < 30; ++frame)
        h->update(0.1f);
    EXPECT_NEAR(h->getHealth(), 115, 1e-3);
    h->setHealth(199);
    h->update(1.0f);
    EXPECT_FLOAT_EQ(h->getHealth(), 200) << "never above its full health";
    h->setHealth(0);
    h->update(1.0f);
    EXPECT_FLOAT_EQ(h->getHealth(), 0) << "killed, it waits for its death";
    h->setHealth(100);
    h->moveTo(Vec2(600, 300));
    h->update(1.0f);
    EXPECT_FLOAT_EQ(h->getHealth(), 100) << "not while it walks";
}

// The first update reports the kill once, and by the second the hero is in "death". Over the next
// 4 s, the watchers see health climb toward 80 while the hero's own health stays 0. Once it stands
// again, it has 200 health, its note and one revival report, and it is still on the board. A kill
// booked after the revival adds to the one booked before.
TEST_F(HeroTest, KilledItLiesDeadWhileItsWatchersSeeItRecoverThenStandsAgainOnTheBoard) {
    const IntrusivePtr<Hero> h = hero(Vec2(300, 300));
    h->setHomePosition(Vec2(300, 300));
    board->addUnit(h);
    std::vector<float> seen;
    // Every health value sent to observer key 1 is recorded, so the last entry is the latest value
    // the watchers saw.
    h->getHealthObservers().add(1, [&](float health, float) { seen.push_back(health); });
    // A unit made only to be booked as the hero's kill.
    const IntrusivePtr<Unit> first = engine::Unit::create("ini/units", "none.xml");
    board->addKill(h.ptr(), first.ptr());

    h->setHealth(0);
    board->update(0.1f);
    EXPECT_EQ(host->callsStartingWith("onUnitKilled hero1").size(), 1u);
    board->update(0.1f);
    EXPECT_EQ(state(*h), "death");
    seen.clear();
    for (int frame = 0; frame < 40; ++frame)
        board->update(0.1f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 80, 2.01) << "4 s of a 10 s death: 40 % of 200, to a frame";
    EXPECT_FLOAT_EQ(h->getHealth(), 0);

    // Bounded at 62 frames (6.2 s, more than the rest of the 10 s death) so that a hero that never
    // stands up cannot hang the test.
    for (int frame = 0; frame < 62 && state(*h) != "stop"; ++frame)
        board->update(0.1f);
    board->update(0.1f);
    EXPECT_EQ(state(*h), "stop");
    EXPECT_EQ(unittest::notes(), std::vector<std::string>{"standing again"});
    EXPECT_FLOAT_EQ(h->getHealth(), 200);
    EXPECT_EQ(host->callsStartingWith("onUnitRevived hero1").size(), 1u);
    EXPECT_EQ(std::count_if(board->getUnits().begin(), board->getUnits().end(),
                            [&](const IntrusivePtr<Unit>& unit) { return unit.ptr() == h.ptr(); }),
              1)
        << "back in the unit list";
    EXPECT_TRUE(board->getRemovedUnits().empty()) << "never taken off the map";

    const IntrusivePtr<Unit> second = engine::Unit::create("ini/units", "none.xml");
    board->addKill(h.ptr(), second.ptr());
    EXPECT_EQ(board->getKills().at(h).size(), 2u) << "kills on both sides of the death";
}

// The player's hero1 skills are {2, 0, 0, 0, 0}. Skill 0 at level 2 keeps the 1.5 health variant,
// giving 200 × 1.5 = 300. Skill 1 at level 0 keeps the armor rate, giving 4 × 3 = 12. Skill 7 lies
// past the list and counts as level 0, giving damage 10 × 2 = 20. The speed rate, which names no
// skill, is kept with an empty skill.
TEST_F(HeroTest, KeepsOfItsSkillsThoseOfThePlayersLevelsAndAppliesTheirRates) {
    files.write("ini/units/hero/rated.xml", R"(<unit type="hero" name="hero1" unittype="hero" health="200">
        <effects><positive damage="10" armor="4"/></effects>
        <skills>
            <rateparameter parameter="health" rate="1.1" unitskill="0" unitskilllevel="1"/>
            <rateparameter parameter="health" rate="1.5" unitskill="0" unitskilllevel="2"/>
            <rateparameter parameter="health" rate="2" unitskill="0" unitskilllevel="3"/>
            <rateparameter parameter="armor" rate="3" unitskill="1" unitskilllevel="0"/>
            <rateparameter parameter="damage" rate="2" unitskill="7" unitskilllevel="0"/>
            <rateparameter parameter="speed" rate="9"/>
        </skills></unit>)");
    // Set through the shared instance before the hero is created.
    engine::HeroExp::shared()->setSkills("hero1", {2, 0, 0, 0, 0});
    const IntrusivePtr<Hero> h = hero(Vec2(300, 300), "rated.xml");
    h->applySkillLevels();
    std::vector<std::string> kept;
    for (const auto& skill : h->getSkills()) {
        const auto* rate = dynamic_cast<const engine::UnitSkillRateParameter*>(skill.ptr());
        ASSERT_NE(rate, nullptr);
        kept.push_back(rate->getParameter() + " " + skill->getUnitSkill());
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"health 0", "armor 1", "damage 7", "speed "}))
        << "the second health variant; an index beyond the player's list counts as level 0";
    // Applied once, health is 200 × 1.5 = 300, not a product of several health variants.
    EXPECT_FLOAT_EQ(h->getMaxHealth(), 300) << "1.5 times, once";
    EXPECT_FLOAT_EQ(h->getEffects().armor, 12);
    EXPECT_FLOAT_EQ(h->getEffects().damage, 20);
}

}  // namespace
