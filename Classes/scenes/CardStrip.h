// The sideways strip of cards the item shop and the laboratory share, and
// the fit of a card room's panel to the screen.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "qk/ScrollMenu.h"

namespace engine {

// Lays the strip's cards, each `cell` big, out in one row from `rowStart`,
// clips them to `frame` and lets the row of `content` scroll sideways only.
void layOutCardStrip(ScrollMenu& strip, const Vec2& rowStart, const Size& cell, const Rect& frame,
                     const Size& content);

// A panel drawn `panel` big, shown whole on a screen of `design` points:
// under the counter strip along the top, clear of the edges, its
// proportions kept.
struct PanelFit {
    float scale = 1.0f;
    Vec2 centre;
};
PanelFit fitPanel(const Size& panel, const Size& design);

// The scale that puts `perRow` cards of `card` size side by side inside
// `frame`, with a gap around each; never above `most`.
float fitCards(const Size& card, int perRow, const Size& frame, float most);

// The gap around each card of a fitted row, in points.
constexpr float kCardGap = 10.0f;

}  // namespace engine
