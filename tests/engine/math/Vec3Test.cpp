/*
 * Tests Vec3 normalisation, cross product, subtraction and dot product, including writing the
 * result over one of the inputs.
 */
#include <gtest/gtest.h>

#include "engine/math/Vec3.h"

using engine::Vec3;

TEST(Vec3, NormalizeKeepsZeroAndScalesOthers) {
    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec3(0, 0, 0));

    // (2, 3, 6) has length 7, so each component is divided by 7.
    Vec3 v(2, 3, 6);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 2.0f / 7);
    EXPECT_FLOAT_EQ(v.y, 3.0f / 7);
    EXPECT_FLOAT_EQ(v.z, 6.0f / 7);
}

TEST(Vec3, CrossAndSubtractMayWriteOverAnInput) {
    Vec3 a(1, 0, 0);
    Vec3::cross(a, Vec3(0, 1, 0), &a);
    EXPECT_EQ(a, Vec3(0, 0, 1)) << "x cross y is z, even written over x";

    Vec3 b(1, 2, 3);
    // (5,5,5) − (1,2,3) = (4,3,2), and the dot product below is 4 − 10 + 18 = 12.
    Vec3::subtract(Vec3(5, 5, 5), b, &b);
    EXPECT_EQ(b, Vec3(4, 3, 2));
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, -5, 6)), 12.0f);
}
