/*
 * Pure, stateless functions that turn action progress t into an eased value; each in-out form
 * joins an in half and an out half at t = 0.5. The sine, back and bounce curves give 0 at t = 0
 * and about 1 at t = 1. The back curves leave that range in between.
 */
#include "engine/2d/TweenCurves.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
// The overshoot of the back curves and that plus 1; the in-out form uses a
// larger one (1.70158 x 1.525).
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;
constexpr float kBounceFactor = 7.5625f;
}  // namespace

float curveRateIn(float t, float rate) {
    return std::pow(t, rate);
}

float curveRateOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

// Example with rate 2: t = 0.25 gives u = 0.5 and 0.5 × 0.25 = 0.125; t = 0.75 gives u = 1.5 and 1
// − 0.5 × 0.25 = 0.875, which is symmetric about (0.5, 0.5).
float curveRateInOut(float t, float rate) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float curveSineIn(float t) {
    return 1.0f - std::cos(t * kHalfPi);
}

float curveSineOut(float t) {
    return std::sin(t * kHalfPi);
}

float curveSineInOut(float t) {
    return -0.5f * (std::cos(t * kPi) - 1.0f);
}

// At t = 1 this is 2.70158 − 1.70158 = 1; for small t the negative term wins, which makes the dip.
float curveBackIn(float t) {
    return t * t * (kBackOvershootPlusOne * t - kBackOvershoot);
}

float curveBackOut(float t) {
    const float u = t - 1.0f;
    return u * u * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f;
}

float curveBackInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return u * u * (kBackInOutOvershootPlusOne * u - kBackInOutOvershoot) * 0.5f;
    const float v = u - 2.0f;
    return v * v * (kBackInOutOvershootPlusOne * v + kBackInOutOvershoot) * 0.5f + 1.0f;
}

float curveBounce(float t) {
    // The breakpoints are compared in double precision.
    const double wide = t;
    if (wide < 1.0 / 2.75) return kBounceFactor * t * t;
    if (wide < 2.0 / 2.75) {
        const float u = t - 0.54545456f;
        return kBounceFactor * u * u + 0.75f;
    }
    if (wide < 2.5 / 2.75) {
        const float u = t - 0.8181818f;
        return kBounceFactor * u * u + 0.9375f;
    }
    // Last bounce: at t = 1, u is about 0.04545, 7.5625 × u² is 0.015625, and the sum reaches 1.
    const float u = t - 0.95454544f;
    return kBounceFactor * u * u + 0.984375f;
}

float curveBounceIn(float t) {
    return 1.0f - curveBounce(1.0f - t);
}

float curveBounceOut(float t) {
    return curveBounce(t);
}

// At t = 0.5 the second branch gives curveBounce(0) × 0.5 + 0.5 = 0.5, so both halves meet there.
float curveBounceInOut(float t) {
    if (t < 0.5f) return (1.0f - curveBounce(1.0f - t * 2.0f)) * 0.5f;
    return curveBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

}  // namespace engine
