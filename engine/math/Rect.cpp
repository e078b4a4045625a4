/*
 * Implements Rect's point containment, overlap and fuzzy equality tests on top of its min and max
 * accessors.
 */
#include "engine/math/Rect.h"

namespace engine {

bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    // Reports overlap unless one rectangle lies wholly past the other on some axis; strict < lets
    // touching edges count.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
             other.getMaxY() < getMinY());
}

bool Rect::equals(const Rect& other) const {
    return origin.equals(other.origin) && size.equals(other.size);
}

}  // namespace engine
