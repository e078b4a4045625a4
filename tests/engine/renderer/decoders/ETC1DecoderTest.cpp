#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/renderer/decoders/ETC1Decoder.h"

using namespace engine::decoders;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Grey pixel value at (x, y) of an RGB888 image, checking the three channels agree.
int grey(const Bytes& image, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    EXPECT_EQ(image[i], image[i + 1]);
    EXPECT_EQ(image[i], image[i + 2]);
    return image[i];
}

// Individual mode, no flip, grey bases 8 (136) left and 4 (68) right,
// table 0 (2, 8). Pixel (0,0) index 01 (+8), (1,0) 10 (-2), (0,1) 11 (-8), others 00 (+2).
const Bytes kIndividual = {0x84, 0x84, 0x84, 0x00, 0x00, 0b0001'0010, 0x00, 0b0000'0011};

}  // namespace

TEST(ETC1DecoderTest, ModesModifiersAndSubBlocks) {
    Bytes out(16 * 3);
    ASSERT_EQ(decodeETC1Image(kIndividual.data(), out.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(grey(out, 4, 0, 0), 144) << "large step up";
    EXPECT_EQ(grey(out, 4, 1, 0), 134) << "small step down";
    EXPECT_EQ(grey(out, 4, 0, 1), 128) << "large step down";
    EXPECT_EQ(grey(out, 4, 1, 1), 138);
    EXPECT_EQ(grey(out, 4, 2, 0), 70) << "right half uses the second base";

    // Differential mode, flipped: base 16 (132) on top, 16 + 3 = 19 (156) below.
    const Bytes differential = {0x83, 0x83, 0x83, 0x03, 0, 0, 0, 0};
    ASSERT_EQ(decodeETC1Image(differential.data(), out.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(grey(out, 4, 3, 1), 134);
    EXPECT_EQ(grey(out, 4, 3, 2), 158);

    // Results are clamped: base 15 (255) + 183 and base 0 - 47, table 7.
    const Bytes clamped = {0xF0, 0xF0, 0xF0, 0xFC, 0x01, 0x00, 0x00, 0x01};
    ASSERT_EQ(decodeETC1Image(clamped.data(), out.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(grey(out, 4, 0, 0), 255);
    EXPECT_EQ(grey(out, 4, 2, 0), 0);
}

TEST(ETC1DecoderTest, ImageOfFiveByFiveWritesOnlyItsPixels) {
    // Four blocks (8 x 8 padded), each one flat grey: 17 k + 2 for block k.
    Bytes blocks;
    for (int k = 1; k <= 4; ++k) {
        const std::uint8_t base = static_cast<std::uint8_t>(k << 4 | k);
        blocks.insert(blocks.end(), {base, base, base, 0, 0, 0, 0, 0});
    }
    // Exactly 5 x 5 pixels: ASan reports any write past them.
    Bytes out(5 * 5 * 3);
    ASSERT_EQ(decodeETC1Image(blocks.data(), out.data(), 5, 5, 3, 15), 0);
    EXPECT_EQ(grey(out, 5, 3, 3), 19);
    EXPECT_EQ(grey(out, 5, 4, 0), 36);
    EXPECT_EQ(grey(out, 5, 0, 4), 53);
    EXPECT_EQ(grey(out, 5, 4, 4), 70);
}

TEST(ETC1DecoderTest, PixelSizes) {
    Bytes out(16 * 2);
    ASSERT_EQ(decodeETC1Image(kIndividual.data(), out.data(), 4, 4, 2, 8), 0);
    // Grey 144 as 5:6:5, low byte first.
    EXPECT_EQ(out[0], 0x92);
    EXPECT_EQ(out[1], 0x94);

    Bytes untouched(16 * 4, 7);
    EXPECT_EQ(decodeETC1Image(kIndividual.data(), untouched.data(), 4, 4, 4, 16), -1);
    EXPECT_EQ(untouched, Bytes(16 * 4, 7));
}
