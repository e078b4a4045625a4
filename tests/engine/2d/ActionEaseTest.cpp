/*
 * Checks the ease wrappers on ActionDriver's node. Each wrapper holds an inner interval action,
 * starts and stops it along with itself, and passes to its update the curve value of the wrapper's
 * own progress. The tests trace that value through a MoveBy's x and check how long an eased
 * zero-length action runs. They also check clone and reverse across the wrapper classes: rate
 * wrappers invert their rate, In and Out curves swap, and InOut curves stay as they are.
 */
#include "engine/2d/ActionEase.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionTransform.h"
#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionEaseTest : public ActionDriver {};

TEST_F(ActionEaseTest, TheWrapperHandsItsInnerActionTheCurveValue) {
    node->runAction(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2));
    // The first step gives progress 0, and the next two give 0.25 and 0.5. 0.5 squared is 0.25, a
    // quarter of 100.
    frame();
    frame();
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 25) << "half time, rate 2";
    frame();
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FALSE(filed(node)) << "it ends together with the move";

    node->setPositionX(0);
    ActionInterval* back = EaseBackIn::create(MoveBy::create(1, Vec2(100, 0)));
    back->startWithTarget(node);
    // The back curve dips below zero before it rises, so the move places the node at about −8.77.
    back->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), -8.77f, 0.01f) << "the curve value is not clamped";
}

TEST_F(ActionEaseTest, AnEasedZeroLengthActionLastsTwoSteps) {
    node->runAction(EaseSineOut::create(DelayTime::create(0)));
    frame();
    EXPECT_TRUE(filed(node));
    frame();
    EXPECT_FALSE(filed(node));
}

TEST_F(ActionEaseTest, TheWrapperStartsAndStopsItsInnerActionButNeverStepsIt) {
    node->runAction(EaseInOut::create(Probe::create(&log, "inner", 0.25f), 2));
    frame();
    frame();
    // The inner probe gets only update calls, with curve values 0 and 1, and is started and
    // stopped with the wrapper.
    EXPECT_EQ(take(), "inner+, inner 0, inner 1, inner-");

    node->runAction(EaseIn::create(RepeatForever::create(Probe::create(&log, "forever", 0.25f)), 1));
    frame();
    // The endless inner action is started but never gets an update.
    EXPECT_EQ(take(), "forever+") << "an endless inner action does nothing inside a wrapper";
}

TEST_F(ActionEaseTest, RateReversesInvertTheRate) {
    auto* reversed = EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2)->reverse();
    ASSERT_NE(reversed, nullptr);
    // Rate 2 becomes 1/2 and the inner move is reversed to −100. Starting at x 100, 0.25^0.5 = 0.5
    // gives 100 − 50 = 50.
    EXPECT_FLOAT_EQ(reversed->getRate(), 0.5f);
    ASSERT_NE(dynamic_cast<MoveBy*>(reversed->getInnerAction()), nullptr);
    node->setPositionX(100);
    reversed->startWithTarget(node);
    reversed->update(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50) << "0.25 to the power 0.5 of a move by -100";
    EXPECT_FLOAT_EQ(EaseOut::create(DelayTime::create(1), 4)->reverse()->getRate(), 0.25f);
    // EaseOut with rate 4 also becomes 1/4, while EaseInOut keeps 4.
    EXPECT_FLOAT_EQ(EaseInOut::create(DelayTime::create(1), 4)->reverse()->getRate(), 4);
}

TEST_F(ActionEaseTest, ClonesKeepTheClassAndReversesPairInWithOut) {
    using Make = std::function<ActionEase*(ActionInterval*)>;
    struct Case {
        Make make;
        const std::type_info& reverse;
    };
    const Case cases[] = {
        {[](ActionInterval* i) { return EaseIn::create(i, 3); }, typeid(EaseIn)},
        {[](ActionInterval* i) { return EaseOut::create(i, 3); }, typeid(EaseOut)},
        {[](ActionInterval* i) { return EaseInOut::create(i, 3); }, typeid(EaseInOut)},
        {[](ActionInterval* i) { return EaseSineIn::create(i); }, typeid(EaseSineOut)},
        {[](ActionInterval* i) { return EaseSineOut::create(i); }, typeid(EaseSineIn)},
        {[](ActionInterval* i) { return EaseSineInOut::create(i); }, typeid(EaseSineInOut)},
        {[](ActionInterval* i) { return EaseBounceIn::create(i); }, typeid(EaseBounceOut)},
        {[](ActionInterval* i) { return EaseBounceOut::create(i); }, typeid(EaseBounceIn)},
        {[](ActionInterval* i) { return EaseBounceInOut::create(i); }, typeid(EaseBounceInOut)},
        {[](ActionInterval* i) { return EaseBackIn::create(i); }, typeid(EaseBackOut)},
        {[](ActionInterval* i) { return EaseBackOut::create(i); }, typeid(EaseBackIn)},
        {[](ActionInterval* i) { return EaseBackInOut::create(i); }, typeid(EaseBackInOut)},
    };
    for (const Case& c : cases) {
        ActionEase* ease = c.make(MoveBy::create(2, Vec2(10, 0)));
        SCOPED_TRACE(typeid(*ease).name());
        // The wrapper takes its duration from the 2 s move.
        EXPECT_EQ(ease->getDuration(), 2);
        ActionEase* clone = ease->clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(typeid(*clone), typeid(*ease));
        // A clone wraps its own copy of the inner action.
        EXPECT_NE(clone->getInnerAction(), ease->getInnerAction());
        ActionEase* reverse = ease->reverse();
        ASSERT_NE(reverse, nullptr);
        EXPECT_EQ(typeid(*reverse), c.reverse);
        EXPECT_EQ(c.make(nullptr), nullptr) << "no inner action, no wrapper";
        EXPECT_EQ(c.make(MoveTo::create(1, Vec2()))->reverse(), nullptr) << "no inner reverse, no reverse";
    }
}

}  // namespace
