// Reach and route tests on the battle map. The map is seen from an angle, so
// every reach is an ellipse half as tall as it is wide; a point is near a
// route when it lies beside one of the segments of the route's main lane.
#pragma once

#include <vector>

#include "Classes/game/TripleRoute.h"
#include "Classes/game/UnitTypes.h"
#include "engine/math/Vec2.h"

namespace engine {

// True when b lies within the ellipse round a whose horizontal half-axis is
// `radius` and vertical half-axis radius / 2, edge included.
bool checkRadiusByEllipse(const Vec2& a, const Vec2& b, float radius);

// The distance from `point` to the route's main lane: the nearest segment
// whose perpendicular foot from the point falls on it. A point beside every
// segment, or a lane of fewer than two points, is 2e36 away. The distance is
// written to `distance` when given; true when it is below `limit`.
bool checkPointNearRoute(const Vec2& point, const TripleRoute& route, float* distance, float limit);

// Tests the routes of the level in play, in order: those of `layer`, or all
// of them for `UnitLayer::any`. True at the first route within `limit`, with
// its distance in `distance`; otherwise false, with the distance of the last
// route tested (untouched when none was). There must be a level in play.
bool checkPointOnRoute(const Vec2& point, UnitLayer layer, float* distance, float limit);

// A copy of the route, of any layer, whose main lane is nearest to `point`
// among those nearer than `limit`; the first of equally near ones. With none,
// a route with three empty lanes.
TripleRoute findNearestRoute(const std::vector<TripleRoute>& routes, const Vec2& point, float limit);

}  // namespace engine
