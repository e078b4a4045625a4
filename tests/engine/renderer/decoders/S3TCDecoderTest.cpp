/*
 * Checks the S3TC decoder for DXT1, DXT3 and DXT5 using blocks built by hand. Each colour block
 * holds two little-endian RGB565 endpoints and a 32-bit index word, and DXT3 and DXT5 put an
 * 8-byte alpha block in front of it. The helpers build those bytes and read one RGBA pixel back
 * from a decoded image. The tests cover the palette of each variant, both alpha encodings, and the
 * clipping of edge blocks for sizes that are not multiples of 4.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/decoders/S3TCDecoder.h"

using namespace engine::decoders;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;

namespace {

void putLE16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLE32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Gives 8 bytes: c0, then c1, then the 2-bit indices with pixel 0 in the lowest bits.
Bytes colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    Bytes block;
    putLE16(block, c0);
    putLE16(block, c1);
    putLE32(block, indices);
    return block;
}

// Decoded output is 4 bytes per pixel in RGBA order, with rows width pixels apart.
Rgba pixel(const Bytes& image, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

// Pixel i of a block takes palette entry i % 4: indices 0, 1, 2, 3, 0, 1, ...
constexpr std::uint32_t kEachIndex = 0xE4E4E4E4;

}  // namespace

TEST(S3TCDecoderTest, PalettesOfTheColourBlock) {
    struct Case {
        const char* what;
        S3TCVariant variant;
        std::uint16_t c0, c1;
        std::array<Rgba, 4> palette;
    };
    const Case cases[] = {
        {"DXT1 with c0 = c1 has three colours and transparent black",
         S3TCVariant::DXT1,
         0xF800,
         0xF800,
         {{{248, 0, 0, 255}, {248, 0, 0, 255}, {248, 0, 0, 255}, {0, 0, 0, 0}}}},
        {"DXT1 with c0 < c1 averages the endpoints",
         S3TCVariant::DXT1,
         0x0000,
         0x07E0,
         {{{0, 0, 0, 255}, {0, 255, 0, 255}, {0, 127, 0, 255}, {0, 0, 0, 0}}}},
        {"DXT1 with c0 > c1 interpolates thirds by x21/64",
         S3TCVariant::DXT1,
         0xFFFF,
         0x0000,
         {{{248, 255, 248, 255}, {0, 0, 0, 255}, {162, 167, 162, 255}, {81, 83, 81, 255}}}},
        {"DXT5 colour blocks always have four colours",
         S3TCVariant::DXT5,
         0x001F,
         0x001F,
         {{{0, 0, 248, 255}, {0, 0, 248, 255}, {0, 0, 244, 255}, {0, 0, 244, 255}}}},
    };
    for (const Case& c : cases) {
        Bytes blocks;
        // DXT5 needs its alpha block first. With a0 = a1 = 255 and all-zero indices every pixel is
        // opaque, which matches the 255 alpha in the expected palettes.
        if (c.variant != S3TCVariant::DXT1) blocks = {255, 255, 0, 0, 0, 0, 0, 0};  // alpha a0 everywhere
        // kEachIndex gives 0xE4 = 11 10 01 00 per row, read lowest first, so top-row pixels 0 to 3
        // show palette entries 0 to 3.
        const Bytes colour = colourBlock(c.c0, c.c1, kEachIndex);
        blocks.insert(blocks.end(), colour.begin(), colour.end());
        Bytes out(4 * 4 * 4);
        decodeS3TC(blocks.data(), out.data(), 4, 4, c.variant);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel(out, 4, i, 0), c.palette[i]) << c.what << ", index " << i;
    }
}

TEST(S3TCDecoderTest, AlphaBlocks) {
    // DXT3: one nibble per pixel, lowest first.
    Bytes dxt3 = {0x8F, 0, 0, 0, 0, 0, 0, 0};
    // White endpoints with every index 0 keep the colour fixed, so only alpha changes from pixel
    // to pixel.
    const Bytes colour = colourBlock(0xFFFF, 0xFFFF, 0);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    // Holds 64 bytes, one 4 x 4 block of RGBA.
    Bytes out(64);
    decodeS3TC(dxt3.data(), out.data(), 4, 4, S3TCVariant::DXT3);
    EXPECT_EQ(out[3], 255) << "nibble 0xF";
    // 0x8F puts nibble F in pixel 0 and nibble 8 in pixel 1. Nibbles scale by 17, so 8 gives 136
    // and F gives 255.
    EXPECT_EQ(out[7], 136) << "nibble 0x8";
    EXPECT_EQ(out[11], 0);

    // DXT5: a0 = 255, a1 = 0 and every index 7 gives (a0 + 6 a1) / 7.
    Bytes dxt5 = {255, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());
    // With every one of the 48 index bits set, each pixel uses index 7: (255 + 6 x 0) / 7 = 36.4,
    // truncated to 36.
    decodeS3TC(dxt5.data(), out.data(), 4, 4, S3TCVariant::DXT5);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i * 4 + 3], 36) << "pixel " << i;

    // a0 <= a1 switches to five steps plus 0 and 255: indices 6 and 7.
    Bytes fiveStep = {10, 20, 0b11'110'000, 0b1, 0, 0, 0, 0};
    fiveStep.insert(fiveStep.end(), colour.begin(), colour.end());
    // Byte 0b11110000 gives pixel 0 index 000 (a0 = 10) and pixel 1 index 110 = 6. Its top two
    // bits, plus bit 0 of the next byte, give pixel 2 index 111 = 7. In five-step mode those
    // indices map to 0 and 255.
    decodeS3TC(fiveStep.data(), out.data(), 4, 4, S3TCVariant::DXT5);
    EXPECT_EQ(out[3], 10);
    EXPECT_EQ(out[7], 0) << "index 6";
    EXPECT_EQ(out[11], 255) << "index 7";
}

TEST(S3TCDecoderTest, PartialEdgeBlocksAreClippedAtTheTrueStride) {
    // Two blocks across, one down, for 5 x 3 pixels: the second block gives
    // only its first column, and nothing is written past 5 x 3 (ASan checks).
    Bytes blocks = colourBlock(0xF800, 0xF800, 0);
    // The second block is solid blue; with zero indices both blocks use their c0.
    const Bytes second = colourBlock(0x001F, 0x001F, 0);
    blocks.insert(blocks.end(), second.begin(), second.end());
    Bytes out(5 * 3 * 4);
    // Width 5 takes two blocks across and output rows are 5 pixels apart, so only column 0 of the
    // second block is written, at x = 4.
    decodeS3TC(blocks.data(), out.data(), 5, 3, S3TCVariant::DXT1);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(pixel(out, 5, 3, y), (Rgba{248, 0, 0, 255})) << "row " << y;
        EXPECT_EQ(pixel(out, 5, 4, y), (Rgba{0, 0, 248, 255})) << "row " << y;
    }

    // 2 x 2 and 1 x 1 levels come out whole.
    for (int size : {2, 1}) {
        Bytes small(static_cast<std::size_t>(size) * size * 4);
        // Reuses the red first block; only its top-left size x size corner lands in the smaller
        // buffer.
        decodeS3TC(blocks.data(), small.data(), size, size, S3TCVariant::DXT1);
        EXPECT_EQ(pixel(small, size, size - 1, size - 1), (Rgba{248, 0, 0, 255})) << size << " x " << size;
    }
}
