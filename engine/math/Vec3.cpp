/*
 * Implements Vec3 normalization, with the same early returns for unit and near-zero vectors as
 * Vec2, and the cross and difference helpers, which build the result as a temporary before
 * assigning it, so dst may alias an input.
 */
#include "engine/math/Vec3.h"

#include <cmath>

#include "engine/base/Assert.h"
#include "engine/math/MathUtils.h"

namespace engine {

void Vec3::normalize() {
    float n = x * x + y * y + z * z;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < kMathTolerance) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    ENGINE_ASSERT(dst);
    *dst = Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst) {
    ENGINE_ASSERT(dst);
    *dst = Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace engine
