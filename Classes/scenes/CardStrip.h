// The sideways strip of cards the item shop and the laboratory share.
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

}  // namespace engine
