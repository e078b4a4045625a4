// Where the camera rests when a level's first wave is called, every lane of
// every route, where it comes on the screen, keeps clear of the HUD's
// counters and buttons: a creep that walks in under the lives or the pause
// button is neither seen nor tapped there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/TripleRoute.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

// A creep stands with its feet on its lane and its body above them, its
// health bar over its head: the box it shows in, in map points.
constexpr float kBodyHalfWidth = 20.0f;
constexpr float kBodyHeight = 70.0f;
// How far, in map points, a creep walks in from where it first shows: as
// far as the first build slots by the road, where a player looks for it.
constexpr float kEntryLength = 320.0f;
// Map points between the samples taken along a lane.
constexpr float kSampleStep = 4.0f;

struct RouteStart {
    int levelIndex;
    Size screen;
};

class RouteHudTest : public testsupport::LevelScreen, public testing::WithParamInterface<RouteStart> {};

std::string describe(const Vec2& p) {
    std::ostringstream out;
    out << "(" << std::lround(p.x) << ", " << std::lround(p.y) << ")";
    return out.str();
}

// The first point of the lane's entry, in walking order, where a creep shows
// on the screen over a HUD box, and where on the map it is; empty when there
// is none. The entry is the stretch a creep walks from where it first shows.
std::string firstUnderHud(const std::vector<Vec2>& lane, const Node& map, const std::vector<Rect>& hud,
                          const Size& screen) {
    const Rect visible(0.0f, 0.0f, screen.width, screen.height);
    float walked = -1.0f;
    for (std::size_t i = 1; i < lane.size() && walked <= kEntryLength; ++i) {
        const Vec2 from = lane[i - 1];
        const Vec2 step = lane[i] - from;
        const int samples = std::max(1, static_cast<int>(std::ceil(step.length() / kSampleStep)));
        for (int k = 0; k <= samples && walked <= kEntryLength; ++k) {
            const Vec2 point = from + step * (static_cast<float>(k) / static_cast<float>(samples));
            const Vec2 shown = map.convertToWorldSpace(point);
            const Vec2 corner = map.convertToWorldSpace(point + Vec2(kBodyHalfWidth, kBodyHeight));
            const Vec2 reach = corner - shown;
            const Rect body(2 * shown.x - corner.x, shown.y, 2 * reach.x, reach.y);
            if (walked < 0.0f) {
                if (!body.intersectsRect(visible)) continue;
                walked = 0.0f;
            } else if (k > 0) {
                walked += step.length() / static_cast<float>(samples);
            }
            for (const Rect& box : hud) {
                if (body.intersectsRect(box))
                    return "map point " + describe(point) + " shows at " + describe(shown) +
                           " by the box from " + describe(box.origin) + " to " +
                           describe(Vec2(box.getMaxX(), box.getMaxY()));
            }
        }
    }
    return "";
}

TEST_P(RouteHudTest, CreepsWalkInClearOfTheHud) {
    startLevelIndex = GetParam().levelIndex;
    const Size screen = GetParam().screen;
    GLViewImpl::setDefaultFrameSize(static_cast<int>(screen.width), static_cast<int>(screen.height));
    std::vector<std::string> faults;
    ASSERT_TRUE(
        play(kAfterFlight + 1, {{kAfterFlight, [&] {
                                     const std::vector<Rect> hud = game().getHudBoxes();
                                     ASSERT_FALSE(hud.empty());
                                     const auto& routes = game().getGameBoard().getRoutes();
                                     ASSERT_FALSE(routes.empty());
                                     const Node& map = *game().getMainLayer();
                                     for (std::size_t r = 0; r < routes.size(); ++r) {
                                         const TripleRoute& route = routes[r];
                                         for (const auto& [name, lane] :
                                              {std::pair{"main", &route.main}, std::pair{"left", &route.left},
                                               std::pair{"right", &route.right}}) {
                                             const std::string fault = firstUnderHud(*lane, map, hud, screen);
                                             if (!fault.empty())
                                                 faults.push_back("route " + std::to_string(r) + " " + name +
                                                                  ": " + fault);
                                         }
                                     }
                                 }}}));
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(LevelsAndShapes, RouteHudTest,
                         testing::Values(RouteStart{0, Size(1136, 640)}, RouteStart{1, Size(1136, 640)},
                                         RouteStart{2, Size(1136, 640)}, RouteStart{0, Size(1024, 768)},
                                         RouteStart{1, Size(1024, 768)}, RouteStart{2, Size(1024, 768)}),
                         [](const testing::TestParamInfo<RouteStart>& info) {
                             return "Level" + std::to_string(info.param.levelIndex + 1) + "At" +
                                    std::to_string(static_cast<int>(info.param.screen.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.screen.height));
                         });

}  // namespace
}  // namespace engine
