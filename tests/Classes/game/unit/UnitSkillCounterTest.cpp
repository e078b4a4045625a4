// The counter: which hits and times switch a shield or a rage on and off,
// what the owner's rates and event lists do meanwhile, and when it is not
// updated.
#include "Classes/game/unit/UnitSkillCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using unittest::notes;
using unittest::TestUnit;
using Notes = std::vector<std::string>;

// Each test builds one knight whose skills section holds only the counter under test. An archer
// deals every hit. The knight's four switch events each push a note, so the notes record every
// time a shield or a rage turns on or off.
class UnitSkillCounterTest : public unittest::UnitFixture {
protected:
    // A walking knight with the counter given; its switches write notes.
    IntrusivePtr<TestUnit> knight(const std::string& counter) {
        // The counter element is spliced between two raw strings. Its machine lets the knight go
        // from move to stop and back, and from move to death, which the tests reach through
        // stop(), move() and die().
        unitFile("knight", R"(<unit name="knight" health="100"><machine_unit start_state="move"><transitions>
            <move stop="stop"/><stop move="move"/><move die="death"/></transitions></machine_unit>
            <skills>)" + counter +
                               R"(</skills><events>
            <event name="skill_activated_shield"><note text="shield on"/></event>
            <event name="skill_deactivated_shield"><note text="shield off"/></event>
            <event name="skill_activated_rage"><note text="rage on"/></event>
            <event name="skill_deactivated_rage"><note text="rage off"/></event></events></unit>)");
        // The archer is made before the knight because every hit needs a damager.
        unitFile("archer", R"(<unit name="archer"/>)");
        archer = make("archer");
        IntrusivePtr<TestUnit> unit = make("knight");
        // Making the knight can write notes of its own, so the list is cleared here and each test
        // compares from empty.
        notes().clear();
        return unit;
    }

    // Each call deals 1.0 damage from the archer. In these tests the count of hits and the damage
    // taken are therefore the same number.
    void hit(TestUnit& unit, int times) {
        for (int i = 0; i < times; ++i)
            unit.applyDamage(archer.ptr(), 1.0f);
    }

    IntrusivePtr<TestUnit> archer;
};

// With damage 3 and timeactive 5, traced: two hits and 100 s leave the rate at 1, because no time
// trigger is set. The third hit turns the shield on at 0.25. Ten more hits change nothing. 4.9 s
// plus 0.1 s reach the 5 s, which switches it off. After that, two hits are again not enough, so
// hits taken while it was active were not carried over.
TEST_F(UnitSkillCounterTest, AShieldAfterThreeHitsForFiveSecondsThenThreeHitsAgain) {
    const IntrusivePtr<TestUnit> unit =
        knight(R"(<skillcounter damage="3" timeactive="5" skilltype="shield" skillvalue="0.25"/>)");
    hit(*unit, 2);
    unit->update(100);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 1.0f) << "two hits, and no time trigger while inactive";
    hit(*unit, 1);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 0.25f);
    EXPECT_EQ(notes(), Notes{"shield on"});
    hit(*unit, 10);
    // 4.9 s stays short of timeactive; the next 0.1 s reaches it.
    unit->update(4.9f);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 0.25f) << "hits do not end it without damageactive";
    unit->update(0.1f);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 1.0f);
    EXPECT_EQ(notes(), (Notes{"shield on", "shield off"}));
    // The hit count starts again from zero after the shield goes off.
    hit(*unit, 2);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 1.0f);
    hit(*unit, 1);
    EXPECT_FLOAT_EQ(unit->damageTakenRate(), 0.25f) << "three hits again";
}

// With only time="2", the 1.5 s plus 0.5 s reach the trigger. The five hits before that do
// nothing, since no damage trigger is set. With no timeactive and no damageactive, the rage stays
// at 3 through 1000 s and more hits, and it writes a single note.
TEST_F(UnitSkillCounterTest, ATimeAloneSwitchesOnForGood) {
    const IntrusivePtr<TestUnit> unit = knight(R"(<skillcounter time="2" skilltype="rage" skillvalue="3"/>)");
    unit->update(1.5f);
    hit(*unit, 5);
    EXPECT_FLOAT_EQ(unit->damageDealtRate(), 1.0f);
    unit->update(0.5f);
    EXPECT_FLOAT_EQ(unit->damageDealtRate(), 3.0f);
    unit->update(1000);
    hit(*unit, 5);
    EXPECT_FLOAT_EQ(unit->damageDealtRate(), 3.0f);
    EXPECT_EQ(notes(), Notes{"rage on"});
}

// Traced: 1 s leaves 2 s on the time trigger, and then two hits fire the damage trigger. The next
// 10 s are active time, so the time trigger does not run. One hit meets damageactive="1" and ends
// it. After that, 2 s finish the 2 s the time trigger still had left, so only the damage count was
// reset.
TEST_F(UnitSkillCounterTest, OnlyTheTriggerThatFiredStartsAgain) {
    const IntrusivePtr<TestUnit> unit =
        knight(R"(<skillcounter damage="2" time="3" damageactive="1" skilltype="shield" skillvalue="0.5"/>)");
    unit->update(1);
    hit(*unit, 2);
    EXPECT_EQ(notes(), Notes{"shield on"});
    unit->update(10);
    hit(*unit, 1);
    EXPECT_EQ(notes(), (Notes{"shield on", "shield off"})) << "the active time does not count";
    unit->update(2);
    EXPECT_EQ(notes(), (Notes{"shield on", "shield off", "shield on"}))
        << "the inactive time went on from 2 seconds left";
}

// Four separate knights: one with a state limit, one dead, one with an unreadable trigger and one
// with an unknown skill type.
TEST_F(UnitSkillCounterTest, WhenItIsUpdatedAndWhenItHearsHits) {
    {
        SCOPED_TRACE("only in its state");
        const IntrusivePtr<TestUnit> unit =
            knight(R"(<skillcounter time="1" onlystate="move" skilltype="shield" skillvalue="0.5"/>)");
        // Stopping first puts the knight outside onlystate, so the 5 s that follow are never
        // counted.
        unit->stop();
        unit->update(5);
        EXPECT_TRUE(notes().empty()) << "not walking";
        unit->move();
        unit->update(1);
        EXPECT_EQ(notes(), Notes{"shield on"});
    }
    {
        SCOPED_TRACE("dead");
        const IntrusivePtr<TestUnit> unit =
            knight(R"(<skillcounter time="1" damage="2" skilltype="rage" skillvalue="2"/>)");
        // In death no time passes for the counter, yet damage still reaches it, so the damage
        // trigger of 2 fires.
        unit->die();
        unit->update(5);
        EXPECT_FLOAT_EQ(unit->damageDealtRate(), 1.0f) << "no update in death";
        hit(*unit, 2);
        EXPECT_FLOAT_EQ(unit->damageDealtRate(), 2.0f) << "hits still count";
    }
    {
        SCOPED_TRACE("unreadable hits");
        const IntrusivePtr<TestUnit> unit =
            knight(R"(<skillcounter damage="many" skilltype="rage" skillvalue="2"/>)");
        // The text "many" reads as a trigger of 0, so the first hit already switches the rage on.
        hit(*unit, 1);
        EXPECT_FLOAT_EQ(unit->damageDealtRate(), 2.0f) << "a trigger given but unreadable counts from 0";
    }
    {
        SCOPED_TRACE("another type");
        // A skill type other than shield or rage changes neither rate and fires no event, even
        // though its trigger is met.
        const IntrusivePtr<TestUnit> unit =
            knight(R"(<skillcounter damage="1" skilltype="haste" skillvalue="2"/>)");
        hit(*unit, 1);
        EXPECT_FLOAT_EQ(unit->damageDealtRate(), 1.0f);
        EXPECT_FLOAT_EQ(unit->damageTakenRate(), 1.0f);
        EXPECT_TRUE(notes().empty());
    }
}

// Creating a counter with a null owner returns no skill at all.
TEST_F(UnitSkillCounterTest, WithoutAnOwnerThereIsNoCounter) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<skillcounter damage="1" skilltype="shield"/>)"));
    EXPECT_FALSE(engine::UnitSkillCounter::create(document.first_child(), nullptr));
}

}  // namespace
