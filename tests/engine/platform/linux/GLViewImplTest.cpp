// The GL view on a real (offscreen) SDL surface, installed on the Director.
#include "engine/platform/linux/GLViewImpl.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

class GLViewImplTest : public testing::Test {
protected:
    // Each test gets a 320x200 view installed on a Director that has already drawn one frame. The
    // extra retain keeps the view alive after the Director's purge.
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        view = GLViewImpl::createWithSize("view", 320, 200);
        ASSERT_NE(view, nullptr);
        view->retain();
        director = Director::getInstance();
        director->setGLView(view);
        director->runWithScene(Scene::create());
        director->mainLoop();
    }
    void TearDown() override {
        // A test may already have ended the Director. If not, end() followed by one more tick
        // purges it.
        if (Director::findInstance()) {
            director->end();
            director->mainLoop();
        }
        view->release();
    }

    GLViewImpl* view = nullptr;
    Director* director = nullptr;
};

TEST_F(GLViewImplTest, AResizeOrANewScaleDrawsOnceAndLeavesThePoolAlone) {
    Node* probe = Node::create();
    probe->retain();
    // The frame count before the changes. Each valid change below must add exactly one.
    const auto frames = director->getTotalFrames();
    view->onSurfaceResized(400, 300);
    EXPECT_EQ(director->getTotalFrames(), frames + 1) << "the new layout is drawn at once";
    EXPECT_EQ(view->getFrameSize(), Size(400, 300));

    EXPECT_TRUE(view->setContentScaleFactor(2));
    EXPECT_EQ(view->getScaleX(), 2);
    EXPECT_EQ(view->getScaleY(), 2);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    // Zero, negative, NaN and infinite factors are refused. They leave the scale at 2 and draw
    // nothing.
    for (float nonsense :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(view->setContentScaleFactor(nonsense)) << nonsense;
    }
    EXPECT_EQ(view->getScaleX(), 2);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);

    // create() puts the node in the autorelease pool and retain adds one, so a count of 2 shows
    // that no draw above drained the pool.
    EXPECT_EQ(probe->getReferenceCount(), 2u) << "still in the autorelease pool";
    probe->release();
}

TEST_F(GLViewImplTest, PoppingTheLastSceneEndsTheViewOnTheNextTick) {
    // Popping the only scene does not end things at once. The view stays ready until the next tick
    // purges the Director.
    director->popScene();
    EXPECT_TRUE(view->isOpenGLReady());
    director->mainLoop();
    EXPECT_EQ(Director::findInstance(), nullptr);
    EXPECT_FALSE(view->isOpenGLReady()) << "the surface went with the purge";
    EXPECT_EQ(view->getReferenceCount(), 1u) << "only the test's reference is left";
}

}  // namespace
}  // namespace engine
