// The dots of a path between two flags: 18 points apart along the curve
// from the start, none on either flag, and the curve's point at t.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/scenes/map/MapLayer.h"

namespace engine {
namespace {

TEST(MapPathTest, TheCurveGoesThroughItsEndsAndWeighsItsControlPoints) {
    const Vec2 p0(0.0f, 0.0f), p1(0.0f, 100.0f), p2(100.0f, 100.0f), p3(100.0f, 0.0f);
    EXPECT_EQ(compute_bezier(p0, p1, p2, p3, 0.0f), p0);
    EXPECT_EQ(compute_bezier(p0, p1, p2, p3, 1.0f), p3);
    // The weights at 0.5 are 1/8, 3/8, 3/8, 1/8.
    EXPECT_EQ(compute_bezier(p0, p1, p2, p3, 0.5f), Vec2(50.0f, 75.0f));
    // At 0.25: 0.421875 of p1 and 0.140625 of p2 upwards.
    EXPECT_FLOAT_EQ(compute_bezier(p0, p1, p2, p3, 0.25f).y, 56.25f);
}

TEST(MapPathTest, StraightAndEmptyPaths) {
    struct Case {
        const char* name;
        Vec2 p0, p1, p2, p3;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"straight", {0, 0}, {33, 0}, {66, 0}, {100, 0}, {18, 36, 54, 72, 90}},
        {"zero length", {40, 40}, {40, 40}, {40, 40}, {40, 40}, {}},
        {"shorter than a step", {0, 0}, {5, 0}, {10, 0}, {17, 0}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Vec2> dots = MapLayer::computePathPoints(c.p0, c.p1, c.p2, c.p3);
        ASSERT_EQ(dots.size(), c.xs.size()) << c.name;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x, c.xs[i], 1e-3f) << c.name << " dot " << i;
            EXPECT_NEAR(dots[i].y, 0.0f, 1e-3f) << c.name << " dot " << i;
        }
    }
}

TEST(MapPathTest, OnACurveEachDotIsAStepFromTheLastAndStaysOnTheCurveShortOfItsEnd) {
    struct Case {
        Vec2 p0, p1, p2, p3;
    };
    // The demo map's first path, a tight hook and a vertical S.
    const Case cases[] = {{{600, 516}, {760, 680}, {980, 560}, {1120, 736}},
                          {{0, 0}, {300, 0}, {300, 300}, {0, 120}},
                          {{0, 0}, {80, 100}, {-80, 200}, {0, 300}}};
    for (const Case& c : cases) {
        const std::vector<Vec2> dots = MapLayer::computePathPoints(c.p0, c.p1, c.p2, c.p3);
        ASSERT_GE(dots.size(), 8u);
        Vec2 last = c.p0;
        for (const Vec2& dot : dots) {
            EXPECT_NEAR((dot - last).length(), MapLayer::kDotSpacing, 1e-3f);
            // Near the curve: dots step along chords of the refined curve,
            // whose pieces bend off it by less than its 5-point pieces.
            float nearest = 1e9f;
            for (int i = 0; i <= 2000; ++i)
                nearest =
                    std::min(nearest, (compute_bezier(c.p0, c.p1, c.p2, c.p3, i / 2000.0f) - dot).length());
            EXPECT_LT(nearest, 5.0f) << dot.x << "x" << dot.y;
            last = dot;
        }
        EXPECT_LE((c.p3 - dots.back()).length(), MapLayer::kDotSpacing + 2.0f)
            << "the last dot is near the end";
        EXPECT_GT((c.p3 - dots.back()).length(), 0.0f) << "and not on it";
    }
}

}  // namespace
}  // namespace engine
