/*
 * Tests the battle model's geometry helpers: the elliptical reach check, a point's distance to a
 * route's main lane, the search through the current level's routes by layer, and the pick of the
 * nearest route from a list. RoutesHost makes itself the current level for as long as it lives,
 * which is the only way checkPointOnRoute gets routes to test. laneAt builds horizontal lanes
 * whose distance from the probe point (100, 0) is just their y, so each case's expected distance
 * can be read straight off its lane.
 */
#include "Classes/support/BattleGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/game/LevelHost.h"

using engine::TripleRoute;
using engine::UnitLayer;
using engine::Vec2;

namespace {

// The level in play for as long as it lives: the routes given, nothing else.
class RoutesHost : public engine::LevelHost {
public:
    // Registering in the constructor and clearing in the destructor ties the current level to this
    // object's scope, so no later test sees these routes.
    explicit RoutesHost(std::vector<TripleRoute> routes) : _routes(std::move(routes)) { setCurrent(this); }
    ~RoutesHost() override { setCurrent(nullptr); }
    const std::vector<TripleRoute>& getRoutes() const override { return _routes; }
    // Nothing here removes units; these tests only read routes.
    void removeUnit(engine::Unit*) override {}

private:
    std::vector<TripleRoute> _routes;
};

// A horizontal lane from (0, y) to (200, y), so (100, 0) is `y` away from it.
TripleRoute laneAt(float y, UnitLayer layer = UnitLayer::earth) {
    // Only main is filled; left and right stay empty.
    TripleRoute route;
    route.type = layer;
    route.main = {{0, y}, {200, y}};
    return route;
}

// Radius 100 reaches 100 sideways and 50 up or down. For (60, 40): (60/100)^2 + (40/50)^2 = 0.36 +
// 0.64 = 1, exactly on the edge, and it counts, so the edge is inclusive; 40.1 pushes it past.
TEST(BattleGeometryTest, ReachIsAnEllipseHalfAsTallAsItIsWide) {
    const Vec2 centre(200, 300);
    const struct {
        Vec2 offset;
        bool reached;
    } cases[] = {
        {{100, 0}, true}, {{100.1f, 0}, false}, {{-100, 0}, true}, {{0, 50}, true},      {{0, 50.1f}, false},
        {{0, -50}, true}, {{0, -50.1f}, false}, {{60, 40}, true},  {{60, 40.1f}, false}, {{0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::checkRadiusByEllipse(centre, centre + c.offset, 100), c.reached)
            << "offset " << c.offset.x << ", " << c.offset.y;
}

TEST(BattleGeometryTest, APointIsNearOnlyBesideASegmentOfTheMainLane) {
    TripleRoute route;
    // Two segments meeting at a corner: (0,0) to (100,0), then up to (100,100). The left lane is
    // set only to show it is ignored: (103, 110) lies on it yet gets the far value.
    route.main = {{0, 0}, {100, 0}, {100, 100}};
    route.left = {{103, 110}, {103, 120}};
    const struct {
        const char* what;
        Vec2 point;
        float distance;
    } cases[] = {
        {"beside the first segment", {50, 10}, 10},
        {"beside both: the nearer counts", {90, 8}, 8},
        {"past the end of the lane, off its line", {103, 110}, 2e36f},
        {"past the end of one segment, beside the next", {103, 50}, 3},
        {"before the start, off its line", {-3, -1}, 2e36f},
    };
    // Near means a distance strictly under 20. (90, 8) is 8 from the first segment and 10 from the
    // second, so 8 is kept; (103, 50) projects past the first segment's end but 3 off the second.
    for (const auto& c : cases) {
        float distance = -1;
        EXPECT_EQ(engine::checkPointNearRoute(c.point, route, &distance, 20), c.distance < 20) << c.what;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
    }
    // A distance of exactly 10 against a limit of 10 is not near, and a null distance pointer is
    // accepted.
    EXPECT_FALSE(engine::checkPointNearRoute({50, 10}, route, nullptr, 10)) << "the limit itself is not near";

    TripleRoute single;
    single.main = {{0, 0}};
    float distance = -1;
    // Even an enormous limit finds nothing, and the distance is still set to the same far value as
    // a point beside no segment.
    EXPECT_FALSE(engine::checkPointNearRoute({0, 0}, single, &distance, 1e30f))
        << "a lane of one point has no segment";
    EXPECT_FLOAT_EQ(distance, 2e36f);
}

// From (100, 0) the routes lie 30 (earth), 5 (sky) and 60 (earth) away. Routes are tried in order
// and the search stops at the first within the limit: with limit 100 that is the first route at
// 30, not the sky route at 5.
TEST(BattleGeometryTest, PointOnRouteTestsTheLayersRoutesInOrder) {
    const RoutesHost host(
        {laneAt(30, UnitLayer::earth), laneAt(5, UnitLayer::sky), laneAt(60, UnitLayer::earth)});
    const struct {
        const char* what;
        UnitLayer layer;
        float limit;
        bool near;
        float distance;
    } cases[] = {
        {"any: the first route within the limit", UnitLayer::any, 10, true, 5},
        {"any: the first within, not the nearest", UnitLayer::any, 100, true, 30},
        {"earth: none within, the last earth route's distance", UnitLayer::earth, 10, false, 60},
        {"sky alone", UnitLayer::sky, 10, true, 5},
        {"sea on a level without sea routes: untouched", UnitLayer::sea, 1000, false, -7},
    };
    for (const auto& c : cases) {
        // -7 shows whether the call wrote the distance at all: with no sea routes nothing is tried
        // and it stays -7.
        float distance = -7;
        EXPECT_EQ(engine::checkPointOnRoute({100, 0}, c.layer, &distance, c.limit), c.near) << c.what;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
    }
}

TEST(BattleGeometryDeathTest, PointOnRouteNeedsALevelInPlay) {
    // Every RoutesHost earlier in this file has been destroyed by now, so no level is current.
    ASSERT_EQ(engine::LevelHost::current(), nullptr);
    float distance = 0;
    EXPECT_DEATH(engine::checkPointOnRoute({0, 0}, UnitLayer::any, &distance, 10),
                 "LevelHost::current\\(\\)");
}

// Only the distance to main decides; equal lanes keep the first found.
TEST(BattleGeometryTest, NearestRouteIsTheNearestWithinTheLimitFirstOfEquals) {
    const struct {
        const char* what;
        std::vector<float> distances;
        float limit;
        int expected;  // index into distances, -1 for none
    } cases[] = {
        {"routes at 5, 50 and 40", {5, 50, 40}, 100, 0},
        {"the nearest need not come first", {50, 40, 5}, 100, 2},
        {"of equals the first", {20, 20}, 100, 0},
        {"the limit itself is too far", {5, 50}, 5, -1},
        {"no routes", {}, 100, -1},
    };
    for (const auto& c : cases) {
        std::vector<TripleRoute> routes;
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            // Alternating sky and sea lets the type comparison below tell a wrong pick apart too.
            routes.push_back(laneAt(c.distances[i], i % 2 ? UnitLayer::sea : UnitLayer::sky));
            routes.back().left = {{static_cast<float>(i), 0}};  // tells equal lanes apart
        }
        // The result is a copy; when nothing qualifies it is an empty TripleRoute, checked below
        // lane by lane.
        const TripleRoute found = engine::findNearestRoute(routes, {100, 0}, c.limit);
        if (c.expected < 0) {
            EXPECT_TRUE(found.main.empty() && found.left.empty() && found.right.empty()) << c.what;
            continue;
        }
        const TripleRoute& want = routes[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(found.main, want.main) << c.what;
        EXPECT_EQ(found.left, want.left) << c.what;
        EXPECT_EQ(found.type, want.type) << c.what;
    }
}

}  // namespace
