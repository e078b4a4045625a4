/*
 * Tests Vec2 normalisation, strict-epsilon equality, rotation about a pivot, and the
 * line-intersection helper. For the helper, s and t are positions along AB and PQ, where 0 is the
 * first point and 1 the second.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/math/Vec2.h"

using engine::Vec2;

TEST(Vec2, NormalizeScalesToUnitLengthAndKeepsZeroAndUnitVectors) {
    struct Case {
        Vec2 in;
        Vec2 expected;
    };
    // (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector stays zero, and a unit vector
    // comes back as it was.
    const Case cases[] = {
        {{0, 0}, {0, 0}},   {{3, 4}, {0.6f, 0.8f}},
        {{1, 0}, {1, 0}},   {{1e-38f, 0}, {1e-38f, 0}},  // below the zero-length tolerance
        {{0, -2}, {0, -1}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.in.x << "," << c.in.y;
        // getNormalized must give the same result as normalize on a copy, including the zero and
        // tiny cases.
        EXPECT_EQ(c.in.getNormalized(), v) << "the copy follows the same rule";
    }
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
}

TEST(Vec2, EqualsIsStrictlyWithinEpsilon) {
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(1.1920929e-7f, 0))) << "a difference of exactly epsilon is not equal";
    EXPECT_TRUE(Vec2(0, 0).equals(Vec2(1e-8f, 0)));
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(0, 1e-6f)));
    EXPECT_TRUE(Vec2(5, -5).equals(Vec2(5, -5)));
}

TEST(Vec2, RotateByAngleIsCounterClockwiseAboutThePivot) {
    // The offset from the pivot, (1, 0), turns to (0, 1), which gives (1, 2).
    Vec2 r = Vec2(2, 1).rotateByAngle(Vec2(1, 1), std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);
}

TEST(Vec2, IsLineIntersect) {
    struct Case {
        const char* name;
        Vec2 a, b, p, q;
        bool hit;
        float s, t;
    };
    // For the outside crossing, AB is the x axis and PQ is the line x = 3. They meet at s = 3 and,
    // on PQ, at t = (0 − 1)/(2 − 1) = −1. Parallel, coincident and zero-length segments report no
    // hit.
    const Case cases[] = {
        {"crossing at both midpoints", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f, 0.5f},
        {"extensions cross outside the segments", {0, 0}, {1, 0}, {3, 1}, {3, 2}, true, 3.0f, -1.0f},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, 0, 0},
        {"coincident", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, 0, 0},
        {"A equals B", {1, 1}, {1, 1}, {0, 0}, {0, 2}, false, 0, 0},
        {"P equals Q", {0, 0}, {2, 0}, {1, 1}, {1, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // s and t start at −99, so a miss can be shown to leave them unwritten.
        float s = -99, t = -99;
        EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.p, c.q, &s, &t), c.hit) << c.name;
        EXPECT_FLOAT_EQ(s, c.hit ? c.s : -99) << c.name << ": S is written only on a hit";
        EXPECT_FLOAT_EQ(t, c.hit ? c.t : -99) << c.name << ": T is written only on a hit";
    }
    float t = 0;
    // The S pointer may be null and T is still written, and both pointers may be left out
    // entirely.
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}, nullptr, &t)) << "S may be absent";
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}));
}
