/*
 * Checks Blink, FadeTo with FadeIn and FadeOut, and TintTo and TintBy on ActionDriver's node.
 * Blink runs through the manager and is sampled once per frame. Fades and tints are mostly started
 * by hand with startWithTarget and given chosen progress values through update, so each result can
 * be checked exactly. The expected colours and opacities follow start + (end − start) × t, cut
 * toward zero and held within 0 to 255.
 */
#include "engine/2d/ActionAppearance.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/ActionComposite.h"
#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionAppearanceTest : public ActionDriver {
protected:
    // Visibility after each frame, "s" shown and "h" hidden, while the action runs.
    std::string blinkPattern(float dt) {
        std::string pattern;
        // The cap of 100 frames bounds a blink that never ends. The loop stops once the manager no
        // longer holds the node.
        for (int i = 0; i < 100 && filed(node); ++i) {
            frame(dt);
            // The frame in which the action ends is not recorded, so the pattern shows only the
            // visibility while the blink is running.
            if (filed(node)) pattern += node->isVisible() ? "s" : "h";
        }
        return pattern;
    }
};

TEST_F(ActionAppearanceTest, BlinkHidesTheFirstHalfOfEachSliceAndRestoresAtTheEnd) {
    node->runAction(Blink::create(1, 2));
    // Two blinks in 1 s make slices of 0.5. The first step gives progress 0, and the next seven
    // each add 0.125. At progress 0.25, half a slice, the node is still hidden; at 0.375 it is
    // shown. The ninth step reaches 1, ends the blink and is not recorded.
    EXPECT_EQ(blinkPattern(0.125f), "hhhshhhs") << "progress 0, 0.125, ... 0.875";
    EXPECT_TRUE(node->isVisible());

    node->setVisible(false);
    node->runAction(Blink::create(1, 2));
    blinkPattern(0.125f);
    EXPECT_FALSE(node->isVisible()) << "the visibility at start comes back";

    node->setVisible(true);
    node->runAction(Sequence::create(Blink::create(1, 2), DelayTime::create(1)));
    frame(0.125f);
    // This 1.0 s frame carries the sequence past the blink's end and into the delay.
    frame(1.0f);
    EXPECT_TRUE(node->isVisible()) << "inside a composite it blinks through progress 1, then stops";

    // A negative count prints a message that names it to standard output.
    testing::internal::CaptureStdout();
    node->runAction(Blink::create(1, -3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("-3 blinks"), std::string::npos);
    // Progress 0, 0.25, 0.5 and 0.75 all fall in the hidden half of the single slice, and the end
    // then restores visibility.
    EXPECT_EQ(blinkPattern(0.25f), "hhhh") << "counts as 0 blinks";
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionAppearanceTest, FadesCutTowardZero) {
    FadeTo* fade = FadeTo::create(1, 0);
    fade->startWithTarget(node);
    // The fade runs from 255 toward 0, so 255 × 0.5 = 127.5 becomes 127.
    fade->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 127) << "127.5 is cut, not rounded";
    // 255 + (0 − 255) × −0.1 = 280.5, which is held at 255.
    fade->update(-0.1f);
    EXPECT_EQ(node->getOpacity(), 255) << "an overshooting ease is held at 255, not wrapped";
    fade->update(1.1f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(fade->reverse(), nullptr);
    fade->clone()->startWithTarget(node);
}

TEST_F(ActionAppearanceTest, AFadesReverseGoesBackToWhereItStarted) {
    struct Case {
        const char* name;
        std::function<FadeTo*()> make;
        std::uint8_t start, end, reversedEnd;
    };
    const Case cases[] = {
        {"FadeIn, then its reverse", [] { return FadeIn::create(1); }, 100, 255, 100},
        {"FadeOut, then its reverse", [] { return FadeOut::create(1); }, 200, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setOpacity(c.start);
        FadeTo* fade = c.make();
        fade->startWithTarget(node);
        fade->update(1);
        EXPECT_EQ(node->getOpacity(), c.end);
        // A fade's reverse runs back to the opacity its source started from: 100 for FadeIn and
        // 200 for FadeOut.
        FadeTo* back = static_cast<FadeTo*>(fade->reverse());
        back->startWithTarget(node);
        back->update(1);
        EXPECT_EQ(node->getOpacity(), c.reversedEnd);
        FadeTo* clone = fade->clone();
        clone->startWithTarget(node);
        clone->update(1);
        EXPECT_EQ(node->getOpacity(), c.end) << "a clone has no reverse source";
    }
}

TEST_F(ActionAppearanceTest, TintsMoveEachChannelAndStopAtItsEnds) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
        Color3B start;
        float t;
        Color3B expected;
    };
    // In the reverse case TintBy's changes become +50, −20 and +32768, giving 100 + 50 = 150 and
    // 100 − 20 = 80, and the blue sum is held at 255. TintBy halfway gives 100 + 25.5 = 125.5, cut
    // to 125.
    const Case cases[] = {
        {"TintTo halfway, cut toward zero", [] { return TintTo::create(1, 0, 100, 255); },
         Color3B(255, 255, 0), 0.5f, Color3B(127, 177, 127)},
        {"TintTo overshooting is held in range", [] { return TintTo::create(1, 0, 255, 0); },
         Color3B(200, 200, 0), 1.5f, Color3B(0, 255, 0)},
        {"TintBy -50 on 20 stops at 0, +50 on 230 at 255", [] { return TintBy::create(1, -50, 50, 0); },
         Color3B(20, 230, 9), 1, Color3B(0, 255, 9)},
        {"TintBy halfway", [] { return TintBy::create(1, -50, 51, 0); }, Color3B(100, 100, 100), 0.5f,
         Color3B(75, 125, 100)},
        {"a clone of TintBy darkens the same", [] { return TintBy::create(1, -50, 0, 0)->clone(); },
         Color3B(200, 200, 200), 1, Color3B(150, 200, 200)},
        {"TintBy's reverse negates the changes", [] { return TintBy::create(1, -50, 20, -32768)->reverse(); },
         Color3B(100, 100, 100), 1, Color3B(150, 80, 255)},
        {"TintTo's clone has the same end", [] { return TintTo::create(1, 1, 2, 3)->clone(); },
         Color3B(200, 200, 200), 1, Color3B(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setColor(c.start);
        ActionInterval* tint = c.make();
        tint->startWithTarget(node);
        tint->update(c.t);
        EXPECT_EQ(node->getColor(), c.expected);
    }
    EXPECT_EQ(TintTo::create(1, 0, 0, 0)->reverse(), nullptr);
}

}  // namespace
