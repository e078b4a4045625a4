/*
 * Tests HeroExp against level rules written to ini/herolevels.xml: experience thresholds map to a
 * level and a fraction, every list reads zero past its end, and heroes' starting experience and
 * unlock levels are applied to the saved data. It also checks that skill levels are saved per hero
 * and that free points never go below zero. Each test writes the rules with `rules`, then builds a
 * fresh TestHeroExp and calls onCreate, which reads them. save() and onDisk, from the save-file
 * fixture, read and write the player's saved values. The last test loads the shipped assets
 * instead.
 */
#include "Classes/game/unit/HeroExp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Classes/SaveFileFixture.h"

using engine::HeroExp;

namespace {

// An empty subclass, so each test builds and loads its own instance.
class TestHeroExp : public HeroExp {};

// Turns each value into an `<e exp="…"/>` element, so {"10", "20"} gives two elements and an empty
// list gives "".
std::string list(const std::vector<const char*>& values) {
    std::string text;
    for (const char* value : values)
        text += std::string("<e exp=\"") + value + "\"/>";
    return text;
}

class HeroExpTest : public testsupport::SaveFileFixture {
protected:
    // Only the thresholds and the hero entries vary between tests. Game-level experience is always
    // 10 and 20, and upgrade costs are always 100, 12.7 and -5.
    void rules(const std::vector<const char*>& thresholds, const std::string& heroes = "") {
        files.write("ini/herolevels.xml", "<heroes><exp>" + list(thresholds) + "</exp><levels>" +
                                              list({"10", "20"}) + "</levels><upgradecost>" +
                                              list({"100", "12.7", "-5"}) + "</upgradecost><heroesparams>" +
                                              heroes + "</heroesparams></heroes>");
    }
};

TEST_F(HeroExpTest, LevelsAndFractionsFromExperience) {
    struct Case {
        std::vector<const char*> thresholds;
        float exp, level, fraction;
    };
    // With thresholds 0, 100, 250 and 450, exp 150 is level 2 plus (150 − 100) / (250 − 100) =
    // 1/3. Exp 250 meets the third threshold, so it is level 3 with no fraction. Exp 500, past the
    // last threshold, is level 4. With a first threshold of 100, exp 50 is level 0 with fraction
    // 0.5, and with no thresholds every value is 0.
    const Case cases[] = {
        {{"0", "100", "250", "450"}, 0, 1, 0},
        {{"0", "100", "250", "450"}, 150, 2, (150.0f - 100) / (250 - 100)},
        {{"0", "100", "250", "450"}, 250, 3, 0},
        {{"0", "100", "250", "450"}, 500, 4, 0},
        {{"100", "200"}, 50, 0, 0.5f},
        {{}, 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.thresholds.size()) + " thresholds, exp " + std::to_string(c.exp));
        rules(c.thresholds);
        TestHeroExp heroes;
        heroes.onCreate();
        const HeroExp::Level level = heroes.getLevel(c.exp);
        EXPECT_FLOAT_EQ(level.level, c.level);
        EXPECT_FLOAT_EQ(level.fraction, c.fraction);
        // `value` is always the level plus the fraction.
        EXPECT_FLOAT_EQ(level.value, c.level + c.fraction);
        EXPECT_EQ(heroes.getLevelsCount(), c.thresholds.size());
    }
}

TEST_F(HeroExpTest, ListsGiveZeroPastTheirEnd) {
    rules({"0", "100"});
    TestHeroExp heroes;
    heroes.onCreate();
    EXPECT_FLOAT_EQ(heroes.getExpThreshold(1), 100);
    EXPECT_FLOAT_EQ(heroes.getExpThreshold(2), 0);
    // Game level 1 reads the second entry of `<levels>`, which is 20.
    EXPECT_FLOAT_EQ(heroes.getExpForGameLevel(1), 20);
    EXPECT_FLOAT_EQ(heroes.getExpForGameLevel(99), 0);
    EXPECT_FLOAT_EQ(heroes.getUpgradeCost(0), 100);
    // A cost of 12.7 reads as 12, and -5 reads as 0.
    EXPECT_FLOAT_EQ(heroes.getUpgradeCost(1), 12) << "truncated";
    EXPECT_FLOAT_EQ(heroes.getUpgradeCost(2), 0) << "no negative price";
    EXPECT_FLOAT_EQ(heroes.getUpgradeCost(3), 0);
}

// Hero1's saved 10 is raised to its starting 50, and hero2's saved 300 stays because it is higher.
// Hero3 counts 0, from a non-numeric saved value and a start of 1e20. Hero2 unlocks after level 5,
// which has been passed; hero3 needs level 6.
TEST_F(HeroExpTest, HeroesStartWithAtLeastTheirStartingExperienceAndUnlockByPassedLevels) {
    save().hero_setEXP("hero1", 10);
    save().hero_setEXP("hero2", 300);
    // A non-numeric value written straight to the save.
    save().write("hero_exphero3", "nan");
    save().level_setPassed(5);
    rules({"0", "100"},
          "<h name=\"hero1\" exp=\"50\"/>"
          "<h name=\"hero2\" exp=\"50\" availabledafterlevel=\"5\"/>"
          "<h name=\"hero3\" exp=\"1e20\" availabledafterlevel=\"6\"/>");
    TestHeroExp heroes;
    heroes.onCreate();
    EXPECT_FLOAT_EQ(save().hero_getEXP("hero1"), 50);
    EXPECT_FLOAT_EQ(save().hero_getEXP("hero2"), 300);
    EXPECT_FLOAT_EQ(save().hero_getEXP("hero3"), 0) << "a damaged value and an impossible start both count 0";
    EXPECT_TRUE(heroes.isHeroAvailable("hero1"));
    EXPECT_TRUE(heroes.isHeroAvailable("hero2"));
    EXPECT_FALSE(heroes.isHeroAvailable("hero3"));
    EXPECT_EQ(heroes.getAvailableAfterLevel("hero3"), 6);
    EXPECT_EQ(heroes.getAvailableAfterLevel("nobody"), 0);
    // With level 5 passed, unlocking leaves hero3 locked; once level 6 is passed, the same call
    // unlocks it.
    heroes.unlockByPassedLevels();
    EXPECT_FALSE(heroes.isHeroAvailable("hero3"));
    save().level_setPassed(6);
    heroes.unlockByPassedLevels();
    EXPECT_TRUE(heroes.isHeroAvailable("hero3"));
}

TEST_F(HeroExpTest, SkillsAreSavedAndPointsNeverGoNegative) {
    // These saved skill levels are written before the rules load: -4 for hero1's third skill and 9
    // for hero3's first.
    save().write("hero_pointshero1" + std::to_string(2), -4);
    save().write("hero_pointshero3" + std::to_string(0), 9);
    rules({"0", "100", "250", "450"});
    save().hero_setEXP("hero2", 260);
    TestHeroExp heroes;
    heroes.onCreate();
    std::vector<unsigned> skills;
    heroes.getSkills("hero1", skills);
    EXPECT_EQ(skills, (std::vector<unsigned>{0, 0, 0, 0, 0})) << "a negative saved level reads 0";

    // Each skill level goes under its own key, so keys 0 and 2 hold "1" and the others "0".
    heroes.setSkills("hero2", {1, 0, 1, 0, 0});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(onDisk("hero_pointshero2" + std::to_string(i)), i % 2 == 0 && i < 4 ? "1" : "0") << i;
    // Exp 260 reaches the third threshold, 250, so hero2 is level 3; with two levels given, one
    // point is left.
    EXPECT_EQ(heroes.skillPoints("hero2"), 1u) << "level 3, two points given";

    testing::internal::CaptureStdout();
    // Hero3 has no experience, so it is level 1 with nine levels spent. The count stops at 0 and
    // logs "no points left".
    EXPECT_EQ(heroes.skillPoints("hero3"), 0u) << "nine skill levels at hero level 1";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no points left"), std::string::npos);
    // A hero with no entry empties the vector rather than filling it with zeros.
    heroes.getSkills("stranger", skills);
    EXPECT_TRUE(skills.empty());
}

TEST_F(HeroExpTest, TheShippedRulesRiseLevelByLevel) {
    useShippedAssets();
    TestHeroExp heroes;
    heroes.onCreate();
    ASSERT_GT(heroes.getLevelsCount(), 1u);
    // In the shipped rules, each threshold is above the one before it, and experience equal to
    // threshold i gives level i + 1.
    for (unsigned level = 1; level < heroes.getLevelsCount(); ++level) {
        EXPECT_LT(heroes.getExpThreshold(level - 1), heroes.getExpThreshold(level)) << level;
        EXPECT_FLOAT_EQ(heroes.getLevel(heroes.getExpThreshold(level)).level, static_cast<float>(level + 1));
    }
    EXPECT_TRUE(heroes.isHeroAvailable("hero1")) << "the first hero from the start";
    EXPECT_FALSE(heroes.isHeroAvailable("hero3"));
    EXPECT_GT(heroes.getExpForGameLevel(0), 0);
}

}  // namespace
