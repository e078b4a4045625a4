// A width and height in design points: content sizes, texture sizes and the
// size half of a Rect.
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

class Size {
public:
    static const Size ZERO;

    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Takes x as the width and y as the height.
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr void setSize(float w, float h) {
        width = w;
        height = h;
    }

    constexpr Size operator-(const Size& other) const { return {width - other.width, height - other.height}; }
    constexpr Size operator*(float a) const { return {width * a, height * a}; }
    constexpr Size operator/(float a) const { return {width / a, height / a}; }

    // Fuzzy: each side differs by strictly less than the float epsilon.
    bool equals(const Size& other) const;

    // Exact comparison.
    constexpr bool operator==(const Size&) const = default;
};

inline constexpr Size Size::ZERO{};

}  // namespace engine
