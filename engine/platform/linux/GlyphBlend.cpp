/*
 * Composites one glyph's coverage mask onto premultiplied RGBA pixels. coverageAt turns a mask
 * pixel into a value from 0 to 255, and blendGlyph applies it source-over in a solid colour,
 * skipping rows and columns that fall outside the target.
 */
#include "engine/platform/linux/GlyphBlend.h"

#include <cstddef>

namespace engine::platform {

namespace {

// Coverage 0..255 of one pixel of a mask row.
unsigned coverageAt(const GlyphMask& mask, const unsigned char* row, unsigned column) {
    // One-bit masks pack eight pixels into a byte, most significant bit first: column 10 reads
    // byte 1 under the mask 0x20.
    if (mask.format == GlyphMask::Format::OneBit)
        return (row[column >> 3] & (0x80u >> (column & 7))) ? 255 : 0;
    const unsigned value = row[column];
    const unsigned top = mask.levels > 1 ? mask.levels - 1 : 255u;
    // Grey masks with fewer levels are stretched to 0..255. For example, levels 128 gives top 127,
    // so a value of 64 becomes 64*255/127 = 128.
    return top == 255 ? value : (value >= top ? 255 : value * 255 / top);
}

}  // namespace

void blendGlyph(TextBitmap& target, const GlyphMask& mask, int left, int top, const std::uint8_t colour[3]) {
    if (mask.format == GlyphMask::Format::Other || !mask.buffer) return;
    // Rows are walked with the absolute pitch, and memoryRow picks the right row for either
    // storage order.
    const std::ptrdiff_t stride = mask.pitch < 0 ? -static_cast<std::ptrdiff_t>(mask.pitch) : mask.pitch;
    for (unsigned row = 0; row < mask.rows; ++row) {
        const long y = static_cast<long>(top) + row;
        if (y < 0 || y >= target.height) continue;
        // A negative pitch stores the bottom row first.
        const unsigned memoryRow = mask.pitch < 0 ? mask.rows - 1 - row : row;
        const unsigned char* coverage = mask.buffer + static_cast<std::ptrdiff_t>(memoryRow) * stride;
        for (unsigned column = 0; column < mask.width; ++column) {
            const long x = static_cast<long>(left) + column;
            if (x < 0 || x >= target.width) continue;
            const unsigned alpha = coverageAt(mask, coverage, column);
            if (!alpha) continue;
            std::uint8_t* pixel = &target.pixels[(static_cast<std::size_t>(y) * target.width + x) * 4];
            const unsigned keep = 255 - alpha;
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>((colour[c] * alpha + pixel[c] * keep + 127) / 255);
            // The new alpha is the coverage plus the uncovered share of the old alpha, so it never
            // exceeds 255.
            pixel[3] = static_cast<std::uint8_t>(alpha + (pixel[3] * keep + 127) / 255);
        }
    }
}

}  // namespace engine::platform
