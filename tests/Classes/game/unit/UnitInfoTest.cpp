/*
 * Tests of the unit info reader: a unit file is read by name at its first request and kept, and a
 * missing file gives earth, other and radius 0. Template chains are followed with the template's
 * values overriding the unit's own. A chain that loops stops at the first file seen again and logs
 * where it looped.
 */
#include "Classes/game/unit/UnitInfo.h"

#include <gtest/gtest.h>

#include "tests/Classes/SaveFileFixture.h"

using engine::qkUnitInfo;
using engine::UnitLayer;
using engine::UnitType;

namespace {

// Each fixture owns its own instance, so entries read in one test start empty in the next.
class TestUnitInfo : public qkUnitInfo {};

class UnitInfoTest : public testsupport::SaveFileFixture {
protected:
    void unit(const std::string& name, const std::string& attributes) {
        files.write("ini/units/" + name + ".xml", "<unit " + attributes + "/>");
    }
    TestUnitInfo units;
};

TEST_F(UnitInfoTest, AUnitIsReadOnceAtItsFirstRequest) {
    unit("creep1", "unitlayer=\"sky\" unittype=\"creep\" radius=\"20\"");
    const qkUnitInfo::Info& first = units.info("creep1");
    EXPECT_EQ(first.layer, UnitLayer::sky);
    EXPECT_EQ(first.type, UnitType::creep);
    EXPECT_FLOAT_EQ(first.radius, 20);
    // Rewriting the file after the first read must change nothing, because the cached entry is
    // returned.
    unit("creep1", "unitlayer=\"sea\" radius=\"1\"");
    EXPECT_EQ(&units.info("creep1"), &first) << "never reloaded";
    EXPECT_EQ(units.info("creep1").layer, UnitLayer::sky);

    const qkUnitInfo::Info& missing = units.info("nobody");
    EXPECT_EQ(missing.layer, UnitLayer::earth);
    EXPECT_EQ(missing.type, UnitType::other);
    EXPECT_FLOAT_EQ(missing.radius, 0);
}

TEST_F(UnitInfoTest, TemplateChainsAreFollowedAndTheirValuesWin) {
    // The flyer's own radius of 5 and type tower lose to base_flyer's radius of 30 and, two levels
    // down, base's type hero.
    unit("flyer", "template=\"ini/units/base_flyer.xml\" radius=\"5\" unittype=\"tower\"");
    unit("base_flyer", "radius=\"30\" unitlayer=\"sky\" template=\"ini/units/base.xml\"");
    unit("base", "unittype=\"hero\"");
    const qkUnitInfo::Info& flyer = units.info("flyer");
    EXPECT_FLOAT_EQ(flyer.radius, 30) << "the template's radius, though the unit sets its own";
    EXPECT_EQ(flyer.layer, UnitLayer::sky);
    EXPECT_EQ(flyer.type, UnitType::hero) << "the chain goes on through the template's template";

    unit("orphan", "template=\"ini/units/gone.xml\" radius=\"8\"");
    EXPECT_FLOAT_EQ(units.info("orphan").radius, 8) << "a missing template adds nothing";
}

TEST_F(UnitInfoTest, ALoopingChainStopsAtTheFirstRevisitedFile) {
    // loop_a leads to loop_b, whose template leads back to loop_a. loop_b's radius of 7 and type
    // desant override loop_a's radius of 1. "self" names itself and keeps its own radius of 3.
    unit("loop_a", "template=\"ini/units/loop_b.xml\" radius=\"1\"");
    unit("loop_b", "template=\"ini/units/loop_a.xml\" radius=\"7\" unittype=\"desant\"");
    unit("self", "template=\"ini/units/self.xml\" radius=\"3\"");
    testing::internal::CaptureStdout();
    const qkUnitInfo::Info& a = units.info("loop_a");
    const qkUnitInfo::Info& self = units.info("self");
    // Each loop is expected to log the path of the file it came back to.
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(a.radius, 7);
    EXPECT_EQ(a.type, UnitType::desant);
    EXPECT_FLOAT_EQ(self.radius, 3);
    EXPECT_NE(logged.find("loop back to [ini/units/loop_a.xml]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("loop back to [ini/units/self.xml]"), std::string::npos) << logged;
}

}  // namespace
