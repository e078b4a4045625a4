// The health bar drawn for real: its green share against the red back, and
// no bar without its picture.
#include "Classes/game/unit/IndicatorNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

class IndicatorNodeTest : public testing_gl::GLContextTest {
protected:
    // Each test runs on a fresh scene in the GL context, with files looked up only in its own
    // scratch directory.
    void SetUp() override {
        GLContextTest::SetUp();
        // The scratch directory is the only place files are looked for.
        FileUtilsLinux::setResourceRoot(dir.path());
        scene = Scene::create();
        director->runWithScene(scene);
        // A black clear, so pixels outside the bar read (0, 0, 0, 255).
        glClearColor(0, 0, 0, 1);
    }

    // The bar's middle row from x 8 to 41, drawn at (10, 10): "g" green,
    // "r" red, "." background, "?" anything else.
    std::string drawnRow(IndicatorNode* bar) {
        bar->setPosition(10, 10);
        scene->addChild(bar);
        std::string row;
        // The listener samples pixels after the draw and before the frame is replaced. It is
        // removed right after, so later draws add nothing to `row`.
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                // Thirty-four samples: two of background on each side of a bar 30 wide.
                for (int x = 8; x < 42; ++x) {
                    const Color4B c = pixel(x, 12);
                    if (c == Color4B(0, 192, 0, 255)) {
                        row += 'g';
                    } else if (c == Color4B(220, 0, 0, 255)) {
                        row += 'r';
                    } else if (c == Color4B(0, 0, 0, 255)) {
                        row += '.';
                    } else {
                        row += '?';
                    }
                }
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        // The bar is taken off the scene so the next case draws alone.
        scene->removeChild(bar);
        return row;
    }

    testsupport::TempDirectory dir;
    Scene* scene = nullptr;
};

TEST_F(IndicatorNodeTest, TheGreenShareGrowsFromTheLeftEdge) {
    // The white image at images/square.png, without which no bar is made.
    colouredsheets::writeImage(dir, "images/square.png", Color4B(255, 255, 255, 255), 1);
    const struct {
        float progress;
        int green;
    } cases[] = {{0.5f, 15}, {1.7f, 30}, {-2.0f, 0}, {1.0f, 30}, {0.0f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        const IntrusivePtr<IndicatorNode> bar = IndicatorNode::create();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->getName(), "health_indicator");
        bar->setProgress(c.progress);
        // For 0.5, this is ".." followed by 15 "g", then 15 "r", then "..".
        const std::string expected = ".." + std::string(c.green, 'g') + std::string(30 - c.green, 'r') + "..";
        EXPECT_EQ(drawnRow(bar.ptr()), expected) << "a bar 30 wide, green from its left edge";
    }
}

TEST_F(IndicatorNodeTest, NoBarWithoutItsPicture) {
    // With no image in the scratch directory, create returns null, and the captured log must name
    // the missing path.
    testing::internal::CaptureStdout();
    const bool made = static_cast<bool>(IndicatorNode::create());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(made) << "the empty sprite of a missing image draws nothing";
    EXPECT_NE(log.find("images/square.png"), std::string::npos) << log;
}

}  // namespace
}  // namespace engine
