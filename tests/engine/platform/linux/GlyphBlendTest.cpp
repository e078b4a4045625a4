/*
 * Exercises blendGlyph on tiny, exactly sized masks and reads back the alpha it writes into a
 * zeroed RGBA bitmap. One-bit masks give a pixel per bit, highest bit first. Grey masks give a
 * pixel per byte. A negative pitch walks the rows from the bottom, and other formats are left out.
 */
#include "engine/platform/linux/GlyphBlend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace engine::platform {
namespace {

TextBitmap blank(int width, int height) {
    TextBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // calloc zeroes all four channels, so any alpha read back came from the blend.
    bitmap.pixels.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(width) * height, 4)));
    return bitmap;
}

std::uint8_t alphaAt(const TextBitmap& bitmap, int x, int y) {
    // Alpha is the fourth byte of each pixel.
    return bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4 + 3];
}

GlyphMask maskOf(GlyphMask::Format format, unsigned width, unsigned rows, int pitch,
                 const unsigned char* bytes) {
    GlyphMask mask;
    mask.format = format;
    mask.width = width;
    mask.rows = rows;
    mask.pitch = pitch;
    mask.buffer = bytes;
    return mask;
}

const std::uint8_t kWhite[3] = {255, 255, 255};

TEST(GlyphBlendTest, OneBitMasksAreReadBitByBitWithinTheirRows) {
    // Ten pixels a row fit in two bytes: reading them as grey would run past
    // the buffer (exactly sized, so AddressSanitizer sees it).
    auto* bytes = static_cast<unsigned char*>(std::malloc(4));
    // Row 0 has the first and third bits from the top of byte 0, plus the second bit of byte 1,
    // which is pixel 8+1. Row 1 has eight bits and then the top two of 0xC0, pixels 0 to 9.
    bytes[0] = 0b10100000;
    bytes[1] = 0b01000000;  // pixel 9 set
    bytes[2] = 0xFF;
    bytes[3] = 0xC0;  // all ten
    TextBitmap target = blank(12, 2);
    // Pitch 2 puts each row two bytes after the last. Pixels 10 and 11 lie outside the 10-pixel
    // mask and stay 0.
    blendGlyph(target, maskOf(GlyphMask::Format::OneBit, 10, 2, 2, bytes), 0, 0, kWhite);
    std::vector<int> first;
    for (int x = 0; x < 12; ++x)
        first.push_back(alphaAt(target, x, 0));
    EXPECT_EQ(first, (std::vector<int>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0}));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(alphaAt(target, x, 1), 255) << x;
    EXPECT_EQ(alphaAt(target, 10, 1), 0);
    std::free(bytes);
}

TEST(GlyphBlendTest, NegativePitchIsBottomUpAndColourMasksAreSkipped) {
    unsigned char grey[2] = {10, 200};  // bottom row first
    TextBitmap target = blank(1, 2);
    // Pitch -1 makes the first byte the bottom row, so 200 lands at y 0 and 10 lands at y 1.
    blendGlyph(target, maskOf(GlyphMask::Format::Grey, 1, 2, -1, grey), 0, 0, kWhite);
    EXPECT_EQ(alphaAt(target, 0, 0), 200);
    EXPECT_EQ(alphaAt(target, 0, 1), 10);

    unsigned char bgra[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    TextBitmap untouched = blank(2, 1);
    // A format blendGlyph does not handle leaves the target at zero.
    blendGlyph(untouched, maskOf(GlyphMask::Format::Other, 2, 1, 8, bgra), 0, 0, kWhite);
    EXPECT_EQ(alphaAt(untouched, 0, 0), 0);
    EXPECT_EQ(alphaAt(untouched, 1, 0), 0);
}

}  // namespace
}  // namespace engine::platform
