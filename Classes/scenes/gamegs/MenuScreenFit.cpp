/*
 * Measures the box that a menu's items and their direct children cover at scale 1, then finds
 * where the menu must stand for that box to lie inside the design resolution. keptOnScreen first
 * moves the wanted point into the screen, one axis at a time. It then passes that point to
 * clearOfBoxes together with the rectangle of positions that keep the whole box on screen, so the
 * HUD is avoided only within that room.
 */
#include "Classes/scenes/gamegs/MenuScreenFit.h"

#include <algorithm>

#include "Classes/scenes/gamegs/HudClearance.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {

// The node's box at its own scale 1 in its parent's space.
Rect unscaledBox(const Node& node) {
    // Position minus the anchor in points gives the bottom-left corner; scale and rotation are
    // ignored. Position (100, 50), anchor (20, 10) and size 40×20 give (80, 40, 40, 20).
    const Vec2 origin = node.getPosition() - node.getAnchorPointInPoints();
    return Rect(origin.x, origin.y, node.getContentSize().width, node.getContentSize().height);
}

Rect merged(const Rect& a, const Rect& b) {
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return Rect(left, bottom, right - left, top - bottom);
}

// Moves [low, high] by the least that brings it inside [0, limit], its low
// end first.
float shiftInto(float low, float high, float limit) {
    // Past the top, the larger of the two pulls wins, which favours the low end. Low 10, high 130,
    // limit 100 gives max(-30, -10) = -10, putting low at 0; low 80, high 120 gives -20.
    if (high > limit) return std::max(limit - high, -low);
    return low < 0.0f ? -low : 0.0f;
}

}  // namespace

Rect itemsExtent(const ScrollMenu& menu) {
    Rect extent;
    bool any = false;
    // The loop ends at the first index with no item, so a menu with no items returns a default
    // Rect.
    for (std::size_t i = 0; const MenuItem* item = menu.getItemByIndex(i); ++i) {
        Rect box = unscaledBox(*item);
        const Vec2 corner = box.origin;
        for (const Node* child : item->getChildren()) {
            Rect part = unscaledBox(*child);
            // A child's position is in its item's space, whose origin is the item's bottom-left
            // corner, so adding that corner carries the child's box into the menu's space.
            part.origin += corner;
            box = merged(box, part);
        }
        extent = any ? merged(extent, box) : box;
        any = true;
    }
    return extent;
}

Vec2 keptOnScreen(const Rect& extent, const Vec2& wanted, const std::vector<Rect>& hud) {
    const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const float dx = shiftInto(wanted.x + extent.getMinX(), wanted.x + extent.getMaxX(), screen.width);
    const float dy = shiftInto(wanted.y + extent.getMinY(), wanted.y + extent.getMaxY(), screen.height);
    const Vec2 onScreen(wanted.x + dx, wanted.y + dy);
    // The places where the whole extent is on the screen.
    const Rect area(-extent.getMinX(), -extent.getMinY(), screen.width - extent.size.width,
                    screen.height - extent.size.height);
    // When the box is wider or taller than the screen there is no room to search, so the clamped
    // point stands.
    if (area.size.width < 0.0f || area.size.height < 0.0f) return onScreen;
    return clearOfBoxes(onScreen, extent, hud, area);
}

}  // namespace engine
