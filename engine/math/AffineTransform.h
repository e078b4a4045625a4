// A 2D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty):
// the flat form of a node's transform used for bounding boxes and touch tests.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

struct AffineTransform {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    constexpr bool operator==(const AffineTransform&) const = default;
};

// The 2D part of a column-major matrix.
AffineTransform AffineTransformFromMat4(const Mat4& m);
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The axis-aligned bounds of the transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// t1 applied first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// Not checked for a zero determinant: a singular transform gives infinities or NaN.
AffineTransform AffineTransformInvert(const AffineTransform& t);

}  // namespace engine
