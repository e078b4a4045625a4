// A drag in progress over a node larger than the view (the level's map, the
// map of levels), and the clamp that keeps the dragged node covering the view.
#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Node;

struct ScrollTouchInfo {
    Vec2 touchStart;  // where the dragging touch began
    Vec2 nodeStart;   // the node's position then
    Vec2 lastStep;    // the movement of the latest touch move
    IntrusivePtr<Node> node;
    int touchId = -1;  // -1 while nothing is dragged

    // The position nearest to `position` at which the node, at its x scale,
    // still covers a view of `viewSize` from the origin: its lower-left corner
    // never right of or above the origin, its far edges never inside the view.
    // A node smaller than the view sits at the offset view - content. Stops
    // the program when no node is dragged.
    Vec2 fitPosition(const Vec2& position, const Size& viewSize) const;
};

}  // namespace engine
