/*
 * Converts column-major 4x4 matrices to the flat affine form, and applies, chains and inverts
 * affine transforms. Each function is pure and returns a new value; RectApplyAffineTransform
 * builds on PointApplyAffineTransform, and AffineTransformInvert divides by the 2x2 determinant
 * without any guard.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>

namespace engine {

// Takes the upper-left 2x2 block (m[0], m[1] as column 0, m[4], m[5] as column 1) and the x, y
// translation, dropping every z and projection term.
AffineTransform AffineTransformFromMat4(const Mat4& m) {
    return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
}

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    // The products are summed in double and rounded to float once, which keeps more precision when
    // translations are large.
    double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return {static_cast<float>(x), static_cast<float>(y)};
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const Vec2 corners[4] = {
        PointApplyAffineTransform({rect.getMinX(), rect.getMinY()}, t),
        PointApplyAffineTransform({rect.getMaxX(), rect.getMinY()}, t),
        PointApplyAffineTransform({rect.getMinX(), rect.getMaxY()}, t),
        PointApplyAffineTransform({rect.getMaxX(), rect.getMaxY()}, t),
    };
    // The extremes are seeded from the first corner. For example, the unit square turned 45
    // degrees gives bounds about 1.414 wide.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // The second transform's linear part carries t1's translation through before t2's own
    // translation is added.
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    // g is the reciprocal of the 2x2 determinant. The new translation is the old one negated and
    // mapped by the inverted linear part.
    float g = 1.0f / (t.a * t.d - t.b * t.c);
    return {
        g * t.d, -g * t.b, -g * t.c, g * t.a, g * (t.c * t.ty - t.d * t.tx), g * (t.b * t.tx - t.a * t.ty)};
}

}  // namespace engine
