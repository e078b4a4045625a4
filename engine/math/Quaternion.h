// A rotation as a quaternion; the default is the identity rotation. Built by
// Mat4::decompose and turned back into a matrix by Mat4::createRotation.
#pragma once

namespace engine {

class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    // Exact comparison.
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
