// A 4x4 float matrix for the model-view and projection stacks and node
// transforms. Column-major: the element in row r, column c is m[c * 4 + r],
// the translation is m[12..14], and vectors are columns multiplied from the
// right. Every operation that writes a matrix or vector may write over one of
// its own inputs.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

class Mat4 {
public:
    static const Mat4 IDENTITY;

    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Mat4() = default;

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                             float upX, float upY, float upZ, Mat4* dst);
    // Leaves dst untouched when half the field of view is a multiple of 90 degrees.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                                  Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNearPlane, float zFarPlane, Mat4* dst);
    // The quaternion is taken to be of unit length.
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);

    // Splits the matrix into scale, rotation and translation; each output may be null.
    // Fails, leaving the rotation unwritten, when a scale is (near) zero.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const;

    float determinant() const;

    // Fails and leaves the matrix unchanged when it is (near) singular.
    bool inverse();
    // A copy inverted when possible; a singular matrix gives an unchanged copy.
    Mat4 getInversed() const;

    // this = this * mat: mat applies first, then the old transform.
    void multiply(const Mat4& mat);
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // The x, y and z rows of M * (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(const Vec4& v, Vec4* dst) const;

    // this = this * translation(x, y, z).
    void translate(float x, float y, float z);
    void transpose();

    // Exact comparison of the 16 elements.
    constexpr bool operator==(const Mat4&) const = default;
};

inline constexpr Mat4 Mat4::IDENTITY{};

}  // namespace engine
