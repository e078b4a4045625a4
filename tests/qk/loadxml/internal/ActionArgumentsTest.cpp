// The action language's arguments: frame groups to frame names, and random
// ranges from the seeded generator.
#include "qk/loadxml/internal/ActionArguments.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace engine::xmlLoader::internal;

namespace {

// Joins with single spaces and no leading space, matching the layout of the expected strings.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// Within a range, each index is zero-padded to the written width of its wider bound. For example,
// 1:12 gives 01..12, -1:1 gives -1, 00, 01, and 1:2 is unpadded. Ranges may run downward. The
// index goes before the last dot, so a.b_.png gives a.b_1.png. A folder prefixes every name, and
// the brackets are optional.
TEST(FrameGroups, NameFramesInOrderBehindTheirFolder) {
    const struct {
        const char* group;
        const char* names;
    } cases[] = {
        {"[indexes:run_.png,1:12]",
         "run_01.png run_02.png run_03.png run_04.png run_05.png run_06.png run_07.png run_08.png run_09.png "
         "run_10.png run_11.png run_12.png"},
        {"[indexes:run_.png,3,1]", "run_3.png run_1.png"},
        {"[indexes:run_.png,5:3]", "run_5.png run_4.png run_3.png"},
        {"[indexes:run_.png,4:4,2]", "run_4.png run_2.png"},
        {"[indexes:boom_.png,09:10]", "boom_09.png boom_10.png"},
        {"[indexes:a.b_.png,1]", "a.b_1.png"},
        {"[indexes:run_.png,-1:1]", "run_-1.png run_00.png run_01.png"},
        {"[folder:units/,indexes:run_.png,1:2]", "units/run_1.png units/run_2.png"},
        {"[folder:fx/,frames:a.png,b.png]", "fx/a.png fx/b.png"},
        {"[frames:a.png]", "a.png"},
        {"frames:a.png,b.png", "a.png b.png"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        EXPECT_TRUE(frameNames(c.group, names)) << c.group;
        EXPECT_EQ(joined(names), c.names) << c.group;
    }
}

// A pattern with no dot, or a request for too many frames in total across all ranges, returns
// false and leaves the list empty.
TEST(FrameGroups, APatternWithoutADotOrTooManyFramesIsOutsideTheNotation) {
    for (const char* group : {"[indexes:run_,1:3]", "[indexes:run_.png,1:5000]",
                              "[indexes:a.png,1:4000,1:100]", "[indexes:a.png,-2147483648:2147483647]"}) {
        std::vector<std::string> names;
        EXPECT_FALSE(frameNames(group, names)) << group;
        EXPECT_TRUE(names.empty()) << group;
    }
}

// A group must hold "frames:" or "indexes:". An "indexes:" list needs at least a pattern and one
// index.
TEST(FrameGroupsDeathTest, AGroupWithoutFramesOrIndexesStops) {
    std::vector<std::string> names;
    EXPECT_DEATH(frameNames("[run_01.png,run_02.png]", names),
                 "0, function frameNames, file .*qk/loadxml/internal/ActionArguments.cpp");
    EXPECT_DEATH(frameNames("[folder:units/]", names), "0, function frameNames");
    EXPECT_DEATH(frameNames("[indexes:run_.png]", names),
                 "list.size\\(\\) >= 2, function frameNames, file .*ActionArguments.cpp");
}

// As a float, 2^31 - 64 lies halfway between 2^31 - 128 and 2^31 and rounds to even, which is
// 2^31. So the top 64 draws give exactly 1. 2^31 - 65 rounds down, so 255 times its fraction
// truncates to 254.
TEST(Ranges, TheFractionReachesOneOnlyForTheLargestDraws) {
    EXPECT_EQ(drawFraction(0), 0.0f);
    EXPECT_EQ(drawFraction(0x7fffffffu), 1.0f);
    EXPECT_EQ(drawFraction(0x80000000u - 64), 1.0f) << "the 64th largest draw rounds up to 2^31";
    EXPECT_LT(drawFraction(0x80000000u - 65), 1.0f);
    EXPECT_EQ(static_cast<int>(255.0f * drawFraction(0x80000000u - 65)), 254)
        << "0..255 gives 255 only at u = 1";
}

// Reseeding with 7 must repeat the same sequence. The loop repeats the same interleaving of draws,
// so each float lines up with its first value.
TEST(Ranges, DrawWithinTheBoundsAndRepeatFromASeed) {
    seedDraws(7);
    std::vector<float> first;
    std::set<int> opacities;
    for (int i = 0; i < 200; ++i) {
        const float duration = readFloat("0.5..1.5");
        EXPECT_GE(duration, 0.5f);
        EXPECT_LE(duration, 1.5f);
        first.push_back(duration);
        const int opacity = readInt("0..255");
        EXPECT_GE(opacity, 0);
        EXPECT_LE(opacity, 255);
        opacities.insert(opacity);
        // The bounds 1.9 and 4.9 are truncated to 1 and 4 before drawing.
        const int truncatedBounds = readInt("1.9..4.9");
        EXPECT_GE(truncatedBounds, 1) << "the bounds truncate toward zero before the draw";
        EXPECT_LE(truncatedBounds, 4);
    }
    EXPECT_GT(opacities.size(), 100u) << "each draw is new";

    seedDraws(7);
    for (float expected : first) {
        EXPECT_EQ(readFloat("0.5..1.5"), expected);
        readInt("0..255");
        readInt("1.9..4.9");
    }
}

// A value without ".." is read as a plain number, truncated for ints. An empty bound reads as 0.
TEST(Ranges, PlainNumbersAndDegenerateRanges) {
    EXPECT_EQ(readFloat("2.5"), 2.5f);
    EXPECT_EQ(readInt("7"), 7);
    EXPECT_EQ(readInt("7.9"), 7);
    EXPECT_EQ(readFloat("3..3"), 3.0f);
    EXPECT_EQ(readFloat("..0"), 0.0f) << "an empty bound reads as 0";
    EXPECT_EQ(readInt("-3.7..-3.2"), -3);
    // Both bounds saturate to INT_MAX, so the draw returns it. A NaN bound reads as 0.
    EXPECT_EQ(readInt("1e30..1e30"), 2147483647) << "bounds beyond int saturate instead of overflowing";
    EXPECT_EQ(readInt("nan..0"), 0);
}

// Bounds in the wrong order assert l <= r. NaN fails that comparison too. "-inf..inf" passes it,
// but the drawn value then fails the range check.
TEST(RangesDeathTest, ALowerBoundAboveTheUpperStops) {
    EXPECT_DEATH(readFloat("2..1"), "l <= r, function readFloat");
    EXPECT_DEATH(readInt("255..0"), "l <= r, function readInt");
    EXPECT_DEATH(readFloat("nan..1"), "l <= r, function readFloat");
    EXPECT_DEATH(readFloat("-inf..inf"), "v >= l && v <= r, function readFloat");
}

}  // namespace
