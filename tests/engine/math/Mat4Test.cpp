/*
 * Tests Mat4, a column-major 4×4 float matrix. Covered are identity, multiplication with every
 * kind of aliased output, inversion, transpose, vector transforms, projection and view builders,
 * and decomposition. fromElements fills m[] in the order given, so each group of four literals is
 * one column. kGeneral, with columns (2,0,1,0), (1,3,0,0), (0,1,1,0) and (4,5,6,1), is the matrix
 * most tests use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mat4.h"

using namespace engine;

namespace {

// Elements not listed keep the values of a default Mat4, which is the identity.
Mat4 fromElements(std::initializer_list<float> values) {
    Mat4 m;
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

// Compares all 16 elements with a tolerance and names the failing index.
void expectNear(const Mat4& actual, const Mat4& expected, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " m[" << i << "]";
}

// Column-major; determinant 7.
const Mat4 kGeneral = fromElements({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 1, 0, 4, 5, 6, 1});

}  // namespace

TEST(Mat4, DefaultIsIdentity) {
    EXPECT_EQ(Mat4(), Mat4::IDENTITY);
    EXPECT_EQ(Mat4::IDENTITY.m[0], 1);
    EXPECT_EQ(Mat4::IDENTITY.m[1], 0);
    EXPECT_EQ(Mat4::IDENTITY.m[15], 1);
}

// The whole chain rests on one product. The later forms must match it bit for bit: a destination
// aliasing either input, the member multiply, and translate. So the member forms post-multiply,
// giving this = this · b.
TEST(Mat4, MultiplyIsColumnMajorAndAllowsAliasing) {
    Mat4 a = kGeneral;
    Mat4 b;
    Mat4::createTranslation(1, 2, 3, &b);
    Mat4 expected;
    Mat4::multiply(a, b, &expected);
    // a * translation moves the origin by a's linear part applied to (1, 2, 3), then a's translation.
    EXPECT_FLOAT_EQ(expected.m[12], 2 * 1 + 1 * 2 + 0 * 3 + 4);
    EXPECT_FLOAT_EQ(expected.m[13], 0 * 1 + 3 * 2 + 1 * 3 + 5);
    EXPECT_FLOAT_EQ(expected.m[14], 1 * 1 + 0 * 2 + 1 * 3 + 6);

    Mat4 intoFirst = a;
    Mat4::multiply(intoFirst, b, &intoFirst);
    EXPECT_EQ(intoFirst, expected) << "dst aliasing m1";
    Mat4 intoSecond = b;
    Mat4::multiply(a, intoSecond, &intoSecond);
    EXPECT_EQ(intoSecond, expected) << "dst aliasing m2";
    Mat4 member = a;
    member.multiply(b);
    EXPECT_EQ(member, expected);
    Mat4 translated = a;
    translated.translate(1, 2, 3);
    EXPECT_EQ(translated, expected) << "translate post-multiplies";

    // Input and output are all one object, so the result has to be built before any element is
    // overwritten.
    Mat4 squared = a;
    Mat4::multiply(squared, squared, &squared);
    Mat4 reference;
    Mat4::multiply(a, a, &reference);
    EXPECT_EQ(squared, reference) << "all three the same matrix";
}

TEST(Mat4, InverseOfGeneralMatrix) {
    EXPECT_FLOAT_EQ(kGeneral.determinant(), 7.0f);
    Mat4 inv = kGeneral;
    // inverse() works in place and reports success. The product in both orders must be the
    // identity within 1e-5, and getInversed must give the same matrix.
    ASSERT_TRUE(inv.inverse());
    Mat4 product;
    Mat4::multiply(kGeneral, inv, &product);
    expectNear(product, Mat4::IDENTITY, 1e-5f, "M * M^-1");
    Mat4::multiply(inv, kGeneral, &product);
    expectNear(product, Mat4::IDENTITY, 1e-5f, "M^-1 * M");
    EXPECT_EQ(kGeneral.getInversed(), inv);
}

TEST(Mat4, InverseOfSingularMatrixFailsAndLeavesItUnchanged) {
    // A diagonal of 1e-10 has a determinant of 1e-40, and it still counts as singular even though
    // no column is zero.
    const Mat4 singulars[] = {
        fromElements({1, 2, 3, 4, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16}),  // zero column
        fromElements({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1}),         // dependent columns
        fromElements({1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f}),  // det 1e-40
    };
    for (const Mat4& s : singulars) {
        Mat4 m = s;
        // A failed inverse returns false and leaves the matrix exactly as it was.
        EXPECT_FALSE(m.inverse());
        EXPECT_EQ(m, s);
        EXPECT_EQ(s.getInversed(), s) << "an unchanged copy";
    }
}

TEST(Mat4, TransposeAndTransformVector) {
    Mat4 t = kGeneral;
    t.transpose();
    // Element (r, c) of the transpose equals element (c, r) of the original.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.m[c * 4 + r], kGeneral.m[r * 4 + c]);

    Vec3 p;
    // With w = 1 the result is the sum of all four columns: (2+1+0+4, 0+3+1+5, 1+0+1+6) = (7, 9,
    // 8).
    kGeneral.transformVector(1, 1, 1, 1, &p);
    EXPECT_EQ(p, Vec3(2 + 1 + 0 + 4, 0 + 3 + 1 + 5, 1 + 0 + 1 + 6));
    Vec4 v(1, 1, 1, 0);
    kGeneral.transformVector(v, &v);
    EXPECT_EQ(v, Vec4(3, 4, 2, 0)) << "w = 0 ignores the translation; dst may be the input";
}

// A field of view of 0 or ±180 degrees is rejected, and the destination keeps kGeneral.
TEST(Mat4, PerspectiveLeavesOutputUntouchedForDegenerateAngles) {
    const float degenerate[] = {0.0f, 180.0f, -180.0f};
    for (float fov : degenerate) {
        Mat4 m = kGeneral;
        Mat4::createPerspective(fov, 1.5f, 1, 100, &m);
        EXPECT_EQ(m, kGeneral) << "fov " << fov;
    }

    Mat4 m;
    // fov 90, aspect 2, near 1, far 3 give f = 1/tan 45° = 1. Then m[0] = f/aspect = 0.5, m[10] =
    // −(3+1)/(3−1) = −2 and m[14] = −2·3·1/(3−1) = −3.
    Mat4::createPerspective(90, 2, 1, 3, &m);
    EXPECT_NEAR(m.m[0], 0.5f, 1e-6f);
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.m[10], -2.0f);
    EXPECT_FLOAT_EQ(m.m[11], -1.0f);
    EXPECT_FLOAT_EQ(m.m[14], -3.0f);
    EXPECT_EQ(m.m[15], 0.0f);
}

TEST(Mat4, OrthographicMapsTheBoxToClipSpace) {
    Mat4 m;
    // The box x 0..800, y 0..600, z −1024..1024 maps to the −1..1 cube, so the far corner (800,
    // 600) lands at (1, 1).
    Mat4::createOrthographicOffCenter(0, 800, 0, 600, -1024, 1024, &m);
    Vec4 corner;
    m.transformVector(Vec4(800, 600, 0, 1), &corner);
    EXPECT_EQ(corner, Vec4(1, 1, 0, 1));
    m.transformVector(Vec4(0, 0, 1024, 1), &corner);
    EXPECT_EQ(corner, Vec4(-1, -1, -1, 1)) << "z = -near maps to -1";
}

TEST(Mat4, LookAtMovesTheEyeToTheOrigin) {
    Mat4 m;
    // The eye (10, 20, 30) looks toward (10, 20, 0) with y up. The eye maps to the origin, and the
    // target, 30 units away, maps to (0, 0, −30).
    Mat4::createLookAt(10, 20, 30, 10, 20, 0, 0, 1, 0, &m);
    Vec3 eye;
    m.transformVector(10, 20, 30, 1, &eye);
    EXPECT_EQ(eye, Vec3(0, 0, 0));
    Vec3 target;
    m.transformVector(10, 20, 0, 1, &target);
    EXPECT_EQ(target, Vec3(0, 0, -30)) << "the target lies down the negative z axis";
}

TEST(Mat4, DecomposeRecoversScaleRotationAndTranslation) {
    struct Case {
        const char* name;
        Quaternion rotation;  // each reaches a different branch of the conversion
    };
    // h = √0.5, which is both sin 45° and cos 45°, so (0, 0, h, h) is a 90-degree turn about z.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"identity", {0, 0, 0, 1}},          {"quarter turn about z", {0, 0, h, h}},
        {"half turn about x", {1, 0, 0, 0}}, {"half turn about y", {0, 1, 0, 0}},
        {"half turn about z", {0, 0, 1, 0}},
    };
    // Each matrix is translation · rotation · scale(2, 3, 4), and decompose must recover all three
    // parts.
    for (const Case& c : cases) {
        Mat4 m;
        Mat4::createTranslation(4, 5, 6, &m);
        Mat4 r;
        Mat4::createRotation(c.rotation, &r);
        m.multiply(r);
        Mat4 s;
        s.m[0] = 2;
        s.m[5] = 3;
        s.m[10] = 4;
        m.multiply(s);

        Vec3 scale, translation;
        // q starts as (9, 9, 9, 9), so a component that decompose failed to write would show up as
        // 9.
        Quaternion q(9, 9, 9, 9);
        ASSERT_TRUE(m.decompose(&scale, &q, &translation)) << c.name;
        EXPECT_EQ(translation, Vec3(4, 5, 6)) << c.name;
        EXPECT_NEAR(scale.x, 2, 1e-5f) << c.name;
        EXPECT_NEAR(scale.y, 3, 1e-5f) << c.name;
        EXPECT_NEAR(scale.z, 4, 1e-5f) << c.name;
        EXPECT_NEAR(q.x, c.rotation.x, 1e-5f) << c.name;
        EXPECT_NEAR(q.y, c.rotation.y, 1e-5f) << c.name;
        EXPECT_NEAR(q.z, c.rotation.z, 1e-5f) << c.name;
        EXPECT_NEAR(q.w, c.rotation.w, 1e-5f) << c.name;

        Quaternion only;
        ASSERT_TRUE(m.getRotation(&only));
        EXPECT_EQ(only, q) << c.name;
    }
}

// A lone −2 on the z diagonal gives a negative determinant. The sign is put on the z scale, which
// leaves the rotation as the identity.
TEST(Mat4, DecomposeMirroredAndDegenerateMatrices) {
    Mat4 mirrored;
    mirrored.m[10] = -2;
    Vec3 scale;
    Quaternion q;
    ASSERT_TRUE(mirrored.decompose(&scale, &q, nullptr));
    EXPECT_EQ(scale, Vec3(1, 1, -2)) << "the flip goes to the z scale";
    EXPECT_EQ(q, Quaternion());

    // A zero y scale makes the rotation impossible to extract. decompose still fills scale and
    // translation but leaves the rotation untouched.
    Mat4 flat;
    flat.m[5] = 0;
    flat.m[12] = 7;
    Quaternion untouched(9, 9, 9, 9);
    Vec3 translation;
    EXPECT_FALSE(flat.decompose(&scale, &untouched, &translation));
    EXPECT_EQ(untouched, Quaternion(9, 9, 9, 9)) << "rotation is not written on failure";
    EXPECT_EQ(scale, Vec3(1, 0, 1)) << "scale is written before the test";
    EXPECT_EQ(translation, Vec3(7, 0, 0));
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr)) << "without a rotation there is nothing to fail";
}
