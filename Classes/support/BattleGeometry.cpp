// Elliptical reach and nearness to routes.
#include "Classes/support/BattleGeometry.h"

#include <algorithm>
#include <cmath>

#include "Classes/game/LevelHost.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

namespace {

// Farther than any map, yet nearer than the 1e37 getDistanceToSegment gives
// for a point beside a segment.
constexpr float kBesideTheLane = 2e36f;

}  // namespace

bool checkRadiusByEllipse(const Vec2& a, const Vec2& b, float radius) {
    const float dx = std::fabs(a.x - b.x);
    const float dy = std::fabs(a.y - b.y) * 2;
    return radius >= std::sqrt(dx * dx + dy * dy);
}

bool checkPointNearRoute(const Vec2& point, const TripleRoute& route, float* distance, float limit) {
    float nearest = kBesideTheLane;
    const std::vector<Vec2>& lane = route.main;
    for (std::size_t i = 1; i < lane.size(); ++i)
        nearest = std::min(nearest, getDistanceToSegment(lane[i - 1], lane[i], point));
    if (distance) *distance = nearest;
    return nearest < limit;
}

bool checkPointOnRoute(const Vec2& point, UnitLayer layer, float* distance, float limit) {
    ENGINE_ASSERT(LevelHost::current());
    for (const TripleRoute& route : LevelHost::current()->getRoutes()) {
        if (layer != UnitLayer::any && route.type != layer) continue;
        if (checkPointNearRoute(point, route, distance, limit)) return true;
    }
    return false;
}

TripleRoute findNearestRoute(const std::vector<TripleRoute>& routes, const Vec2& point, float limit) {
    const TripleRoute* nearest = nullptr;
    float best = limit;
    for (const TripleRoute& route : routes) {
        float distance = 0;
        // Strictly nearer than the best so far: the first of equals stays.
        if (checkPointNearRoute(point, route, &distance, best)) {
            best = distance;
            nearest = &route;
        }
    }
    return nearest ? *nearest : TripleRoute{};
}

}  // namespace engine
