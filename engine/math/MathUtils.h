// Number and geometry helpers around the math types: the engine's text to
// number conversion, power-of-two texture sizing, and the parsers that read
// "{x,y}" and "{{x,y},{w,h}}" texts out of property lists.
#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

// Lengths and determinants below this count as zero.
inline constexpr float kMathTolerance = 2e-37f;

// "{x,y}" to a point; (0, 0) when the text is not of that form.
Vec2 PointFromString(const std::string& text);
// "{w,h}" to a size; the zero size when the text is not of that form.
Size SizeFromString(const std::string& text);
// "{{x,y},{w,h}}" to a rectangle; the zero rectangle when the text is not of that form.
Rect RectFromString(const std::string& text);

// Smallest power of two >= x for 1 <= x <= 2^30; 0 for every other x (no int can hold a larger power).
int nextPowerOfTwo(int x);

namespace utils {

// strtod over at most the first 255 characters, of which at most seven after the
// first full stop count (anything later, an exponent included, is cut); null gives 0.
double atof(const char* text);

}  // namespace utils

}  // namespace engine
