// An axis-aligned rectangle as an origin and a size. It is not normalised: a
// negative width or height is kept, and min/max then swap in meaning.
#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Rect {
public:
    static const Rect ZERO;

    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    constexpr void setRect(float x, float y, float width, float height) {
        origin = Vec2(x, y);
        size = Size(width, height);
    }

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    bool containsPoint(const Vec2& point) const;
    // Rectangles that only touch along an edge intersect.
    bool intersectsRect(const Rect& other) const;
    // Fuzzy, as Vec2::equals and Size::equals.
    bool equals(const Rect& other) const;

    // Exact comparison.
    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr Rect Rect::ZERO{};

}  // namespace engine
