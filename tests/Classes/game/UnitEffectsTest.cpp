// The status-effect rules between two records: what a hit brings past the
// armour, how effects extend without stacking, the slow and the burns frame
// by frame, and what a unit file may say.
#include "Classes/game/UnitEffects.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

using engine::UnitEffects;

namespace {

// Parses the given XML and loads the effects from its root element. The EXPECT_TRUE makes a
// malformed fixture fail the test instead of loading from an empty document. The file name is only
// what load puts in its log lines, as the resistance tests check.
UnitEffects loaded(const std::string& xml, const std::string& file = "ini/units/test.xml") {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    UnitEffects effects;
    effects.load(document.document_element(), file);
    return effects;
}

// computeDamage subtracts the armour from the attacker's damage and stops at zero: 10 against
// armour 12 gives 0, and against armour 4 it gives 6.
TEST(UnitEffects, AHitBelowTheArmourStillBringsItsEffects) {
    UnitEffects frost;
    frost.damage = 10;
    frost.fireRate = 1;
    frost.fireTime = 2;
    frost.iceRate = 3;
    frost.iceTime = 4;
    frost.electroRate = 5;
    frost.electroTime = 6;
    frost.velocityRate = 0.5f;
    frost.velocityTime = 7;
    UnitEffects tank;
    tank.armor = 12;

    EXPECT_EQ(tank.computeDamage(frost), 0.0f) << "10 against armour 12 does nothing directly";
    tank.armor = 4;
    EXPECT_EQ(tank.computeDamage(frost), 6.0f);

    // applyEffects copies each time and rate from the attacker, whatever the direct damage came
    // to. The inflicted amounts are rate times time, so ice is 3 x 4 = 12 and electro is 5 x 6 =
    // 30.
    tank.applyEffects(frost);
    EXPECT_EQ(tank.fireTimeLeft, 2);
    EXPECT_EQ(tank.fireDamageRate, 1);
    EXPECT_EQ(tank.iceTimeLeft, 4);
    EXPECT_EQ(tank.iceDamageRate, 3);
    EXPECT_EQ(tank.electroTimeLeft, 6);
    EXPECT_EQ(tank.electroDamageRate, 5);
    EXPECT_EQ(tank.iceAmount, 12);
    EXPECT_EQ(tank.electroAmount, 30);
    EXPECT_EQ(tank.velocityMoveRate, 0.5f);
    EXPECT_EQ(tank.velocityMoveTimeLeft, 7);
}

TEST(UnitEffects, BurnsExtendToTheLongerTimeAndKeepTheStrongerRate) {
    UnitEffects creep;
    creep.fireResist = 2;
    UnitEffects strong;
    strong.fireRate = 5;
    strong.fireTime = 3;
    // The amount is the divided rate times the time: 5 / 2 = 2.5 a second over 3 s makes 7.5.
    creep.applyEffects(strong);
    EXPECT_EQ(creep.fireDamageRate, 2.5f) << "the resistance divides the rate";
    EXPECT_EQ(creep.fireTimeLeft, 3);
    EXPECT_EQ(creep.fireAmount, 7.5f);

    // One second passes, which leaves 2 s of burn.
    creep.update(1);
    UnitEffects weak;
    weak.fireRate = 2;
    weak.fireTime = 5;
    // The weaker burn's rate is 2 / 2 = 1, which loses to the kept 2.5, while its 5 s beat the 2 s
    // left. The amount is worked out again from the kept rate and the longer time: 2.5 x 5 = 12.5.
    creep.applyEffects(weak);
    EXPECT_EQ(creep.fireTimeLeft, 5) << "5 s outlast the 2 s left";
    EXPECT_EQ(creep.fireDamageRate, 2.5f) << "the weaker burn does not lower the rate";
    EXPECT_EQ(creep.fireAmount, 12.5f);

    creep.update(5);
    EXPECT_EQ(creep.fireTimeLeft, 0);
    EXPECT_EQ(creep.fireAmount, 0) << "an effect that ended is no longer inflicted";
    EXPECT_EQ(creep.fireDamageRate, 2.5f) << "the rate is kept for the next burn";
}

TEST(UnitEffects, TheStrongestSlowStaysAndComesBack) {
    UnitEffects creep;
    EXPECT_EQ(creep.getVelocityRate(), 1.0f);

    UnitEffects half;
    half.velocityRate = 0.5f;
    half.velocityTime = 2;
    UnitEffects light;
    light.velocityRate = 0.8f;
    light.velocityTime = 3;
    // Slows combine like burns. The smaller factor wins, 0.5 over 0.8, and the longer time wins, 3
    // s over 2 s.
    creep.applyEffects(half);
    creep.applyEffects(light);
    EXPECT_EQ(creep.getVelocityRate(), 0.5f);
    EXPECT_EQ(creep.velocityMoveTimeLeft, 3);

    creep.update(3);
    EXPECT_EQ(creep.getVelocityRate(), 1.0f) << "exactly 1 as soon as the slow's time is 0";

    UnitEffects faint;
    faint.velocityRate = 0.9f;
    faint.velocityTime = 1;
    // The stored 0.5 from the slow that ran out is still the minimum, so the 0.9 slow brings back
    // 0.5 for its one second.
    creep.applyEffects(faint);
    EXPECT_EQ(creep.getVelocityRate(), 0.5f) << "the old factor was never reset";

    creep.update(1);
    const UnitEffects plain;
    // A record with no figures set carries the constructor's velocityTime of 1, so applying it
    // restarts the stored 0.5 slow for one second.
    creep.applyEffects(plain);
    EXPECT_EQ(creep.velocityMoveTimeLeft, 1) << "a unit without effects slows for 1 s";
    EXPECT_EQ(creep.getVelocityRate(), 0.5f);
}

TEST(UnitEffects, ABurnDealsSlightlyLessThanRateTimesTime) {
    UnitEffects creep;
    UnitEffects torch;
    torch.fireRate = 10;
    torch.fireTime = 2;
    torch.iceRate = 4;
    torch.iceTime = 0.5f;
    creep.applyEffects(torch);
    float total = 0;
    // 300 frames of 0.1 s make 30 s, long after both timers end. update runs before
    // computeDamageOverTime in every frame, so a frame's damage counts only while its timer is
    // still above 0 after that frame's update.
    for (int frame = 0; frame < 300; ++frame) {
        creep.update(0.1f);
        total += creep.computeDamageOverTime(0.1f);
    }
    EXPECT_NEAR(total, 20 - 1 + 2 - 0.4f, 1e-4f)
        << "each effect loses the frame it runs out in: 19 of fire and 1.6 of ice";
    EXPECT_EQ(creep.computeDamageOverTime(0.1f), 0) << "nothing once every timer is 0";
}

TEST(UnitEffects, AFileGivesEveryFigureOrItsDefault) {
    const UnitEffects none;
    EXPECT_EQ(none.velocityTime, 1.0f) << "without an \"effects\" element";

    const UnitEffects figures = loaded(R"(<effects>
        <negative velocityMoveRate="0.3" velocityMoveTimeLeft="2" armorLowRate="0.5" armorLowTimeLeft="4"/>
        <positive damage="8" fireRate="1" iceRate="2" electroRate="3" velocityRate="0.7" fireTime="4"
                  iceTime="5" electroTime="6" velocityTime="1.5" isCanStoppedMove="true" armor="3"
                  fireResist="2" electroResist="0.5" iceResist="4"/>
    </effects>)");
    // Attributes of "negative" set the unit's own current slow and armorLow figures. Attributes of
    // "positive" set what its hits bring and how it resists.
    EXPECT_EQ(figures.velocityMoveRate, 0.3f);
    EXPECT_EQ(figures.velocityMoveTimeLeft, 2);
    EXPECT_EQ(figures.armorLowRate, 0.5f);
    EXPECT_EQ(figures.armorLowTimeLeft, 4);
    EXPECT_EQ(figures.damage, 8);
    EXPECT_EQ(figures.fireRate, 1);
    EXPECT_EQ(figures.iceRate, 2);
    EXPECT_EQ(figures.electroRate, 3);
    EXPECT_EQ(figures.velocityRate, 0.7f);
    EXPECT_EQ(figures.fireTime, 4);
    EXPECT_EQ(figures.iceTime, 5);
    EXPECT_EQ(figures.electroTime, 6);
    EXPECT_EQ(figures.velocityTime, 1.5f);
    EXPECT_TRUE(figures.isCanStoppedMove);
    EXPECT_EQ(figures.armor, 3);
    EXPECT_EQ(figures.fireResist, 2);
    EXPECT_EQ(figures.electroResist, 0.5f);
    EXPECT_EQ(figures.iceResist, 4);
    EXPECT_EQ(figures.getVelocityRate(), 0.3f) << "a start value for the unit's own slow";

    // Loading again over a filled record resets every figure absent from the element to load's
    // default: 0 for times and damage, 1 for rates and resistances, and false for the flag.
    // Nothing from the first load survives.
    UnitEffects reloaded = figures;
    pugi::xml_document document;
    document.load_string("<effects/>");
    reloaded.load(document.document_element(), "ini/units/test.xml");
    EXPECT_EQ(reloaded.velocityTime, 0.0f) << "present but left out: 0, not the constructor's 1";
    EXPECT_EQ(reloaded.damage, 0);
    EXPECT_EQ(reloaded.velocityMoveRate, 1);
    EXPECT_EQ(reloaded.fireResist, 1);
    EXPECT_FALSE(reloaded.isCanStoppedMove);
}

TEST(UnitEffects, AResistanceThatIsNoPositiveNumberIsLoggedAndReadAsOne) {
    // Each row gives the text put in both fireResist and iceResist, whether a log line is
    // expected, and the value that should be read.
    const struct {
        const char* value;
        bool logged;
        float read;
    } cases[] = {{"0", true, 1},   {"-1", true, 1},        {"x", true, 1}, {"nan", true, 1},
                 {"inf", true, 1}, {"0.25", false, 0.25f}, {"3", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // load reports on stdout, so each case captures only the output of its own load.
        testing::internal::CaptureStdout();
        const UnitEffects effects = loaded(std::string(R"(<effects><positive fireResist=")") + c.value +
                                               R"(" iceResist=")" + c.value + R"("/></effects>)",
                                           "ini/units/tank.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(effects.fireResist, c.read);
        EXPECT_EQ(effects.iceResist, c.read);
        EXPECT_EQ(effects.electroResist, 1) << "absent: the neutral default";
        if (c.logged) {
            // The log holds one line per bad attribute, fire before ice, and each line names the
            // file passed to load.
            EXPECT_EQ(log, std::string("unit file [ini/units/tank.xml]: fireResist [") + c.value +
                               "] is not a positive number, read as 1\n"
                               "unit file [ini/units/tank.xml]: iceResist [" +
                               c.value + "] is not a positive number, read as 1\n");
        } else {
            EXPECT_EQ(log, "");
        }

        // A burn of rate 4 is divided by the resistance read: the result is 4 for every logged
        // case, 16 for 0.25 and 4/3 for 3, so no case divides by 0 or by a non-number.
        UnitEffects torch;
        torch.fireRate = 4;
        torch.fireTime = 1;
        UnitEffects target = effects;
        target.applyEffects(torch);
        EXPECT_EQ(target.fireDamageRate, 4 / c.read) << "a finite rate whatever the file said";
    }
}

// Each non-finite figure falls back to the value an absent attribute gets, 0 for times and 1 for
// rates, and the figures beside it still load.
TEST(UnitEffects, AFigureThatIsNoFiniteNumberIsLoggedAndReadAsItsDefault) {
    testing::internal::CaptureStdout();
    const UnitEffects effects = loaded(R"(<effects><positive fireTime="inf" velocityRate="nan" damage="3"/>
        <negative velocityMoveTimeLeft="-inf"/></effects>)",
                                       "ini/units/tank.xml");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(effects.fireTime, 0) << "a burn for ever";
    EXPECT_EQ(effects.velocityRate, 1);
    EXPECT_EQ(effects.velocityMoveTimeLeft, 0);
    EXPECT_EQ(effects.damage, 3);
    EXPECT_NE(log.find("unit file [ini/units/tank.xml]: fireTime [inf] is not a finite number, read as 0"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("velocityRate [nan] is not a finite number, read as 1"), std::string::npos) << log;
}

}  // namespace
