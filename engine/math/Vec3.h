// A 3D vector: camera eye and target positions, decomposed scales and
// translations, and the normals of the camera's frustum planes.
#pragma once

namespace engine {

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    // Scales to unit length; a vector of length 1 or (near) zero is left as it is.
    void normalize();

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }

    // dst = a x b; dst may be a or b.
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
    // dst = a - b; dst may be a or b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst);

    // Exact comparison.
    constexpr bool operator==(const Vec3&) const = default;
};

}  // namespace engine
