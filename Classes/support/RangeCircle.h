// The range circle the tower menus show around a tower or a build slot. One
// sprite serves the whole program, so showing it for one tower takes it away
// from another. It is drawn as the same ellipse as the battle model's reach,
// half as high as it is wide, on the map of the level in play.
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// Makes the circle on first use and puts it on the level's map around the
// position, scaled to the radius. Without a level in play it is scaled and
// placed but stays off the map.
void showRangeCircle(const Vec2& position, float radius);
// Takes it off the map; nothing before it was made or without a level in play.
void hideRangeCircle();
// Whether the circle is off the map; asking before it was made stops the
// program.
bool isRangeCircleHidden();

}  // namespace engine
