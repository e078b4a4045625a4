/*
 * Checks the named colour constants across the three colour types, and the != between a byte
 * colour and a float colour. As the cases show, that comparison takes each float channel times
 * 255, truncated, against the byte.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Colors.h"

using namespace engine;

TEST(Colors, NamedConstantsAgreeAcrossTheThreeTypes) {
    struct Case {
        const char* name;
        Color3B c3;
        Color4B c4;
        Color4F cf;
    };
    const Case cases[] = {
        {"white", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE},
        {"yellow", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW},
        {"green", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN},
        {"blue", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE},
        {"red", Color3B::RED, Color4B::RED, Color4F::RED},
        {"magenta", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA},
        {"black", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color4B(c.c3.r, c.c3.g, c.c3.b, 255), c.c4) << c.name;
        EXPECT_FALSE(c.c4 != c.cf) << c.name << ": the float colour times 255 gives the bytes";
    }
    // Gray is checked on its own because 0.65 * 255 = 165.75 truncates to 165, not the 166 of
    // Color3B::GRAY, so the table's cross-type check would not hold for it.
    EXPECT_EQ(Color3B::ORANGE, Color3B(255, 127, 0));
    EXPECT_EQ(Color4F::ORANGE, Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(Color3B::GRAY, Color3B(166, 166, 166));
    EXPECT_EQ(Color4F::GRAY, Color4F(0.65f, 0.65f, 0.65f, 1));
    // A default Color4B is zero in every channel, alpha included.
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
}

TEST(Colors, Color4BAgainstColor4FTruncates) {
    struct Case {
        Color4B bytes;
        Color4F floats;
        bool differ;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{127, 0, 0, 255}, {0.5f, 0, 0, 1}, false},  // 127.5 truncates to 127
        {{128, 0, 0, 255}, {0.5f, 0, 0, 1}, true},
        {{165, 165, 165, 255}, Color4F::GRAY, false},  // 0.65 * 255 = 165.75
        {{0, 0, 0, 255}, {0, 0, 0, 0.999f}, true},
        {{255, 255, 255, 255}, {2.0f, 1, 1, 1}, true},  // out of range never matches a byte
        {{0, 0, 0, 0}, {nan, 0, 0, 0}, true},
    };
    // A NaN channel matches no byte, so that case counts as different.
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes != c.floats, c.differ) << int(c.bytes.r) << " " << c.floats.r;
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
    EXPECT_FALSE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 4));
}
