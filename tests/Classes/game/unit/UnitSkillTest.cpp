#include "Classes/game/unit/UnitSkill.h"

#include <gtest/gtest.h>

#include "qk/IntrusivePtr.h"

namespace {

using engine::Unit;

// The smallest kind: the common part and nothing else.
class Probe : public engine::UnitSkill {
public:
    QK_CREATE_FUNC(Probe)
    bool init(const pugi::xml_node& element, Unit* unit) { return UnitSkill::init(element, unit); }
    void update(Unit&, float) override {}
    Unit* owner() const { return _unit; }
};

// Stands for the owner: the common part keeps the pointer and never follows it.
int ownerStandIn = 0;
Unit* const kOwner = reinterpret_cast<Unit*>(&ownerStandIn);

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

TEST(UnitSkill, WithoutAnOwnerTheCommonPartFails) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<probe onlystate="move"/>)"));
    EXPECT_FALSE(Probe::create(document.first_child(), nullptr))
        << "a kind passing the result on makes no skill";
}

}  // namespace
