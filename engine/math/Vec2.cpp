/*
 * Implements the out-of-line Vec2 operations: length, normalization in place or on a copy, fuzzy
 * equality, rotation about a pivot and the parametric intersection of two infinite lines.
 * getNormalized copies the vector and delegates to normalize.
 */
#include "engine/math/Vec2.h"

#include <cfloat>
#include <cmath>

#include "engine/math/MathUtils.h"

namespace engine {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

void Vec2::normalize() {
    float n = x * x + y * y;
    // Testing the squared length first skips the square root for a vector that is already unit
    // length.
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < kMathTolerance) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

Vec2 Vec2::getNormalized() const {
    Vec2 v(*this);
    v.normalize();
    return v;
}

bool Vec2::equals(const Vec2& other) const {
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    float s = std::sin(angle);
    float c = std::cos(angle);
    float dx = x - pivot.x;
    float dy = y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dy * c + dx * s};
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& P, const Vec2& Q, float* S, float* T) {
    if (A == B || P == Q) return false;
    // The 2D cross product of the two direction vectors; zero means parallel or collinear lines.
    float denom = (Q.y - P.y) * (B.x - A.x) - (Q.x - P.x) * (B.y - A.y);
    if (denom == 0.0f) return false;
    if (S) *S = ((Q.x - P.x) * (A.y - P.y) - (Q.y - P.y) * (A.x - P.x)) / denom;
    if (T) *T = ((A.y - P.y) * (B.x - A.x) - (A.x - P.x) * (B.y - A.y)) / denom;
    return true;
}

}  // namespace engine
