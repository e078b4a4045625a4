// A unit in combat: hits through armour, shield and rage, the effects and
// skills a hit reaches, shield and rage switching, volleys at every target,
// the shot lists by barrel and facing, one aimed shot, the kill booked once,
// and the kill's queued events running the death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/unit/Unit.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Unit;
using engine::Vec2;
using unittest::notes;
using unittest::RecordingHost;
using unittest::TestUnit;
using Notes = std::vector<std::string>;
using Targets = std::vector<IntrusivePtr<Unit>>;

// A skill switching a shield or rage, as its element says, that keeps each
// hit its owner tells it of.
class SwitchSkill : public engine::UnitSkill {
public:
    // Builds the skill from its element, then reads the skilltype and skillvalue attributes after
    // init, so a missing attribute leaves an empty type or a value of 0.
    static IntrusivePtr<SwitchSkill> make(const pugi::xml_node& element, Unit* owner) {
        IntrusivePtr<SwitchSkill> skill(new SwitchSkill());
        skill->release();
        skill->init(element, owner);
        skill->_type = element.attribute("skilltype").as_string();
        skill->_value = element.attribute("skillvalue").as_float();
        return skill;
    }
    void update(Unit&, float) override {}
    // Records each damage the owner reports, in order, including a hit that does nothing, as the
    // armour case shows with a heard value of 0.
    void onDamage(float damage) override { heard.push_back(damage); }
    float getSkillValue() const override { return _value; }
    const std::string& getSkillType() const override { return _type; }

    std::vector<float> heard;

private:
    std::string _type;
    float _value = 0.0f;
};

// Knows the skill "switch".
class CombatUnit : public TestUnit {
public:
    QK_CREATE_FUNC(CombatUnit)
    IntrusivePtr<engine::UnitSkill> createSkill(const pugi::xml_node& element) override {
        // Any element other than "switch" goes to TestUnit's own createSkill, so only "switch"
        // elements become SwitchSkills.
        if (std::string(element.name()) != "switch") return TestUnit::createSkill(element);
        return SwitchSkill::make(element, this);
    }
    // Indexes the unit's skills with at(), which throws past the end, and casts without a check,
    // so it holds only where every skill in the file is a "switch".
    SwitchSkill* skill(std::size_t i) const { return static_cast<SwitchSkill*>(getSkills().at(i).ptr()); }

protected:
    CombatUnit() = default;
};

class UnitCombatTest : public unittest::UnitFixture {
protected:
    // Stdout is captured while loading so load messages stay out of the test output; a failed load
    // is reported with its name, but the null pointer is still returned.
    IntrusivePtr<CombatUnit> makeCombat(const std::string& name) {
        testing::internal::CaptureStdout();
        IntrusivePtr<CombatUnit> unit = CombatUnit::create("ini/units", name + ".xml");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(unit) << name;
        return unit;
    }

    // Collects health in the order of the given units, so comparisons against a vector depend on
    // that order.
    static std::vector<float> healths(const Targets& units) {
        std::vector<float> out;
        for (const IntrusivePtr<Unit>& unit : units)
            out.push_back(unit->getHealth());
        return out;
    }
};

TEST_F(UnitCombatTest, AHitGoesPastArmourThroughShieldAndRage) {
    unitFile("gunner", R"(<unit name="gunner">
        <skills><switch skilltype="rage" skillvalue="2"/></skills></unit>)");
    unitFile("tank", R"(<unit name="tank" health="100">
        <skills><switch skilltype="shield" skillvalue="0.5"/></skills></unit>)");
    // Worked numbers: damage 10 less armour 4 leaves 6, a 0.5 shield halves it to 3, rage 2
    // doubles it to 12, and both give 6 * 0.5 * 2 = 6; armour 5 against damage 3 leaves 0, not a
    // negative loss.
    const struct {
        const char* name;
        float damage;
        float armour;
        bool shield;
        bool rage;
        float lost;
    } cases[] = {
        {"armour only", 10, 4, false, false, 6},
        {"shield and rage", 10, 4, true, true, 6},
        {"shield", 10, 4, true, false, 3},
        {"rage", 10, 4, false, true, 12},
        {"armour above the damage", 3, 5, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh units for each case, so effects, switches and health from one case never carry
        // into the next.
        const IntrusivePtr<CombatUnit> gunner = makeCombat("gunner");
        const IntrusivePtr<CombatUnit> tank = makeCombat("tank");
        engine::UnitEffects& gun = gunner->getEffects();
        gun.damage = c.damage;
        // The gunner's effect rates and times are set so the checks below can see which of them
        // reach the tank when the armour absorbs the whole hit.
        gun.fireRate = 5;
        gun.fireTime = 2;
        gun.iceRate = 1;
        gun.iceTime = 3;
        gun.electroRate = 2;
        gun.electroTime = 4;
        gun.velocityRate = 0.5f;
        gun.velocityTime = 5;
        tank->getEffects().armor = c.armour;
        // Each unit's only skill is its switch, at index 0: the shield on the tank and the rage on
        // the gunner.
        if (c.shield) tank->onSkillActivated(tank->skill(0));
        if (c.rage) gunner->onSkillActivated(gunner->skill(0));

        tank->applyDamage(gunner.ptr(), 1);
        EXPECT_FLOAT_EQ(tank->getHealth(), 100 - c.lost);
        // A hit that loses nothing leaves received empty, while the skills below still hear a 0.
        EXPECT_EQ(tank->received, c.lost != 0 ? std::vector<float>{c.lost} : std::vector<float>{})
            << "told only of damage done";
        EXPECT_EQ(tank->skill(0)->heard, std::vector<float>{c.lost}) << "skills hear of every hit";
        EXPECT_EQ(gunner->skill(0)->heard, std::vector<float>{}) << "the attacker's skills hear nothing";
        EXPECT_EQ(tank->lastDamager(), gunner.ptr());
        const engine::UnitEffects& taken = tank->getEffects();
        // The tank's time left matches the gunner's fireTime, iceTime and electroTime, and
        // velocityRate becomes velocityMoveRate, even when the damage is fully absorbed.
        EXPECT_FLOAT_EQ(taken.fireTimeLeft, 2) << "effects go past armour";
        EXPECT_FLOAT_EQ(taken.iceTimeLeft, 3);
        EXPECT_FLOAT_EQ(taken.electroTimeLeft, 4);
        EXPECT_FLOAT_EQ(taken.velocityMoveRate, 0.5f);
    }
}

TEST_F(UnitCombatTest, ShieldAndRageSwitchOnAndOff) {
    unitFile("knight", R"(<unit name="knight">
        <skills>
            <switch skilltype="shield" skillvalue="0.25"/>
            <switch skilltype="rage" skillvalue="3"/>
            <switch skilltype="armor" skillvalue="9"/>
            <switch skillvalue="9"/>
        </skills>
        <events>
            <event name="skill_activated_shield"><note text="shield on"/></event>
            <event name="skill_deactivated_shield"><note text="shield off"/></event>
            <event name="skill_activated_rage"><note text="rage on"/></event>
            <event name="skill_deactivated_rage"><note text="rage off"/></event>
        </events>
    </unit>)");
    const IntrusivePtr<CombatUnit> knight = makeCombat("knight");
    // Skills 0 and 1 set the taken and dealt rates; 0.25 and 3 are exact in float, so plain
    // equality checks work.
    knight->onSkillActivated(knight->skill(0));
    knight->onSkillActivated(knight->skill(1));
    EXPECT_EQ(knight->damageTakenRate(), 0.25f);
    EXPECT_EQ(knight->damageDealtRate(), 3);

    // Skill 2 has type "armor" and skill 3 has no type; switching either one on and off must leave
    // both rates as they are.
    for (std::size_t other : {2u, 3u}) {
        knight->onSkillActivated(knight->skill(other));
        knight->onSkillDeactivated(knight->skill(other));
    }
    knight->onSkillActivated(nullptr);
    knight->onSkillDeactivated(nullptr);
    EXPECT_EQ(knight->damageTakenRate(), 0.25f) << "other types and no skill change nothing";
    EXPECT_EQ(knight->damageDealtRate(), 3);

    // Switching the shield off puts the taken rate back to 1 and leaves rage alone; switching rage
    // off then puts the dealt rate back to 1.
    knight->onSkillDeactivated(knight->skill(0));
    EXPECT_EQ(knight->damageTakenRate(), 1);
    EXPECT_EQ(knight->damageDealtRate(), 3);
    knight->onSkillDeactivated(knight->skill(1));
    EXPECT_EQ(knight->damageDealtRate(), 1);
    // Only shield and rage switches run their event lists, once per switch and in the order of the
    // calls.
    EXPECT_EQ(notes(), (Notes{"shield on", "rage on", "shield off", "rage off"}));
}

TEST_F(UnitCombatTest, EveryShotOfAVolleyHitsEveryTarget) {
    RecordingHost host;
    // Up to three targets and a damage of 10: two volleys take each creep from 100 to 80.
    unitFile("tower", R"(<unit name="tower" maxtargets="3" effect_on_shoot="type:bullet">
        <effects><positive damage="10"/></effects></unit>)");
    unitFile("creep", R"(<unit health="100"/>)");
    const IntrusivePtr<TestUnit> tower = make("tower");
    Targets creeps;
    for (const char* name : {"c1", "c2", "c3"}) {
        creeps.push_back(make("creep"));
        creeps.back()->setName(name);
    }
    tower->capture_targets(creeps);
    tower->on_shoot(0);
    tower->on_shoot(1);
    EXPECT_EQ(healths(creeps), (std::vector<float>{80, 80, 80}));
    // The host records one "attacker>target effect" entry per hit, in the order of the targets.
    EXPECT_EQ(host.shots, (Notes{"tower>c1 type:bullet", "tower>c2 type:bullet", "tower>c3 type:bullet",
                                 "tower>c1 type:bullet", "tower>c2 type:bullet", "tower>c3 type:bullet"}))
        << "the look of each hit, after it";

    // Four targets against a maximum of three abort, with the repeat of c1 counted; a null target
    // and a null attacker abort as well.
    EXPECT_DEATH(tower->capture_targets({creeps[0], creeps[1], creeps[2], creeps[0]}), "_maxTargets");
    EXPECT_DEATH(tower->applyDamageToTarget(nullptr), "target");
    EXPECT_DEATH(creeps[0]->applyDamage(nullptr, 1), "attacker");
    // The tower aims at the creeps, which hold it as their attacker.
    tower->dropUnitReferences();
}

TEST_F(UnitCombatTest, EachShotRunsItsListsByBarrelAndFacing) {
    // One event list per name, each noting its own name, so the notes show which lists a shot
    // runs.
    std::string events = "<events>";
    for (const char* list :
         {"on_shoot", "on_shoot0", "on_shoot2", "on_shoot2_byangle90", "on_shoot_byangle90",
          "on_shoot2_byangle-1", "on_shoot_byangle-1", "on_shoot_byangle0"})
        events += std::string("<event name=\"") + list + "\"><note text=\"" + list + "\"/></event>";
    // The mover allows only the angles 0 and 90.
    unitFile("gun", R"(<unit><mover><params><allowangles value="0,90"/></params></mover>)" + events +
                        "</events></unit>");
    const struct {
        // A facing of -1 means the gun is never turned, and it appears as "-1" in list names.
        int facing;  // -1: never turned
        Notes lists;
    } cases[] = {
        {90, {"on_shoot", "on_shoot2", "on_shoot2_byangle90", "on_shoot_byangle90"}},
        {-1, {"on_shoot", "on_shoot2", "on_shoot2_byangle-1", "on_shoot_byangle-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        const IntrusivePtr<TestUnit> gun = make("gun");
        // The direction is set on the mover and then applied through on_rotate; the assert below
        // checks the unit reports it before the shot.
        if (c.facing >= 0) {
            gun->getMover().setDirection(static_cast<unsigned>(c.facing));
            gun->on_rotate(gun->getPosition(), Vec2());
        }
        ASSERT_EQ(gun->direction(), c.facing);
        // Clears notes left from loading, so only the shot's lists are compared.
        notes().clear();
        gun->on_shoot(2);
        EXPECT_EQ(notes(), c.lists);
    }
}

TEST_F(UnitCombatTest, OneAimedShotPutsTargetsAndEffectsBack) {
    RecordingHost host;
    unitFile("sniper", R"(<unit name="sniper" maxtargets="2" effect_on_shoot="type:ray">
        <effects><positive damage="1"/></effects>
        <events><event name="on_shoot0"><note text="shot"/></event></events>
    </unit>)");
    unitFile("creep", R"(<unit health="100"/>)");
    const IntrusivePtr<TestUnit> sniper = make("sniper");
    const Targets held = {make("creep"), make("creep")};
    held[0]->setName("a");
    held[1]->setName("b");
    const IntrusivePtr<TestUnit> aimed = make("creep");
    aimed->setName("c");
    sniper->capture_targets(held);

    // The bullet's own effects replace the sniper's for this one shot: 30 damage takes c from 100
    // to 70, and its fire time reaches c.
    engine::UnitEffects bullet;
    bullet.damage = 30;
    bullet.fireRate = 4;
    bullet.fireTime = 2;
    sniper->shootTarget(aimed.ptr(), bullet);
    EXPECT_FLOAT_EQ(aimed->getHealth(), 70);
    EXPECT_FLOAT_EQ(aimed->getEffects().fireTimeLeft, 2);
    EXPECT_EQ(healths(held), (std::vector<float>{100, 100}));
    // The aimed shot runs on_shoot0, as a barrel 0 shot does, and hits only c, leaving a and b at
    // 100.
    EXPECT_EQ(notes(), Notes{"shot"}) << "the usual lists of a first shot";
    EXPECT_EQ(host.shots, Notes{"sniper>c type:ray"});

    // After the shot, the held targets and the sniper's own effects, including their owner, are
    // back as they were.
    Targets after;
    sniper->getTargets(after);
    EXPECT_EQ(after, held);
    EXPECT_EQ(sniper->getEffects().damage, 1);
    EXPECT_EQ(sniper->getEffects().fireRate, 0);
    EXPECT_EQ(sniper->getEffects().owner, sniper.ptr());
    // The sniper's own damage of 1 takes each held creep from 100 to 99.
    sniper->on_shoot(0);
    EXPECT_EQ(healths(held), (std::vector<float>{99, 99})) << "its own volley as before";
    sniper->dropUnitReferences();
}

TEST_F(UnitCombatTest, OnlyTheKillingHitBooksTheKill) {
    unitFile("gunner", R"(<unit name="gunner"><effects><positive damage="8"/></effects></unit>)");
    unitFile("victim", R"(<unit name="victim" health="5"/>)");
    const struct {
        const char* name;
        float health;
        int hits;
        std::size_t booked;
    } cases[] = {
        {"from 5 to -3", 5, 1, 1}, {"and a second hit on the dead", 5, 2, 1},
        {"exactly to 0", 8, 1, 1}, {"still alive after two", 20, 2, 0},
        {"already dead", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        // A new host and board for each case, so kills from earlier cases are not counted.
        engine::GameBoard& board = host.makeBoard();
        const IntrusivePtr<TestUnit> gunner = make("gunner");
        const IntrusivePtr<TestUnit> victim = make("victim");
        victim->setHealth(c.health);
        for (int hit = 0; hit < c.hits; ++hit)
            victim->applyDamage(gunner.ptr(), 1);
        // Kills are kept per attacker; an attacker with no entry counts as 0 kills.
        const auto kills = board.getKills().find(IntrusivePtr<Unit>(gunner.ptr()));
        const std::size_t booked = kills == board.getKills().end() ? 0 : kills->second.size();
        EXPECT_EQ(booked, c.booked);
        // The victim holds the gunner as its attacker, so that reference is dropped before the
        // next case.
        victim->dropUnitReferences();
    }

    RecordingHost host;
    engine::GameBoard& board = host.makeBoard();
    const IntrusivePtr<TestUnit> gunner = make("gunner");
    const IntrusivePtr<TestUnit> burning = make("victim");
    gunner->getEffects().fireRate = 10;
    gunner->getEffects().fireTime = 2;
    // The burning unit takes the gunner's fire effect, and one dot tick of 10 takes it from 5 to
    // -5 with no attacker hit, so no kill is booked.
    burning->getEffects().applyEffects(gunner.ptr());
    burning->applyDamageDot(1);
    EXPECT_FLOAT_EQ(burning->getHealth(), -5);
    EXPECT_EQ(burning->received, std::vector<float>{10});
    EXPECT_TRUE(board.getKills().empty()) << "a burn books nothing";

    // A host without a board: the 8 damage still takes 5 to -3.
    RecordingHost boardless;
    const IntrusivePtr<TestUnit> victim = make("victim");
    victim->applyDamage(gunner.ptr(), 1);
    EXPECT_FLOAT_EQ(victim->getHealth(), -3) << "outside a level the hit lands, nothing is booked";
}

TEST_F(UnitCombatTest, TheKillsQueuedEventsRunTheDeathAtTheNextUpdate) {
    // Rows let move go to stop, and both move and stop go to death; the first case adds death to
    // stop as a way out.
    const std::string rows =
        R"(<sleep move="move"/><move stop="stop"/><move die="death"/><stop die="death"/>)";
    const struct {
        const char* name;
        std::string transitions;
        bool removed;
    } cases[] = {
        {"leaves death on stop", rows + R"(<death stop="stop"/>)", true},
        {"no way out of death", rows, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unitFile("creep", R"(<unit name="creep" health="10">
            <machine_unit start_state="move"><transitions>)" +
                              c.transitions + R"(</transitions>
                <params><state_death duration="0.3"/></params></machine_unit>
            <events>
                <event name="on_stop"><note text="on_stop"/></event>
                <event name="on_die"><note text="on_die"/></event>
                <event name="on_die_finish"><note text="on_die_finish"/></event>
            </events>
        </unit>)");
        RecordingHost host;
        IntrusivePtr<TestUnit> made = make("creep");
        // The host's units keep the creep alive once made is cleared, and the raw pointer is used
        // from then on.
        TestUnit* creep = made.ptr();
        host.units.insert(made);
        made = nullptr;
        notes().clear();

        // As the board books a kill: a dead unit loses its targets, then stops and dies.
        creep->setHealth(-2);
        creep->capture_targets({});
        // Events are queued, so the state changes only at the next update.
        creep->push_event(engine::MachineUnit::event_stop);
        creep->push_event(engine::MachineUnit::event_die);
        EXPECT_EQ(creep->state(), "move") << "queued, not taken yet";
        creep->update(0.1f);
        ASSERT_EQ(creep->state(), "death");
        // After stop and die the creep is in death with health set to 0, and only on_die has run.
        EXPECT_EQ(notes(), Notes{"on_die"}) << "stop runs no list for the dead";
        EXPECT_EQ(creep->getHealth(), 0);

        // Up to ten 0.1 s frames, more than the 0.3 s death duration, stopping as soon as the host
        // removes something.
        for (int frame = 0; frame < 10 && host.removed.empty(); ++frame)
            creep->update(0.1f);
        // With a way out of death the creep runs on_die_finish and is removed by name; without one
        // it stays in death and is never removed.
        if (c.removed) {
            EXPECT_EQ(host.removed, Notes{"creep"});
            EXPECT_EQ(notes(), (Notes{"on_die", "on_die_finish"}));
        } else {
            EXPECT_TRUE(host.removed.empty());
            EXPECT_EQ(creep->state(), "death");
        }
    }
}

}  // namespace
