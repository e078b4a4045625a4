// Fill and stroke are rendered as two coverage maps placed by their own
// bearings, then merged: the stroke shows as a dark rim wherever the fill
// does not cover it, so a tinted label keeps its readable edge.
#include "tools/fontgen/GlyphRaster.h"

#include FT_GLYPH_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fontgen {
namespace {

constexpr std::uint8_t kStrokeGrey = 24;

struct Coverage {
    int left = 0;  // pixels right of the pen
    int top = 0;   // pixels above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> alpha;
};

Coverage fromBitmap(const FT_Bitmap& bitmap, int left, int top) {
    Coverage c{left, top, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
    c.alpha.resize(static_cast<std::size_t>(c.width) * c.rows);
    for (int y = 0; y < c.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + c.width, c.alpha.begin() + static_cast<std::ptrdiff_t>(y) * c.width);
    }
    return c;
}

void check(FT_Error error, const char* what) {
    if (error != 0) {
        std::fprintf(stderr, "fontgen: %s failed (FreeType error %d)\n", what, error);
        std::exit(1);
    }
}

}  // namespace

GlyphRaster::GlyphRaster(FT_Library library, FT_Face face, int strokePixels)
    : face_(face), stroke_(strokePixels) {
    if (stroke_ > 0) {
        check(FT_Stroker_New(library, &stroker_), "FT_Stroker_New");
        FT_Stroker_Set(stroker_, stroke_ * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
}

GlyphRaster::~GlyphRaster() {
    if (stroker_) FT_Stroker_Done(stroker_);
}

bool GlyphRaster::render(std::uint32_t code, int ascender, Glyph& out) {
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0) return false;
    check(FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP), "FT_Load_Glyph");
    FT_Glyph fillGlyph = nullptr;
    check(FT_Get_Glyph(face_->glyph, &fillGlyph), "FT_Get_Glyph");
    out = Glyph{};
    out.code = code;
    out.xadvance = static_cast<int>(face_->glyph->advance.x >> 6) + 2 * stroke_;

    FT_Glyph strokeGlyph = nullptr;
    if (stroker_) {
        check(FT_Glyph_Copy(fillGlyph, &strokeGlyph), "FT_Glyph_Copy");
        check(FT_Glyph_StrokeBorder(&strokeGlyph, stroker_, 0, 1), "FT_Glyph_StrokeBorder");
        check(FT_Glyph_To_Bitmap(&strokeGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1), "stroke to bitmap");
    }
    check(FT_Glyph_To_Bitmap(&fillGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1), "fill to bitmap");
    auto* fillBitmap = reinterpret_cast<FT_BitmapGlyph>(fillGlyph);
    // The stroke widens the glyph on both sides: the fill moves right by the
    // stroke so the pen still starts at the outline's left edge.
    Coverage fill = fromBitmap(fillBitmap->bitmap, fillBitmap->left + stroke_, fillBitmap->top);
    FT_Done_Glyph(fillGlyph);
    Coverage stroke;
    if (strokeGlyph) {
        auto* strokeBitmap = reinterpret_cast<FT_BitmapGlyph>(strokeGlyph);
        stroke = fromBitmap(strokeBitmap->bitmap, strokeBitmap->left + stroke_, strokeBitmap->top);
        FT_Done_Glyph(strokeGlyph);
    }

    if (fill.width == 0 || fill.rows == 0) return true;  // a space: advance only
    const Coverage& box = stroke.width > 0 ? stroke : fill;
    const int left = std::min(box.left, fill.left);
    const int top = std::max(box.top, fill.top);
    const int right = std::max(box.left + box.width, fill.left + fill.width);
    const int bottom = std::min(box.top - box.rows, fill.top - fill.rows);
    out.width = right - left;
    out.height = top - bottom;
    out.xoffset = left;
    out.yoffset = ascender - top;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);

    auto sample = [](const Coverage& c, int x, int y) -> int {
        // (x, y) in pixels right of the pen and above the baseline.
        const int cx = x - c.left;
        const int cy = c.top - y;
        if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.rows) return 0;
        return c.alpha[static_cast<std::size_t>(cy) * c.width + cx];
    };
    for (int row = 0; row < out.height; ++row) {
        for (int col = 0; col < out.width; ++col) {
            const int x = left + col;
            const int y = top - row;
            const int f = sample(fill, x, y);
            const int s = stroke.width > 0 ? sample(stroke, x, y) : 0;
            const int a = std::max(f, s);
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(row) * out.width + col) * 4];
            if (a == 0) continue;
            // Straight alpha: the colour is the fill's share of white over
            // the stroke grey, the alpha the union of both.
            const int grey = (f * 255 + (a - f) * kStrokeGrey) / a;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return true;
}

}  // namespace fontgen
