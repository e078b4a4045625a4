/*
 * Tests the route follower: how it steps along a polyline at a set speed, the positions it
 * reports, the facing it picks from a list of allowed angles within a threshold, and how it reads
 * those settings from XML. The fixture records every position passed to the change callback and
 * counts finish callbacks, so a test drives update frame by frame and then compares the whole
 * walk. Direction cases start from a sentinel direction, so a heading that no window holds shows
 * up as the sentinel left in place.
 */
#include "Classes/game/unit/Mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "qk/Common.h"

using engine::Mover;
using engine::Vec2;

namespace {

// A direction that no list here contains. It is set before computeDirection so that a result
// leaving the direction alone is visible.
constexpr unsigned kUnchanged = 999;

// Points come from repeated float steps, so each coordinate is compared within 1e-4 rather than
// exactly.
void expectPath(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "step " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "step " << i;
    }
}

// A mover on the four sprite directions with everything it reports recorded.
class MoverTest : public testing::Test {
protected:
    void SetUp() override {
        // The four sprite directions, each holding headings less than 45 degrees from it.
        mover.setAllowAngles({0, 90, 180, 270});
        mover.setThreshold(45);
        mover.setOnChangePosition([this](const Vec2& position, const Vec2& second) {
            reported.push_back(position);
            EXPECT_EQ(second, Vec2()) << "the second vector is always zero";
        });
        mover.setOnFinish([this] { ++finished; });
    }

    Mover mover;
    std::vector<Vec2> reported;
    int finished = 0;
};

TEST_F(MoverTest, WalksAcrossAtFullSpeedAndUpAtHalfSpeed) {
    mover.setVelocity(100);
    mover.setRoute({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(mover.getRoute().size(), 3u) << "the first point stays until the next step drops it";
    reported.clear();

    std::vector<Vec2> expected;
    std::vector<unsigned> expectedDirections;
    // At 100 per second and 0.1 s frames, the horizontal stretch takes ten steps of 10 to (100,
    // 0). The vertical stretch is walked at half speed, twenty steps of 5, facing 270.
    for (int i = 1; i <= 10; ++i) {
        expected.push_back({10.0f * i, 0});
        expectedDirections.push_back(0);
    }
    for (int i = 1; i <= 20; ++i) {
        expected.push_back({100, 5.0f * i});
        expectedDirections.push_back(270);
    }
    std::vector<unsigned> directions;
    int frames = 0;
    while (finished == 0 && frames < 100) {
        mover.update(0.1f);
        directions.push_back(mover.getDirection());
        ++frames;
    }
    EXPECT_EQ(frames, 30) << "the end comes in the frame the last point is within one step";
    expectPath(reported, expected);
    EXPECT_EQ(directions, expectedDirections);
    EXPECT_TRUE(mover.getRoute().empty());

    mover.update(0.1f);
    EXPECT_EQ(reported.size(), expected.size()) << "a finished route stands still and reports nothing";
    EXPECT_EQ(finished, 1);
}

TEST_F(MoverTest, TheLastStepMayCarryPastTheEnd) {
    mover.setVelocity(100);
    mover.setRoute({{0, 0}, {25, 0}});
    reported.clear();
    for (int frame = 0; frame < 3; ++frame)
        mover.update(0.1f);
    expectPath(reported, {{10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(finished, 1) << "within 5 of the end at the third step: dropped, and the step still taken";
}

TEST_F(MoverTest, SpeedZeroNeverArrivesAndTurnsToTheWindowOfZero) {
    mover.setAllowAngles({90, 0, 180, 270});
    mover.setRoute({{0, 0}, {0, 50}});
    // setVelocity is never called, so the step is zero, as the unmoved position shows.
    mover.setDirection(180);
    for (int frame = 0; frame < 3; ++frame)
        mover.update(0.1f);
    EXPECT_EQ(mover.getRoute().size(), 2u) << "not even the point it stands on is dropped";
    EXPECT_EQ(mover.getPosition(), Vec2(0, 0));
    EXPECT_EQ(mover.getDirection(), 0u) << "a zero move faces 0 degrees, and 90's window does not hold it";
    EXPECT_EQ(finished, 0);
}

TEST_F(MoverTest, AnEmptyRouteEndsAtOnce) {
    mover.setVelocity(100);
    // An empty route finishes inside setRoute itself, before any update.
    mover.setRoute({});
    EXPECT_EQ(finished, 1);
    mover.update(0.1f);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(MoverTest, StartingARouteJumpsToItsFirstPointFacingTheJump) {
    mover.setPosition({0, 0});
    reported.clear();
    // setRoute moves to the first point at once, reports it, and faces along the jump from the old
    // position.
    mover.setRoute({{0, 100}, {100, 100}});
    expectPath(reported, {{0, 100}});
    EXPECT_EQ(mover.getDirection(), 270u) << "the jump up decides, not the first stretch to the right";

    mover.setRoute({{0, 100}, {0, 0}});
    EXPECT_EQ(mover.getDirection(), 0u) << "a jump of zero length faces 0, not the first stretch down";

    mover.setRoute({{50, 100}});
    EXPECT_EQ(mover.getDirection(), 0u) << "a single point: to the right, then the jump to the right";
}

struct DirectionCase {
    const char* name;
    std::vector<unsigned> angles;
    unsigned threshold;
    Vec2 heading;
    unsigned expected;
};

class MoverDirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(MoverDirectionTest, PicksTheFirstAllowedAngleWhoseWindowHolds) {
    const DirectionCase& c = GetParam();
    Mover mover;
    mover.setAllowAngles(c.angles);
    mover.setThreshold(c.threshold);
    mover.setDirection(kUnchanged);
    mover.computeDirection(c.heading);
    EXPECT_EQ(mover.getDirection(), c.expected) << "heading at " << getAngle(c.heading) << " degrees";
}

// A heading of d degrees clockwise from +x.
Vec2 heading(float degrees) {
    // Negating the sine makes the angle run clockwise in these vectors, so heading(350) lies 10
    // degrees from +x on the side opposite heading(10).
    const float radians = degrees * 3.14159265f / 180.0f;
    return {std::cos(radians), -std::sin(radians)};
}

const std::vector<unsigned> kFour = {0, 90, 180, 270};

// A window holds only headings strictly nearer than the threshold, so a heading exactly 45 degrees
// from two angles matches neither. The window around 0 wraps past 360, but the one around 350 does
// not reach 5. The first listed angle whose window holds wins, not the nearest one.
INSTANTIATE_TEST_SUITE_P(
    Headings, MoverDirectionTest,
    testing::Values(DirectionCase{"StraightUpIs270", kFour, 45, {0, 1}, 270},
                    DirectionCase{"At350TheWindowOfZeroWrapsRound", kFour, 45, heading(350), 0},
                    DirectionCase{"Exactly45MatchesNone", kFour, 45, {1, -1}, kUnchanged},
                    DirectionCase{"Exactly315MatchesNone", kFour, 45, {1, 1}, kUnchanged},
                    DirectionCase{"LeftIs180", kFour, 45, {-1, 0}, 180},
                    DirectionCase{"DownMatchesNeitherSide", {0, 180}, 90, {0, -1}, kUnchanged},
                    DirectionCase{"UpMatchesNeitherSide", {0, 180}, 90, {0, 1}, kUnchanged},
                    DirectionCase{"AWindowPast360DoesNotWrap", {350}, 20, heading(5), kUnchanged},
                    DirectionCase{"InsideAWindowBelow360", {350}, 20, heading(340), 350},
                    DirectionCase{"FileOrderWinsOverNearness", {90, 0}, 180, heading(10), 90},
                    DirectionCase{"AZeroHeadingIsAngleZero", kFour, 45, {0, 0}, 0},
                    DirectionCase{"NoAnglesKeepTheDirection", {}, 45, {1, 0}, kUnchanged},
                    DirectionCase{"AHugeThresholdHoldsEverything", {90}, 4000000000u, {0, 1}, 90}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

struct LoadCase {
    const char* name;
    const char* xml;
    std::vector<unsigned> angles;
    unsigned threshold;
    bool logged;
};

class MoverLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(MoverLoadTest, ReadsTheMoverElement) {
    const LoadCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.xml));
    Mover mover;
    testing::internal::CaptureStdout();
    // Output is captured to see whether a line starting "Mover: " was printed for the case.
    mover.load(document.child("mover"));
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mover.getAllowAngles(), c.angles);
    EXPECT_EQ(mover.getThreshold(), c.threshold);
    EXPECT_EQ(logged.find("Mover: ") != std::string::npos, c.logged) << logged;
}

// Angles are read as a comma list, with spaces allowed. An angle outside a turn is wrapped and
// logged, so -90 becomes 270 and 360 becomes 0. The threshold comes from the element named
// thresold: 45.9 is cut to 45, a negative or nan value gives 0, 1e30 gives 360, and each of these
// is logged.
INSTANTIATE_TEST_SUITE_P(
    Files, MoverLoadTest,
    testing::Values(
        LoadCase{
            "AnglesAndThreshold",
            R"(<mover><params><allowangles value="0,90, 180,270"/><thresold value="45.9"/></params></mover>)",
            {0, 90, 180, 270},
            45,
            false},
        LoadCase{"NothingGiven", "<mover/>", {}, 0, false},
        LoadCase{"AnglesOutsideATurnAreWrapped",
                 R"(<mover><params><allowangles value="-90,360,4000000000"/></params></mover>)",
                 {270, 0, 127},
                 0,
                 true},
        LoadCase{"EmptyAngles", R"(<mover><params><allowangles value=""/></params></mover>)", {}, 0, false},
        LoadCase{
            "NegativeThreshold", R"(<mover><params><thresold value="-5"/></params></mover>)", {}, 0, true},
        LoadCase{"ThresholdBeyondAnUnsigned",
                 R"(<mover><params><thresold value="1e30"/></params></mover>)",
                 {},
                 360,
                 true},
        LoadCase{"NotANumberThreshold",
                 R"(<mover><params><thresold value="nan"/></params></mover>)",
                 {},
                 0,
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(MoverRandomAngleTest, DrawsAmongTheAllowedAnglesOrAnswersZero) {
    Mover mover;
    // With no allowed angles, the draw answers 0.
    EXPECT_EQ(mover.getRandomAngle(), 0.0f);
    mover.setAllowAngles({45, 135, 225});
    // The fixed seed makes the run repeatable. 200 draws must turn up all three angles and nothing
    // else.
    std::srand(7);
    std::set<float> drawn;
    for (int i = 0; i < 200; ++i)
        drawn.insert(mover.getRandomAngle());
    EXPECT_EQ(drawn, (std::set<float>{45, 135, 225}));
}

}  // namespace
