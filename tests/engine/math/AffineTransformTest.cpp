/*
 * Checks the 2D affine helpers: taking one from a Mat4, applying it to points and rectangles,
 * composing and inverting. The field order {a, b, c, d, tx, ty} maps a point as x' = a·x + c·y +
 * tx and y' = b·x + d·y + ty.
 */
#include <gtest/gtest.h>

#include "engine/math/AffineTransform.h"

using namespace engine;

namespace {

// Scales x by 2 and y by 3, then moves by (10, 20).
const AffineTransform kScaleAndMove{2, 0, 0, 3, 10, 20};
// 90 degrees counter-clockwise.
const AffineTransform kQuarterTurn{0, 1, -1, 0, 0, 0};

}  // namespace

// m is filled with 1 to 16. Column-major elements 0, 1, 4, 5, 12 and 13 become a, b, c, d, tx and
// ty.
TEST(AffineTransform, FromMat4TakesThe2DPart) {
    Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1);
    EXPECT_EQ(AffineTransformFromMat4(m), (AffineTransform{1, 2, 5, 6, 13, 14}));
}

TEST(AffineTransform, ApplyToPointAndBoundsOfRect) {
    // (1, 1) becomes (2·1 + 10, 3·1 + 20) = (12, 23).
    EXPECT_EQ(PointApplyAffineTransform({1, 1}, kScaleAndMove), Vec2(12, 23));
    EXPECT_EQ(RectApplyAffineTransform(Rect(0, 0, 4, 2), kScaleAndMove), Rect(10, 20, 8, 6));
    // The quarter turn maps (x, y) to (−y, x). The corners x 1..5, y 1..3 land on x −3..−1, y
    // 1..5, which gives Rect(−3, 1, 2, 4).
    EXPECT_EQ(RectApplyAffineTransform(Rect(1, 1, 4, 2), kQuarterTurn), Rect(-3, 1, 2, 4))
        << "the rotated corners are bounded by an axis-aligned rectangle";
}

// The point goes through kScaleAndMove first and then kQuarterTurn, and the concatenation must
// give the same result.
TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    AffineTransform t = AffineTransformConcat(kScaleAndMove, kQuarterTurn);
    Vec2 expected = PointApplyAffineTransform(PointApplyAffineTransform({1, 2}, kScaleAndMove), kQuarterTurn);
    EXPECT_EQ(PointApplyAffineTransform({1, 2}, t), expected);
}

// A point sent through t and then its inverse must come back within 1e-5.
TEST(AffineTransform, InvertUndoesTheTransform) {
    AffineTransform t = AffineTransformConcat(kScaleAndMove, kQuarterTurn);
    Vec2 back = PointApplyAffineTransform(PointApplyAffineTransform({7, -3}, t), AffineTransformInvert(t));
    EXPECT_NEAR(back.x, 7, 1e-5);
    EXPECT_NEAR(back.y, -3, 1e-5);
}
