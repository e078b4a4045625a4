// A 2D point or vector in design points: node positions, anchor points,
// touch locations and the geometry of the radial progress timer.
#pragma once

namespace engine {

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    float length() const;

    // Scales to unit length; a vector of length 1 or (near) zero is left as it is.
    void normalize();
    Vec2 getNormalized() const;

    // Fuzzy: each component differs by strictly less than the float epsilon.
    bool equals(const Vec2& other) const;

    // This point rotated counter-clockwise about the pivot by an angle in radians.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Intersects the infinite lines AB and PQ. On success S is the parameter of the hit
    // along AB and T along PQ (either may be null; neither is range-checked). Returns
    // false and writes nothing for a degenerate line or parallel lines.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& P, const Vec2& Q,
                                float* S = nullptr, float* T = nullptr);

    // Exact comparison.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
};

}  // namespace engine
