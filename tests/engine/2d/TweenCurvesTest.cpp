/*
 * Checks the easing curves in one table-driven test that calls each curve at a sample time and
 * compares within 1e-6. The sampled ends map to 0 and 1, and the InOut curves give 0.5 at the
 * midpoint.
 */
#include "engine/2d/TweenCurves.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

TEST(TweenCurvesTest, CurveValues) {
    struct Case {
        const char* name;
        std::function<float(float)> curve;
        float t;
        float expected;
    };
    // Worked values: RateIn 2 at 0.5 is 0.5^2 = 0.25, and RateInOut 2 at 0.25 is 0.5 * (2 *
    // 0.25)^2 = 0.125. BounceIn at 0.5 is 1 - 0.765625, and BounceInOut at 0.25 is half of that,
    // 0.1171875.
    const Case cases[] = {
        {"RateIn 2", [](float t) { return curveRateIn(t, 2); }, 0.5f, 0.25f},
        {"RateOut 2", [](float t) { return curveRateOut(t, 2); }, 0.25f, 0.5f},
        {"RateInOut 2, first half", [](float t) { return curveRateInOut(t, 2); }, 0.25f, 0.125f},
        {"RateInOut 2, second half", [](float t) { return curveRateInOut(t, 2); }, 0.75f, 0.875f},
        {"SineIn at 1", curveSineIn, 1, 1},
        {"SineOut at 0.5", curveSineOut, 0.5f, 0.70710678f},
        {"SineInOut at 0.5", curveSineInOut, 0.5f, 0.5f},
        {"BackIn dips below 0", curveBackIn, 0.5f, -0.0876975f},
        {"BackIn at 1", curveBackIn, 1, 1},
        {"BackOut at 0", curveBackOut, 0, 0},
        {"BackOut rises above 1", curveBackOut, 0.5f, 1.0876975f},
        {"BackInOut dips in its first half", curveBackInOut, 0.25f, -0.0996818f},
        {"BackInOut at 0.5", curveBackInOut, 0.5f, 0.5f},
        {"BackInOut at 1", curveBackInOut, 1, 1},
        {"BounceOut at 0.5", curveBounceOut, 0.5f, 0.765625f},
        {"BounceOut at 1", curveBounceOut, 1, 1},
        {"BounceOut in its third arc", curveBounce, 0.8f, 0.94f},
        {"BounceIn at 0", curveBounceIn, 0, 0},
        {"BounceIn at 0.5", curveBounceIn, 0.5f, 0.234375f},
        {"BounceInOut at 0.25", curveBounceInOut, 0.25f, 0.1171875f},
        {"BounceInOut at 0.5", curveBounceInOut, 0.5f, 0.5f},
        {"BounceInOut at 1", curveBounceInOut, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-6) << c.name;
}

}  // namespace
