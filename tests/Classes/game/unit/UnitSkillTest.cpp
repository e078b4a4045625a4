// The common part of a skill, the kinds a unit file's tags make, and the
// numbers they read.
#include "Classes/game/unit/UnitSkill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/unit/UnitSkillCounter.h"
#include "Classes/game/unit/UnitSkillMedic.h"
#include "Classes/game/unit/UnitSkillRateParameter.h"
#include "Classes/game/unit/UnitSkillRunTasksByTime.h"
#include "qk/IntrusivePtr.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Unit;

// The smallest kind: the common part and nothing else.
class Probe : public engine::UnitSkill {
public:
    // Builds on the shared part only, so the test shows what UnitSkill::init reads.
    QK_CREATE_FUNC(Probe)
    bool init(const pugi::xml_node& element, Unit* unit) { return UnitSkill::init(element, unit); }
    void update(Unit&, float) override {}
    // Exposes the owner pointer kept by the shared part.
    Unit* owner() const { return _unit; }
};

// Stands for the owner: the common part keeps the pointer and never follows it.
int ownerStandIn = 0;
// Any non-null pointer serves as an owner here.
Unit* const kOwner = reinterpret_cast<Unit*>(&ownerStandIn);

// With no attribute, the state and skill name are empty and the level is 0. An unreadable level
// "x" also reads as 0, and an empty unitskill stays empty.
TEST(UnitSkill, TheCommonAttributesAreReadFromTheSkillElement) {
    struct Case {
        const char* element;
        const char* onlyState;
        const char* unitSkill;
        int level;
    };
    const Case cases[] = {
        {"<probe/>", "", "", 0},
        {R"(<probe onlystate="move" unitskill="2" unitskilllevel="3"/>)", "move", "2", 3},
        {R"(<probe unitskill="" unitskilllevel="x"/>)", "", "", 0},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.element));
        const IntrusivePtr<Probe> skill = Probe::create(document.first_child(), kOwner);
        ASSERT_TRUE(skill) << c.element;
        EXPECT_EQ(skill->getOnlyState(), c.onlyState) << c.element;
        EXPECT_EQ(skill->getUnitSkill(), c.unitSkill) << c.element;
        EXPECT_EQ(skill->getUnitSkillLevel(), c.level) << c.element;
        EXPECT_EQ(skill->owner(), kOwner);
        EXPECT_FALSE(skill->isBusy()) << "a skill is not busy unless its kind says so";
    }
}

// With a null owner, init fails, and create returns no skill.
TEST(UnitSkill, WithoutAnOwnerTheCommonPartFails) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<probe onlystate="move"/>)"));
    EXPECT_FALSE(Probe::create(document.first_child(), nullptr))
        << "a kind passing the result on makes no skill";
}

class UnitSkillKindsTest : public unittest::UnitFixture {};

// The kind of each skill, by name.
std::string kindOf(const engine::UnitSkill* skill) {
    if (dynamic_cast<const engine::UnitSkillMedic*>(skill)) return "medic";
    if (dynamic_cast<const engine::UnitSkillRunTasksByTime*>(skill)) return "runeventsbytime";
    if (dynamic_cast<const engine::UnitSkillCounter*>(skill)) return "skillcounter";
    if (dynamic_cast<const engine::UnitSkillRateParameter*>(skill)) return "rateparameter";
    return "other";
}

// A plain test unit makes no skill for the sniper tag, so the list keeps five of the six tags in
// document order. That is why the last rateparameter sits at index 4.
TEST_F(UnitSkillKindsTest, EachTagGivesItsKindInDocumentOrderAndOthersNone) {
    unitFile("hero", R"(<unit><skills>
        <rateparameter parameter="armor" rate="1.5" unitskill="1" unitskilllevel="2"/>
        <medic/>
        <sniper/>
        <skillcounter damage="3"/>
        <runeventsbytime/>
        <rateparameter/>
    </skills></unit>)");
    const IntrusivePtr<unittest::TestUnit> hero = make("hero");
    std::vector<std::string> kinds;
    for (const IntrusivePtr<engine::UnitSkill>& skill : hero->getSkills())
        kinds.push_back(kindOf(skill.ptr()));
    EXPECT_EQ(kinds, (std::vector<std::string>{"rateparameter", "medic", "skillcounter", "runeventsbytime",
                                               "rateparameter"}));

    // Index 0 is the first rateparameter. The second check reads the bare one at index 4 for its
    // defaults: rate 1 and an empty parameter.
    const auto* armor = dynamic_cast<engine::UnitSkillRateParameter*>(hero->getSkills()[0].ptr());
    EXPECT_FLOAT_EQ(armor->getRate(), 1.5f);
    EXPECT_EQ(armor->getParameter(), "armor");
    EXPECT_EQ(armor->getUnitSkill(), "1");
    EXPECT_EQ(armor->getUnitSkillLevel(), 2);
    const auto* plain = dynamic_cast<engine::UnitSkillRateParameter*>(hero->getSkills()[4].ptr());
    EXPECT_FLOAT_EQ(plain->getRate(), 1.0f);
    EXPECT_EQ(plain->getParameter(), "");
    // The counter here gives no skilltype, so every skill in this list reports an empty type.
    for (const IntrusivePtr<engine::UnitSkill>& skill : hero->getSkills())
        EXPECT_EQ(skill->getSkillType(), "") << "only a counter names a shield or a rage";
}

// Leading and trailing spaces are allowed. Trailing text ("2x"), a value beyond float range
// ("1e99"), nan and infinity each fall back to 1 and write a log line.
TEST_F(UnitSkillKindsTest, UnreadableNumbersTakeTheDefault) {
    const struct {
        const char* rate;
        float expected;
    } cases[] = {
        {"2.5", 2.5f}, {" 0.5 ", 0.5f}, {"x", 1.0f},   {"", 1.0f},
        {"2x", 1.0f},  {"1e99", 1.0f},  {"nan", 1.0f}, {"-inf", 1.0f},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("rateparameter");
        element.append_attribute("rate") = c.rate;
        // The same text is given as the level, to check that a rate that falls back also gives
        // level 0.
        element.append_attribute("unitskilllevel") = c.rate;
        testing::internal::CaptureStdout();
        const IntrusivePtr<engine::UnitSkillRateParameter> skill =
            engine::UnitSkillRateParameter::create(element, kOwner);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(skill);
        EXPECT_FLOAT_EQ(skill->getRate(), c.expected) << "rate \"" << c.rate << "\"";
        // The log and the level are checked only where the rate fell back to its default.
        if (c.expected == 1.0f) {
            EXPECT_NE(log.find("is no number; the default is taken"), std::string::npos) << log;
            EXPECT_EQ(skill->getUnitSkillLevel(), 0) << c.rate;
        }
    }
}

}  // namespace
