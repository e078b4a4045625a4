// Lays one rasterised glyph onto a text bitmap: the glyph's coverage mask,
// in one colour, composited source-over onto premultiplied RGBA pixels.
#pragma once

#include <cstdint>

#include "engine/platform/linux/SystemFontRenderer.h"

namespace engine::platform {

// A rasteriser's glyph bitmap as it lies in memory.
struct GlyphMask {
    enum class Format { Grey, OneBit, Other };
    Format format = Format::Other;
    const unsigned char* buffer = nullptr;
    unsigned width = 0;
    unsigned rows = 0;
    int pitch = 0;          // bytes a row; negative when the bottom row comes first
    unsigned levels = 256;  // grey levels of a Grey mask
};

// Blends grey and one-bit masks; masks of any other format (colour glyphs)
// are skipped. Parts outside the target are cut.
void blendGlyph(TextBitmap& target, const GlyphMask& mask, int left, int top, const std::uint8_t colour[3]);

}  // namespace engine::platform
