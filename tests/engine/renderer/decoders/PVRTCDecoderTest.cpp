/*
 * Checks the PVRTC decoder against levels built from one repeated 8-byte block, a modulation word
 * followed by a colour word, each written lowest byte first. Because every block is the same, each
 * pixel's result depends only on those two words, so one expected RGBA value holds for the whole
 * output. The first test runs a table of 4 bpp and 2 bpp modulation modes through decodePVRTC. The
 * second checks pvrtcLevelBytes for small and odd sizes and that decoding fills the exact width x
 * height x 4 buffer.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/renderer/decoders/PVRTCDecoder.h"

using namespace engine::decoders;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;

namespace {

// A level whose blocks are all the same, so every pixel sees the same four
// neighbours whatever their order.
Bytes uniformLevel(int width, int height, bool twoBit, std::uint32_t modulation, std::uint32_t colour) {
    Bytes level;
    // pvrtcLevelBytes gives the padded level size and each block takes 8 bytes, so a 1 x 1 level
    // of 32 bytes still gets 4 blocks.
    const std::int64_t blocks = pvrtcLevelBytes(width, height, twoBit) / 8;
    for (std::int64_t i = 0; i < blocks; ++i) {
        // Within each block the modulation word comes first, then the colour word.
        for (std::uint32_t word : {modulation, colour})
            for (int b = 0; b < 4; ++b)
                level.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return level;
}

// Colour A opaque black (bit 15), colour B opaque white (bit 31, all 5-bit fields full).
constexpr std::uint32_t kBlackToWhite = 0xFFFF8000;

}  // namespace

TEST(PVRTCDecoderTest, ModulationBlendsTheTwoColours) {
    struct Case {
        const char* what;
        bool twoBit;
        std::uint32_t modulation;
        std::uint32_t colour;
        Rgba expected;
    };
    const Case cases[] = {
        {"4 bpp, modulation 0 is colour A", false, 0x00000000, kBlackToWhite, {0, 0, 0, 255}},
        {"4 bpp, modulation 3 is colour B", false, 0xFFFFFFFF, kBlackToWhite, {255, 255, 255, 255}},
        {"4 bpp, modulation 1 is 3/8 of B", false, 0x55555555, kBlackToWhite, {95, 95, 95, 255}},
        {"4 bpp punch-through: value 2 is half way and transparent",
         false,
         0xAAAAAAAA,
         kBlackToWhite | 1,
         {127, 127, 127, 0}},
        {"translucent colours carry 3-bit alpha", false, 0, 0x70007000, {0, 0, 0, 238}},
        {"2 bpp direct: one bit per pixel", true, 0xFFFFFFFF, kBlackToWhite, {255, 255, 255, 255}},
        {"2 bpp direct, bits clear", true, 0x00000000, kBlackToWhite, {0, 0, 0, 255}},
        {"2 bpp interpolated: stored and averaged pixels agree",
         true,
         0xFFFFFFFE,
         kBlackToWhite | 1,
         {255, 255, 255, 255}},
        {"2 bpp interpolated, row-only mode", true, 0xFFEFFFFF, kBlackToWhite | 1, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        // A width of 16 at 2 bpp and 8 at 4 bpp both cover the same two blocks across, since 2 bpp
        // blocks are twice as wide.
        const int width = c.twoBit ? 16 : 8;
        const Bytes level = uniformLevel(width, 8, c.twoBit, c.modulation, c.colour);
        Bytes out(static_cast<std::size_t>(width) * 8 * 4);
        decodePVRTC(level.data(), width, 8, out.data(), c.twoBit);
        // ASSERT_EQ returns from the whole test, so the first wrong pixel also skips the cases
        // after it.
        for (int i = 0; i < width * 8; ++i) {
            const Rgba got = {out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]};
            ASSERT_EQ(got, c.expected) << c.what << ", pixel " << i;
        }
    }
}

TEST(PVRTCDecoderTest, SmallAndOddLevelsStayInsideTheirBuffers) {
    struct Size {
        int width, height;
        bool twoBit;
        std::int64_t bytes;
    };
    // At least 2 x 2 blocks; sizes that are not powers of two round up.
    const Size sizes[] = {
        {1, 1, false, 32}, {2, 2, true, 32}, {12, 4, false, 48}, {8, 8, false, 32}, {32, 8, true, 64}};
    for (const Size& s : sizes) {
        // Each size keeps a minimum of 2 x 2 blocks but otherwise rounds to whole blocks: 1 x 1 at
        // 4 bpp gives 4 blocks = 32 bytes, while 12 x 4 gives 3 x 2 blocks = 48.
        EXPECT_EQ(pvrtcLevelBytes(s.width, s.height, s.twoBit), s.bytes) << s.width << " x " << s.height;
        const Bytes level = uniformLevel(s.width, s.height, s.twoBit, 0xFFFFFFFF, kBlackToWhite);
        Bytes out(static_cast<std::size_t>(s.width) * s.height * 4);
        // All-ones modulation with opaque black-to-white colours makes every byte 255, so any byte
        // left at its zero start marks a pixel the decoder skipped.
        decodePVRTC(level.data(), s.width, s.height, out.data(), s.twoBit);
        EXPECT_EQ(out, Bytes(out.size(), 255)) << s.width << " x " << s.height;
    }
}
