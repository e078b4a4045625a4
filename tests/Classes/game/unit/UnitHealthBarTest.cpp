// A unit's health bar with its picture, in the headless GL context: placed by
// the unit file through its name, shown only while the unit is hurt but
// alive, its green share the health over the bar's full scale.
#include <gtest/gtest.h>

#include <string>

#include "Classes/support/UserData.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/Classes/game/unit/UnitFixture.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

using unittest::TestUnit;

class UnitHealthBarTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        FileUtilsLinux::setResourceRoot(dir.path());
        UserData::shared()->open(dir / "xmlfile_pugi.xml");
        colouredsheets::writeImage(dir, "images/square.png", Color4B(255, 255, 255, 255), 1);
    }

    // The green bar: the indicator's child drawn over the red one.
    static Node* greenBar(Node* bar) {
        for (Node* child : bar->getChildren()) {
            if (child->getLocalZOrder() > 0) return child;
        }
        return nullptr;
    }

    testsupport::TempDirectory dir;
};

TEST_F(UnitHealthBarTest, ShownOnlyWhileHurtButAlive) {
    dir.write("ini/units/creep.xml", R"(<unit health="100">
        <children><node name="health_indicator" pos="-15x40"/></children>
    </unit>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<TestUnit> creep = TestUnit::create("ini/units", "creep.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(creep);
    IndicatorNode* bar = creep->bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(greenBar(bar), nullptr);
    EXPECT_EQ(bar->getParent(), creep.ptr());
    EXPECT_EQ(bar->getPosition(), Vec2(-15, 40)) << "placed by the file through its name";
    EXPECT_FALSE(bar->isVisible()) << "100 of 100";

    const struct {
        float health;
        bool shown;
        float green;
    } cases[] = {
        {99, true, 29.7f}, {100, false, 30}, {1, true, 0.3f}, {0, false, 0}, {-5, false, 0}, {150, false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        creep->setHealth(c.health);
        EXPECT_EQ(bar->isVisible(), c.shown);
        EXPECT_FLOAT_EQ(greenBar(bar)->getScaleX(), c.green);
    }

    creep->setHealthRate(2);
    EXPECT_FALSE(bar->isVisible()) << "200 of 200";
    creep->setHealth(150);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(greenBar(bar)->getScaleX(), 22.5f) << "over the new full scale";
}

}  // namespace
}  // namespace engine
