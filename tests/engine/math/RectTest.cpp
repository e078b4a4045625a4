/*
 * Tests the rules of Rect and Size for containment, intersection, negative sizes, arithmetic and
 * tolerant equality. Edges count as inside and as touching, negative sizes are not normalised, and
 * equals needs each field to differ by less than float epsilon.
 */
#include <gtest/gtest.h>

#include "engine/math/Rect.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(Rect, ContainsPointIncludesEveryEdge) {
    // The rectangle covers x 10..40 and y 20..60. Points exactly on each edge and corner are
    // inside, and points 0.01 beyond an edge are outside.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 30}, true},      {{40, 30}, true},      {{20, 20}, true},     {{20, 60}, true},
        {{10, 20}, true},      {{40, 60}, true},      {{9.99f, 30}, false}, {{40.01f, 30}, false},
        {{20, 19.99f}, false}, {{20, 60.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// Rectangles that only touch along an edge or at a corner still intersect. Each case is also
// checked with the operands swapped.
TEST(Rect, IntersectsRectCountsSharedEdges) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool hit;
    };
    const Case cases[] = {
        {{10, 0, 5, 5}, true},     // shares the right edge
        {{0, -5, 5, 5}, true},     // shares the bottom edge
        {{10, 10, 1, 1}, true},    // touches a corner
        {{2, 2, 1, 1}, true},      // inside
        {{-5, -5, 20, 20}, true},  // around
        {{10.5f, 0, 5, 5}, false}, {{0, -5.5f, 5, 5}, false}, {{-6, 0, 5, 5}, false}, {{0, 11, 5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hit) << c.other.origin.x << "," << c.other.origin.y;
        EXPECT_EQ(c.other.intersectsRect(r), c.hit) << "symmetric";
    }
}

TEST(Rect, NegativeSizeIsKeptUnnormalised) {
    Rect r;
    // A width of −4 puts maxX at 10 − 4 = 6. x = 8 lies between 6 and 10 but still does not count
    // as contained.
    r.setRect(10, 10, -4, 5);
    EXPECT_EQ(r.getMinX(), 10);
    EXPECT_EQ(r.getMaxX(), 6) << "min and max swap in meaning";
    EXPECT_FALSE(r.containsPoint({8, 12}));
}

TEST(Rect, EqualsIsFuzzyOnOriginAndSize) {
    // A difference of 1e-8 is equal and one of 0.001 is not. A difference of exactly float epsilon
    // is not equal either, so the comparison is strict.
    EXPECT_TRUE(Rect(1, 2, 3, 4).equals(Rect(1, 2 + 1e-8f, 3, 4)));
    EXPECT_FALSE(Rect(1, 2, 3, 4).equals(Rect(1, 2, 3, 4.001f)));
    EXPECT_FALSE(Rect(0, 0, 0, 0).equals(Rect(1.1920929e-7f, 0, 0, 0)));
}

// Size subtracts component-wise and scales both sides by a scalar in * and /. The equals check
// follows the same strict epsilon rule as Rect.
TEST(Size, ArithmeticAndFuzzyEquals) {
    EXPECT_EQ(Size(5, 7) - Size(1, 2), Size(4, 5));
    EXPECT_EQ(Size(2, 3) * 2.0f, Size(4, 6));
    EXPECT_EQ(Size(4, 6) / 2.0f, Size(2, 3));
    EXPECT_EQ(Size(Vec2(3, 9)), Size(3, 9)) << "x is the width, y the height";
    EXPECT_TRUE(Size(0, 0).equals(Size(1e-8f, 0)));
    EXPECT_FALSE(Size(0, 0).equals(Size(0, 1.1920929e-7f)));
}
