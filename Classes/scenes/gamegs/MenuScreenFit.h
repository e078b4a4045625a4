// Keeping a tower menu whole on the screen (the design resolution) and off
// the HUD: a menu opened over a slot or a tower by the screen's edge or under
// the counters and buttons moves just enough that every item shows with the
// price tag hanging off it; the slot or the tower keeps its reach circle
// where it stands.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "qk/ScrollMenu.h"

namespace engine {

// The box of the menu's items and their children in the menu's space, at
// the items' full size (the opening pop scales them up from less).
Rect itemsExtent(const ScrollMenu& menu);
// Where a menu whose items span `extent` stands nearest to `wanted` (in
// screen points) with the whole extent on the screen and clear of the
// `hud` boxes (screen boxes) as far as the screen leaves room; a menu wider
// or taller than the screen keeps its left or bottom edge on it.
Vec2 keptOnScreen(const Rect& extent, const Vec2& wanted, const std::vector<Rect>& hud);

}  // namespace engine
