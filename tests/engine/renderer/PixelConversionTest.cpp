// The pixel conversions of texture uploads, one row per source and target.
#include "engine/renderer/PixelConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

// A native 16-bit word as the bytes it is stored in.
Bytes word(std::uint16_t value) {
    // Copying the word's memory keeps host byte order, so expected 16-bit outputs compare byte for
    // byte with what the conversion stores natively.
    Bytes bytes(2);
    std::memcpy(bytes.data(), &value, 2);
    return bytes;
}

// One conversion: `in` in format `from` must become exactly `out` in format `to`, and `what` names
// the case in failure messages.
struct ConversionCase {
    const char* what;
    PixelFormat from;
    Bytes in;
    PixelFormat to;
    Bytes out;
};

// Worked numbers: RGB 10, 20, 30 gives (2990 + 11740 + 3420 + 500) / 1000 = 18. 4444 keeps the top
// four bits, so 255, 128, 0, 128 becomes 15, 8, 0, 8, or 0xF808. 565 takes 31, 128 >> 2 = 32 and
// 0, giving 0xFC00. 5A1 sets its low bit from alpha 128. I8 200 spreads to 200 >> 3 = 25 and 200
// >> 2 = 50. In the last case byte 7 is not a whole pixel.
TEST(PixelConversion, ConvertsEachSourceToEachTarget) {
    // L = (299 R + 587 G + 114 B + 500) / 1000
    const ConversionCase cases[] = {
        {"RGB888 to AI88 gets full alpha", PixelFormat::RGB888, {10, 20, 30}, PixelFormat::AI88, {18, 255}},
        {"RGB888 to I8 is the luminance", PixelFormat::RGB888, {255, 0, 0}, PixelFormat::I8, {76}},
        {"RGB888 to RGBA8888", PixelFormat::RGB888, {1, 2, 3}, PixelFormat::RGBA8888, {1, 2, 3, 255}},
        {"RGB888 to RGBA4444", PixelFormat::RGB888, {255, 128, 0}, PixelFormat::RGBA4444, word(0xF80F)},
        {"RGBA8888 to RGBA4444",
         PixelFormat::RGBA8888,
         {255, 128, 0, 128},
         PixelFormat::RGBA4444,
         word(0xF808)},
        {"RGBA8888 to RGB565", PixelFormat::RGBA8888, {255, 128, 0, 128}, PixelFormat::RGB565, word(0xFC00)},
        {"RGBA8888 to RGB5A1", PixelFormat::RGBA8888, {255, 128, 0, 128}, PixelFormat::RGB5A1, word(0xFC01)},
        {"RGBA8888 to RGB888 drops alpha",
         PixelFormat::RGBA8888,
         {1, 2, 3, 4},
         PixelFormat::RGB888,
         {1, 2, 3}},
        {"RGBA8888 to A8", PixelFormat::RGBA8888, {1, 2, 3, 4}, PixelFormat::A8, {4}},
        {"RGBA8888 to AI88", PixelFormat::RGBA8888, {0, 255, 0, 9}, PixelFormat::AI88, {150, 9}},
        {"I8 to RGBA8888", PixelFormat::I8, {200}, PixelFormat::RGBA8888, {200, 200, 200, 255}},
        {"I8 to AI88", PixelFormat::I8, {200}, PixelFormat::AI88, {200, 255}},
        {"I8 to RGB5A1", PixelFormat::I8, {200}, PixelFormat::RGB5A1, word(25 << 11 | 25 << 6 | 25 << 1 | 1)},
        {"I8 to RGB565", PixelFormat::I8, {200}, PixelFormat::RGB565, word(25 << 11 | 50 << 5 | 25)},
        {"AI88 to A8", PixelFormat::AI88, {100, 50}, PixelFormat::A8, {50}},
        {"AI88 to I8", PixelFormat::AI88, {100, 50}, PixelFormat::I8, {100}},
        {"AI88 to RGBA4444", PixelFormat::AI88, {100, 50}, PixelFormat::RGBA4444, word(0x6663)},
        {"AI88 to RGB888", PixelFormat::AI88, {100, 50}, PixelFormat::RGB888, {100, 100, 100}},
        {"two pixels, a stray byte dropped",
         PixelFormat::RGB888,
         {1, 2, 3, 4, 5, 6, 7},
         PixelFormat::I8,
         {2, 5}},
    };
    // Each case gets a fresh storage vector, so a result pointing into it can only have come from
    // this conversion.
    for (const ConversionCase& c : cases) {
        std::vector<unsigned char> storage;
        const PixelData result = convertDataToFormat(c.in.data(), c.in.size(), c.from, c.to, storage);
        EXPECT_EQ(result.format, c.to) << c.what;
        EXPECT_EQ(Bytes(result.data, result.data + result.length), c.out) << c.what;
        // A converted result points into the caller's storage, not the input, so storage has to
        // outlive the result.
        EXPECT_EQ(result.data, storage.data()) << c.what << ": a new buffer";
    }
}

TEST(PixelConversion, PairsWithoutAConversionComeBackAsTheyAre) {
    struct Case {
        const char* what;
        PixelFormat from;
        PixelFormat to;
    };
    const Case cases[] = {
        {"the same format", PixelFormat::RGBA8888, PixelFormat::RGBA8888},
        {"automatic", PixelFormat::RGB888, PixelFormat::Automatic},
        {"no alpha to take", PixelFormat::RGB888, PixelFormat::A8},
        {"no alpha to take", PixelFormat::I8, PixelFormat::A8},
        {"a target without a conversion", PixelFormat::RGBA8888, PixelFormat::BGRA8888},
        {"a compressed target", PixelFormat::RGBA8888, PixelFormat::PVRTC4},
        {"a source without a conversion", PixelFormat::RGB565, PixelFormat::RGBA8888},
    };
    // Only the input's address and size are compared, not its contents.
    const Bytes in = {1, 2, 3, 4, 5, 6};
    for (const Case& c : cases) {
        std::vector<unsigned char> storage;
        const PixelData result = convertDataToFormat(in.data(), in.size(), c.from, c.to, storage);
        EXPECT_EQ(result.data, in.data()) << c.what;
        EXPECT_EQ(result.length, in.size()) << c.what;
        EXPECT_EQ(result.format, c.from) << c.what;
        EXPECT_TRUE(storage.empty()) << c.what;
    }
}

}  // namespace
}  // namespace engine
