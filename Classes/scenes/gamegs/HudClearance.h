// Keeping what the level shows over its map (wave skulls, tower menus and
// their info panel) clear of the HUD's counters and buttons, and of
// whatever else must stay in sight.
#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

// The screen boxes of the visible pictures and texts under the node: a menu
// item whole, a sprite by the part of its frame it draws, anything else by
// its own box, each with its children's (a layer, the size of the screen,
// only by its children's).
void collectScreenBoxes(const Node& node, std::vector<Rect>& boxes);
// The point moved the shortest way until `body` (a box in the point's own
// coordinates) overlaps none of the boxes, never out of `area`; a box it
// cannot leave within the area keeps it.
Vec2 clearOfBoxes(const Vec2& point, const Rect& body, const std::vector<Rect>& boxes, const Rect& area);
// Whether the box overlaps any of the boxes by more than a touch.
bool overlapsAny(const Rect& box, const std::vector<Rect>& boxes);

}  // namespace engine
