/*
 * Tests the text and integer helpers in MathUtils: utils::atof with its seven-decimal cut and
 * 255-character limit, nextPowerOfTwo over the whole int range, and the parsers for "{x,y}" and
 * "{{x,y},{w,h}}" strings. Each test is a table of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/math/MathUtils.h"

using namespace engine;

// Digits more than seven places past the full stop are dropped before conversion. "2.5e3" still
// gets its exponent. In "1.5000000e5" the cut lands after the seven zeros, so the exponent is lost
// and the result is 1.5. Leading spaces and trailing junk are allowed, and null, empty or
// non-numeric text gives 0.
TEST(MathUtils, AtofKeepsSevenDecimals) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.123456789", 1.1234567},
        {"3.14159265", 3.1415926},
        {"2.5e3", 2500},
        {"1.5000000e5", 1.5},  // the exponent starts too late after the full stop
        {"  -42xyz", -42},
        {"", 0},
        {"abc", 0},
        {"7", 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(utils::atof(c.text), c.expected) << c.text;
    EXPECT_EQ(utils::atof(nullptr), 0.0);

    std::string longText(300, '1');
    EXPECT_DOUBLE_EQ(utils::atof(longText.c_str()), std::stod(longText.substr(0, 255)))
        << "only the first 255 characters count";
    // Characters 0–249 are zeros, the '1' is at 250 and the full stop at 251. The 255-character
    // limit keeps "1.123", so the result is 1.123.
    std::string lateDot = std::string(250, '0') + "1.123456789";
    EXPECT_DOUBLE_EQ(utils::atof(lateDot.c_str()), 1.123)
        << "the cut falls past the buffer, the copy ends it";
}

// Zero and every negative value give 0. 1<<30 is the largest result, so any input above it gives 0
// because 2^31 does not fit in an int.
TEST(MathUtils, NextPowerOfTwo) {
    struct Case {
        int in;
        int expected;
    };
    const Case cases[] = {
        {0, 0},
        {-1, 0},
        {INT_MIN, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {64, 64},
        {1025, 2048},
        {1 << 30, 1 << 30},
        {(1 << 30) + 1, 0},
        {INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c.in), c.expected) << c.in;
}

TEST(MathUtils, PointAndSizeFromString) {
    struct Case {
        const char* text;
        Vec2 expected;
    };
    // Text must have exactly one '{', one ',' and one '}' in that order, with something on both
    // sides of the comma. Text outside the braces and spaces inside them are ignored. Any other
    // shape gives zero.
    const Case cases[] = {
        {"{12.5,7}", {12.5f, 7}},
        {"{ 3, 4}", {3, 4}},
        {"x{-1,2}y", {-1, 2}},
        {"{3 ,4 }", {3, 4}},
        {"{a,4}", {0, 4}},  // pieces are not validated, only converted
        {"", {0, 0}},
        {"{3;4}", {0, 0}},
        {"{3,4,5}", {0, 0}},
        {"{3}", {0, 0}},
        {"{1,}", {0, 0}},
        {"{,1}", {0, 0}},
        {"{}", {0, 0}},
        {"{{3,4}}", {0, 0}},
        {"}3,4{", {0, 0}},
        {"{3,4", {0, 0}},
        {"3,4}", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointFromString(c.text), c.expected) << c.text;
        // SizeFromString follows the same rules as PointFromString, with x as the width and y as
        // the height.
        EXPECT_EQ(SizeFromString(c.text), Size(c.expected.x, c.expected.y)) << c.text;
    }
}

TEST(MathUtils, RectFromString) {
    struct Case {
        const char* text;
        Rect expected;
    };
    // Trailing text, and even an extra closing brace, is accepted after a well-formed
    // "{{x,y},{w,h}}". Missing braces, a missing comma or a wrong number of parts give an empty
    // Rect.
    const Case cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"{{ 0.5, -2 }, { 30, 40.25 }}", {0.5f, -2, 30, 40.25f}},
        {"{{1,2},{3,4}}trailing", {1, 2, 3, 4}},
        {"", {}},
        {"{{1,2},{3,4}", {}},  // only two closing braces
        {"{1,2},{3,4}}", {}},  // the point part has no opening brace
        {"{{1,2}{3,4}}", {}},  // no comma between the parts
        {"{{1,2,5},{3,4}}", {}},
        {"{{1,2},{3}}", {}},
        {"}}}{", {}},
        {"{{1,2},{3,4}}}", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectFromString(c.text), c.expected) << c.text;
}
