/*
 * Checks Sequence, Spawn, Repeat and RepeatForever on ActionDriver's node, mostly through play,
 * which runs an action and turns the shared log into one text entry per frame. Probes log their
 * start, each progress value and their stop; marks log when an instant runs; callAt also logs the
 * node's x at that moment. Each expected string therefore shows the order in which children start,
 * update and stop. The first step gives progress 0 and drops its frame time, which sets where
 * every child's moments fall.
 */
#include "engine/2d/ActionComposite.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionTransform.h"
#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionCompositeTest : public ActionDriver {
protected:
    // A callable that logs where the node stands when it runs.
    CallFunc* callAt(const std::string& name) {
        return CallFunc::create(
            [this, name] { log.push_back(name + " at x " + progressText(node->getPositionX())); });
    }
    // Runs the action and logs, frame by frame, what happened and whether it
    // still runs: "1: a, b | 2: c, done".
    std::string play(Action* action, int frames, float dt = kFrame) {
        node->runAction(action);
        std::string out;
        for (int i = 1; i <= frames; ++i) {
            // Drops whatever was logged before this frame, so each entry holds only this frame's
            // lines.
            take();
            frame(dt);
            std::string line = take();
            // filed turns false once the manager lets go of the node, that is, once the action has
            // finished.
            if (!filed(node)) line += line.empty() ? "done" : ", done";
            out += (out.empty() ? "" : " | ") + std::to_string(i) + ": " + line;
            // Stops after the finishing frame, so the frames argument is only an upper bound.
            if (!filed(node)) break;
        }
        return out;
    }
};

TEST_F(ActionCompositeTest, SequencesRunInstantChildrenAtTheirMoment) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int frames;
        std::string expected;
    };
    // In the move case, step 1 gives progress 0, step 2 gives 0.5 and step 3 gives 1, so the
    // callable sees x 100 in step 3 and the sequence ends there. In the jump case, 0.75 s frames
    // finish a at step 2 and hand the remaining 0.25 s to b as progress 0.5.
    const Case cases[] = {
        {"a callable after a move runs in the step the move ends",
         [&] { return Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), callAt("call")); }, 4,
         "1:  | 2:  | 3: call at x 100, done"},
        {"a callable before a move runs first, the move then gets progress 0",
         [&] { return Sequence::create(callAt("call"), MoveBy::create(0.5f, Vec2(100, 0))); }, 4,
         "1: call at x 0 | 2:  | 3: done"},
        {"two instants run at the first step and end at the second",
         [&] { return Sequence::create(mark(&log, "a"), mark(&log, "b")); }, 3, "1: a, b | 2: done"},
        {"three or more fold to the left: the last runs at the second step",
         [&] { return Sequence::create(mark(&log, "a"), mark(&log, "b"), mark(&log, "c")); }, 3,
         "1: a, b | 2: c, done"},
        {"the list ends at the first null",
         [&] { return Sequence::create(mark(&log, "a"), nullptr, mark(&log, "never")); }, 3,
         "1: a | 2: done"},
        {"a single action is paired with an ExtraAction",
         [&] { return Sequence::create(std::vector<FiniteTimeAction*>{Probe::create(&log, "p", 0.25f)}); }, 3,
         "1: p+, p 0 | 2: p 1, p-, done"},
        {"the second child starts when the first ends",
         [&] { return Sequence::create(Probe::create(&log, "a", 0.5f), Probe::create(&log, "b", 0.5f)); }, 6,
         "1: a+, a 0 | 2: a 0.5 | 3: a 1, a-, b+, b 0 | 4: b 0.5 | 5: b 1, b-, done"},
        {"a frame that jumps past the first child still runs it whole",
         [&] { return Sequence::create(Probe::create(&log, "a", 0.5f), Probe::create(&log, "b", 0.5f)); }, 6,
         "1: a+, a 0 | 2: a 1, a-, b+, b 0.5 | 3: b 1, b-, done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset so that each case's "at x" entries start from 0.
        node->setPosition(0, 0);
        // Only the "jumps" case uses 0.75 s frames; every other case uses kFrame.
        const float dt = std::string(c.name).find("jumps") != std::string::npos ? 0.75f : kFrame;
        EXPECT_EQ(play(c.make(), c.frames, dt), c.expected);
    }
}

TEST_F(ActionCompositeTest, SequenceListsAndReverses) {
    EXPECT_EQ(Sequence::create(nullptr, mark(&log, "a")), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    Sequence* pair = Sequence::create(MoveBy::create(1, Vec2(10, 0)), DelayTime::create(2));
    // A sequence lasts the sum of its children: 1 + 2 = 3 s.
    EXPECT_EQ(pair->getDuration(), 3);
    EXPECT_EQ(pair->clone()->getDuration(), 3);
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), DelayTime::create(1))->reverse(), nullptr)
        << "a child without a reverse leaves the sequence without one";
    // The reverse runs the reversed children in the opposite order, b' before a'.
    EXPECT_EQ(
        play(Sequence::create(Probe::create(&log, "a", 0.25f), Probe::create(&log, "b", 0.25f))->reverse(),
             4),
        "1: b'+, b' 0 | 2: b' 1, b'-, a'+, a' 0 | 3: a' 1, a'-, done");
}

TEST_F(ActionCompositeTest, SpawnsEndTheirChildrenTogetherOrOnTime) {
    node->runAction(Spawn::create({MoveBy::create(2, Vec2(100, 0)), FadeTo::create(1, 0)}));
    // The first step drops its 0.5 s. The 1.0 s frame then ends the 1 s fade and covers half of
    // the 2 s move, x 50.
    frame(0.5f);
    frame(1.0f);
    EXPECT_EQ(node->getOpacity(), 0) << "the fade ends after 1 s";
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    frame(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FALSE(filed(node)) << "the spawn ends after 2 s";

    Spawn* spawn = Spawn::createWithTwoActions(DelayTime::create(1), DelayTime::create(3));
    // A spawn lasts as long as its longest child: 3 s.
    EXPECT_EQ(spawn->getDuration(), 3);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create({MoveBy::create(1, Vec2()), ScaleTo::create(1, 2)})->reverse(), nullptr);
}

TEST_F(ActionCompositeTest, AnInstantChildOfASpawnRunsOnceAtItsFirstStep) {
    EXPECT_EQ(play(Spawn::create({mark(&log, "a"), mark(&log, "b")}), 3), "1: a, b | 2: done");
    EXPECT_EQ(play(Spawn::create({mark(&log, "alone")}), 3), "1: alone | 2: done");
    EXPECT_EQ(play(Spawn::create({mark(&log, "with filler"), Probe::create(&log, "p", 0.25f)}), 3),
              "1: with filler, p 0 | 2: p 1, p-, done");
    // With 0.2 s frames, step 1 gives progress 0 and runs the mark, and step 2 reaches 0.2. Step 3
    // reaches 0.4, past the first 0.25 s pass, so the restarted spawn marks again. Step 4 reaches
    // 0.6, past 0.5, and ends.
    EXPECT_EQ(
        play(Repeat::create(Spawn::create({mark(&log, "each pass"), DelayTime::create(0.25f)}), 2), 5, 0.2f),
        "1: each pass | 2:  | 3: each pass | 4: done")
        << "a restarted spawn runs it again";
}

TEST_F(ActionCompositeTest, ARepeatOfAnInstantRunsItTheCountedTimes) {
    struct Case {
        std::uint32_t times;
        std::string expected;
    };
    // The repeated instant fires all its counted times at the second step; a count of 0 ends at
    // the first step.
    for (const Case& c :
         {Case{3, "1:  | 2: call, call, call, done"}, Case{1, "1:  | 2: call, done"}, Case{0, "1: done"}}) {
        SCOPED_TRACE(c.times);
        Repeat* repeat = Repeat::create(mark(&log, "call"), c.times);
        // Each play ends with a frame that empties the pool, so the autoreleased repeat is
        // retained to survive the clone and reverse runs. The release below balances it.
        repeat->retain();
        EXPECT_EQ(play(repeat->clone(), 3), c.expected) << "clone";
        EXPECT_EQ(play(repeat->reverse(), 3), c.expected) << "reverse";
        EXPECT_EQ(play(repeat, 3), c.expected);
        repeat->release();
    }
}

TEST_F(ActionCompositeTest, ARepeatRestartsItsInnerActionEachPass) {
    node->setRotation(10);
    // Four 1 s passes take 4 s. Twenty 0.3 s frames give 5.7 s after the dropped first step, so
    // the repeat has ended at 10 + 4 × 90 = 370.
    node->runAction(Repeat::create(RotateBy::create(1, 90), 4));
    for (int i = 0; i < 20; ++i)
        frame(0.3f);
    EXPECT_FALSE(filed(node));
    EXPECT_FLOAT_EQ(node->getRotation(), 370) << "each pass starts where the last one ended";

    // 0.1 / 0.3 x 3 rounds to just below 1: the last pass ends inside the
    // boundary loop and must not run again.
    node->setRotation(0);
    node->runAction(Repeat::create(RotateBy::create(0.1f, 90), 3));
    for (int i = 0; i < 10; ++i)
        frame(0.05f);
    EXPECT_FALSE(filed(node));
    EXPECT_FLOAT_EQ(node->getRotation(), 270);

    // The log has no "p+": with a count of 0 the probe is updated and stopped without being
    // started.
    EXPECT_EQ(play(Repeat::create(Probe::create(&log, "p", 1), 0), 3), "1: p 0, p-, done")
        << "a count of 0 applies progress 0 once";
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(Repeat::create(MoveTo::create(1, Vec2()), 2)->reverse(), nullptr);
}

TEST_F(ActionCompositeTest, RepeatForeverCarriesTheOvershootIntoTheNextPass) {
    node->runAction(RepeatForever::create(Probe::create(&log, "p", 1)));
    // Drops what was logged before the first frame.
    take();
    for (int i = 0; i < 5; ++i)
        frame(0.4f);
    // At 1.2 s the pass reaches 1 and restarts with progress 0, and the 0.2 s overshoot is applied
    // at once. The next frame then gives 0.6.
    EXPECT_EQ(take(), "p 0, p 0.4, p 0.8, p 1, p+, p 0, p 0.2, p 0.6") << "the pass is not stopped between";

    node->stopAllActions();
    node->setScale(1);
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 1))));
    // Forty-one 0.1 s frames give 4 s after the dropped first step, which is four 1 s passes.
    // EXPECT_NEAR absorbs the error in the float sums.
    for (int i = 0; i < 41; ++i)
        frame(0.1f);
    EXPECT_TRUE(filed(node)) << "it never ends on its own";
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-4) << "after 4 s it is back at the start of a pass";
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

TEST_F(ActionCompositeTest, RepeatForeverDoesNothingInsideAnotherComposite) {
    // The endless child is started but never updated, so the sequence goes straight on to the
    // mark.
    EXPECT_EQ(
        play(Sequence::create(RepeatForever::create(Probe::create(&log, "inner", 1)), mark(&log, "after")),
             3),
        "1: inner+, after | 2: done");
}

}  // namespace
