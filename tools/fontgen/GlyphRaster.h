// Renders one glyph of a FreeType face into a white-on-clear RGBA bitmap in
// straight alpha, optionally ringed by a dark stroke, with the metrics a
// bitmap-font file records for it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include <cstdint>
#include <vector>

namespace fontgen {

struct Glyph {
    std::uint32_t code = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;  // from the pen to the bitmap's left edge
    int yoffset = 0;  // from the line's top to the bitmap's top edge
    int xadvance = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4, straight alpha
};

class GlyphRaster {
public:
    // strokePixels 0 renders the fill alone.
    GlyphRaster(FT_Library library, FT_Face face, int strokePixels);
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    // False when the face has no glyph for the code.
    bool render(std::uint32_t code, int ascender, Glyph& out);

private:
    FT_Face face_;
    FT_Stroker stroker_ = nullptr;
    int stroke_;
};

}  // namespace fontgen
