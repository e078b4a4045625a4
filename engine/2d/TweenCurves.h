// The curves that eased actions pass their inner action instead of the plain
// progress: power curves with a rate, sine, "back" (overshooting) and bounce.
// Each maps progress t (0 to 1) to a curve value in single precision; the back
// curves leave 0..1 near one end, so a wrapped move or scale overshoots.
#pragma once

namespace engine {

// t to the power rate.
float curveRateIn(float t, float rate);
// t to the power 1 / rate.
float curveRateOut(float t, float rate);
float curveRateInOut(float t, float rate);
float curveSineIn(float t);
float curveSineOut(float t);
float curveSineInOut(float t);
// Dips below 0 before it rises to 1.
float curveBackIn(float t);
// Rises above 1 before it settles there.
float curveBackOut(float t);
float curveBackInOut(float t);
// Four parabolic bounces that end at 1.
float curveBounce(float t);
float curveBounceIn(float t);
float curveBounceOut(float t);
float curveBounceInOut(float t);

}  // namespace engine
