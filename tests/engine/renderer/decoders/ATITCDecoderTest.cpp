/*
 * Checks the ATITC block decoder on hand-built 4 x 4 blocks: the four-colour palette in both
 * modes, explicit and interpolated alpha, and a level smaller than one block. colourBlock packs
 * two 16-bit endpoints and 32 index bits low byte first into the 8-byte colour block. Each test
 * decodes into a buffer of 4 bytes per pixel and reads it back through pixel().
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/renderer/decoders/ATITCDecoder.h"

using namespace engine::decoders;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;

namespace {

// Each value is written low byte first: c0, then c1, then the four index bytes, 8 bytes in all.
Bytes colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    return {static_cast<std::uint8_t>(c0),
            static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),
            static_cast<std::uint8_t>(c1 >> 8),
            static_cast<std::uint8_t>(indices),
            static_cast<std::uint8_t>(indices >> 8),
            static_cast<std::uint8_t>(indices >> 16),
            static_cast<std::uint8_t>(indices >> 24)};
}

// The byte offset is (y * width + x) * 4; for example, (1, 0) in a 4-wide image starts at byte 4.
Rgba pixel(const Bytes& image, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

// Each byte gives the four pixels of a row indices 0, 1, 2 and 3 in turn, two bits apiece, so
// pixel i of row 0 shows palette entry i.
constexpr std::uint32_t kEachIndex = 0xE4E4E4E4;

}  // namespace

TEST(ATITCDecoderTest, PalettesOfBothModes) {
    struct Case {
        const char* what;
        std::uint16_t c0, c1;
        std::array<Rgba, 4> palette;
    };
    // In flag mode, bit 15 of c0 is the flag, not colour. 0x8000 read as 5:6:5 has a red field of
    // 16, which expands to 128, so e0 - e1/4 is 248 - 32 = 216. In the third case e0's red is 8
    // and e1's is 248, and 8 - 62 is held at 0.
    const Case cases[] = {
        // Endpoint 0 is 5:5:5 (red at bit 10), endpoint 1 is 5:6:5.
        {"interpolating mode runs e0, 2/3, 1/3, e1",
         0x7C00,
         0x001F,
         {{{248, 0, 0, 255}, {162, 0, 81, 255}, {81, 0, 162, 255}, {0, 0, 248, 255}}}},
        {"the mode flag gives black, e0 - e1/4, e0, e1",
         0x8000 | 0x7C00,
         0x8000,
         {{{0, 0, 0, 0}, {216, 0, 0, 255}, {248, 0, 0, 255}, {128, 0, 0, 255}}}},
        {"e0 - e1/4 stops at zero",
         0x8000 | 0x0400,
         0xF800,
         {{{0, 0, 0, 0}, {0, 0, 0, 255}, {8, 0, 0, 255}, {248, 0, 0, 255}}}},
    };
    // Each case decodes one block with the RGB variant into 16 pixels x 4 bytes = 64, and checks
    // only row 0.
    for (const Case& c : cases) {
        const Bytes block = colourBlock(c.c0, c.c1, kEachIndex);
        Bytes out(64);
        decodeATITC(block.data(), out.data(), 4, 4, ATITCVariant::RGB);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel(out, 4, i, 0), c.palette[i]) << c.what << ", index " << i;
    }
}

TEST(ATITCDecoderTest, AlphaVariantsAndEdges) {
    const Bytes colour = colourBlock(0x7FFF, 0xFFFF, 0);
    // The 8-byte alpha block comes before the colour block. 0x8F gives pixel 0 the low nibble F,
    // or 255, and pixel 1 the nibble 8, or 136: the nibble times 17.
    Bytes explicitAlpha = {0x8F, 0, 0, 0, 0, 0, 0, 0};
    explicitAlpha.insert(explicitAlpha.end(), colour.begin(), colour.end());
    Bytes out(64);
    decodeATITC(explicitAlpha.data(), out.data(), 4, 4, ATITCVariant::ExplicitAlpha);
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[7], 136);

    // a0 = 255 and a1 = 0, with every index bit set; the expected 36 is 255 / 7 rounded down.
    Bytes interpolated = {255, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    interpolated.insert(interpolated.end(), colour.begin(), colour.end());
    decodeATITC(interpolated.data(), out.data(), 4, 4, ATITCVariant::InterpolatedAlpha);
    // Byte 63 is the alpha of the last pixel, (3, 3).
    EXPECT_EQ(out[63], 36);

    // A 3 x 1 level: one block, clipped, in a buffer of exactly 3 pixels.
    Bytes small(3 * 4);
    // The colour block alone serves the RGB variant; the output is 3 pixels, 12 bytes, so writes
    // past pixel 2 would overrun it.
    decodeATITC(colour.data(), small.data(), 3, 1, ATITCVariant::RGB);
    EXPECT_EQ(pixel(small, 3, 2, 0), (Rgba{248, 251, 248, 255})) << "endpoint 0 green has 5 bits";
}
