// A 4D vector: homogeneous points handed to Mat4::transformVector.
#pragma once

namespace engine {

class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    constexpr void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }

    // Exact comparison.
    constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace engine
