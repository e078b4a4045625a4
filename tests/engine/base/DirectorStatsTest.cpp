/*
 * Checks the Director's statistics overlay on a real GL context. Three labels sit in the
 * lower-left corner. The draw-call and vertex labels show the renderer's totals and are rewritten
 * only when a count changes. The frame-rate text is refreshed a limited number of times. The
 * labels stop drawing when switched off, are rebuilt for a new view and are released by a purge.
 * Every frame first moves the VirtualClock on by one refresh and then runs one mainLoop tick.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/LabelAtlas.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/VirtualClock.h"
#include "engine/renderer/Renderer.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/QuadNode.h"

using namespace engine;

namespace {

class DirectorStatsTest : public testing_gl::GLContextTest {
protected:
    // The clock is installed before the scene runs, so even the first frame reads it. A single red
    // 8 by 8 quad gives the scene exactly one batch of its own.
    void SetUp() override {
        GLContextTest::SetUp();
        director->setFrameClock(&clock);
        Scene* scene = Scene::create();
        scene->addChild(testing_gl::QuadNode::create(testing_gl::solidTexture(Color4B::RED), Size(8, 8)));
        director->runWithScene(scene);
        director->setDisplayStats(true);
    }
    void TearDown() override {
        GLContextTest::TearDown();
        clock = VirtualClock();
    }
    // The clock moves by a fixed step before each tick, so the frame-rate logic always sees
    // regular time steps.
    void frame() {
        clock.advanceRefresh();
        director->mainLoop();
    }
    const DirectorStats& stats() const { return director->getStats(); }

    VirtualClock clock;
};

TEST_F(DirectorStatsTest, ThreeLabelsStandInTheLowerLeftCorner) {
    frame();
    ASSERT_NE(stats().getFrameRateLabel(), nullptr);
    EXPECT_EQ(stats().getFrameRateLabel()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stats().getDrawCallsLabel()->getPosition(), Vec2(0, 22));
    EXPECT_EQ(stats().getVerticesLabel()->getPosition(), Vec2(0, 44));
}

TEST_F(DirectorStatsTest, CountsShowTheLastFrameAndChangeOnlyWithIt) {
    frame();
    frame();
    Renderer* renderer = director->getRenderer();
    // This is checked after two frames, so the total includes the labels' own batch as well as the
    // scene's.
    EXPECT_EQ(renderer->getDrawnBatches(), 2) << "the scene's quad, then the three labels in one batch";
    LabelAtlas* calls = stats().getDrawCallsLabel();
    EXPECT_EQ(calls->getString(), "GL calls:     2");
    // The count is right-aligned in a six-character field after the prefix, so 1234 vertices read
    // "GL verts:  1234".
    EXPECT_EQ(stats().getVerticesLabel()->getString(),
              "GL verts:" + std::string(6 - std::to_string(renderer->getDrawnVertices()).size(), ' ') +
                  std::to_string(renderer->getDrawnVertices()));
    // The marker shows whether the next frame rewrites the text.
    calls->setString("marker");
    frame();
    EXPECT_EQ(calls->getString(), "marker") << "an unchanged count leaves the text alone";
}

TEST_F(DirectorStatsTest, TheFrameRateChangesAtMostTenTimesASecond) {
    LabelAtlas* label = nullptr;
    int changes = 0;
    // Stdout is captured so the test can also require that drawing the label texts logs nothing.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 60; ++i) {
        frame();
        label = stats().getFrameRateLabel();
        // Any text other than the marker means this frame rewrote the label. The marker is put
        // back each time, so every rewrite is counted once.
        if (label->getString() != "marker") ++changes;
        label->setString("marker");
    }
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_LE(changes, 10);
    EXPECT_GE(changes, 5);
    EXPECT_EQ(logged, "") << "every character of the texts is in the glyph image";
}

TEST_F(DirectorStatsTest, SwitchedOffTheLabelsAreNotDrawn) {
    frame();
    frame();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2);
    // With the labels off, only the scene's quad batch is left.
    director->setDisplayStats(false);
    frame();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(DirectorStatsTest, ANewViewRebuildsTheLabels) {
    frame();
    LabelAtlas* before = stats().getDrawCallsLabel();
    // Retained so the old label outlives the Director's release of it and its reference count can
    // still be read.
    before->retain();
    GLViewImpl* other = GLViewImpl::createWithSize("other", 32, 32);
    ASSERT_NE(other, nullptr);
    director->setGLView(other);
    // The projection is set for the new view before the next frame rebuilds the labels.
    director->setProjection(Director::Projection::_2D);
    frame();
    EXPECT_NE(stats().getDrawCallsLabel(), before);
    EXPECT_EQ(before->getReferenceCount(), 1u) << "the old label is let go";
    before->release();
    EXPECT_EQ(stats().getVerticesLabel()->getPosition(), Vec2(0, 44));
}

TEST_F(DirectorStatsTest, APurgeReleasesTheLabels) {
    frame();
    LabelAtlas* label = stats().getFrameRateLabel();
    label->retain();
    // end only marks the Director; the purge happens during the following tick.
    director->end();
    director->mainLoop();
    EXPECT_EQ(label->getReferenceCount(), 1u) << "only this test holds it now";
    label->release();
}

}  // namespace
