/*
 * Checks the interval-action base through Probe: how frame times become progress, what a restart
 * does, and how DelayTime and ExtraAction behave. In every case the first step gives progress 0
 * and drops its time. Later steps add their time to elapsed and divide by the duration, clamped at
 * 1, and the step that reaches 1 also stops the action. Zero and negative durations are covered
 * case by case.
 */
#include "engine/2d/ActionInterval.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionIntervalTest : public ActionDriver {};

TEST_F(ActionIntervalTest, FrameTimesBecomeProgressFromTheFirstStepOn) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> frames;
        std::string log;
    };
    // For example, 1 s with 0.6 s frames gives 0, then 0.6, then 1.2 clamped to 1 and stopped; the
    // fourth frame finds nothing to run.
    const Case cases[] = {
        {"progress 0 at the first step, the time after it counts",
         1,
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         "p+, p 0, p 0.25, p 0.5, p 0.75, p 1, p-"},
        {"the first step's frame time is dropped", 1, {0.6f, 0.6f, 0.6f, 0.6f}, "p+, p 0, p 0.6, p 1, p-"},
        {"progress is clamped at 1 when a frame overshoots", 0.5f, {0.25f, 2.0f, 0.25f}, "p+, p 0, p 1, p-"},
        {"zero duration: 0 at the first step, 1 and done at the second",
         0,
         {0.25f, 0.25f, 0.25f},
         "p+, p 0, p 1, p-"},
        {"zero duration waits for a frame with time", 0, {0.25f, 0, 0.25f}, "p+, p 0, p 0, p 1, p-"},
        {"a negative duration is done at the first step", -1, {0.25f, 0.25f}, "p+, p 0, p-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->runAction(Probe::create(&log, "p", c.duration));
        for (float dt : c.frames)
            frame(dt);
        EXPECT_EQ(take(), c.log);
        // Each case must end so that the next can start on the same node.
        EXPECT_FALSE(filed(node));
    }
}

TEST_F(ActionIntervalTest, ARestartedActionBeginsAnew) {
    Probe* probe = Probe::create(&log, "p", 1);
    probe->startWithTarget(node);
    // Calls step directly, without the manager: the 0.25 is dropped and the 0.5 makes elapsed 0.5.
    probe->step(0.25f);
    probe->step(0.5f);
    EXPECT_FLOAT_EQ(probe->getElapsed(), 0.5f);
    // Restarting resets elapsed, so the next step again gives progress 0.
    probe->startWithTarget(node);
    EXPECT_EQ(probe->getElapsed(), 0.0f);
    probe->step(0.25f);
    EXPECT_EQ(take(), "p+, p 0, p 0.5, p+, p 0");
}

TEST_F(ActionIntervalTest, DelaysOnlyTakeTheirTime) {
    DelayTime* zero = DelayTime::create(0);
    // A zero delay is raised to kMinDuration.
    EXPECT_EQ(zero->getDuration(), ActionInterval::kMinDuration);
    node->runAction(zero);
    node->setPosition(5, 5);
    frame();
    EXPECT_TRUE(filed(node)) << "a zero delay ends at its second step";
    frame();
    EXPECT_FALSE(filed(node));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));

    DelayTime* delay = DelayTime::create(2);
    EXPECT_EQ(delay->clone()->getDuration(), 2);
    EXPECT_EQ(delay->reverse()->getDuration(), 2);
}

TEST_F(ActionIntervalTest, AnExtraActionIsDoneAtOnceAndDoesNothing) {
    ExtraAction* extra = ExtraAction::create();
    EXPECT_EQ(extra->getDuration(), 0);
    EXPECT_NE(dynamic_cast<ExtraAction*>(extra->clone()), nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(extra->reverse()), nullptr);
    node->runAction(extra);
    // A zero DelayTime needs two frames, but an ExtraAction ends in one.
    frame();
    EXPECT_FALSE(filed(node));
}

}  // namespace
