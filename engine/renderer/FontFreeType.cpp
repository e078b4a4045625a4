// FreeType is opened on first need and closed by the Director's purge. The
// bytes of each font file are read once and shared by every face opened on
// them, counted so the last face to close frees them.
#include "engine/renderer/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/internal/DistanceMap.h"

namespace engine {
namespace {

// Valid only while s_libraryOpen is true.
FT_Library s_library = nullptr;
bool s_libraryOpen = false;
// Faces and strokers live in the library's memory: a shutdown asked for
// while fonts still use the library waits for the last of them.
unsigned int s_fontsUsingLibrary = 0;
// Set by shutdownFreeType while fonts still use the library; the last font's destructor then
// closes it, and library() clears the flag when a new font asks for the library.
bool s_closeWhenUnused = false;

// One file's bytes and the number of live FontFreeType objects that took them; faces read these
// bytes directly, so the bytes must outlive every face opened on them.
struct SharedFontData {
    Data data;
    unsigned int referenceCount = 0;
};

std::unordered_map<std::string, SharedFontData>& sharedFontData() {
    static std::unordered_map<std::string, SharedFontData> table;
    return table;
}

FT_Library library() {
    // A failed FT_Init_FreeType leaves the library closed and returns null; the next call tries
    // again.
    if (!s_libraryOpen && FT_Init_FreeType(&s_library) == 0) s_libraryOpen = true;
    s_closeWhenUnused = false;
    return s_libraryOpen ? s_library : nullptr;
}

void closeLibrary() {
    // A second call returns here, so closing twice does nothing.
    if (!s_libraryOpen) return;
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_libraryOpen = false;
    s_closeWhenUnused = false;
}

float contentScaleFactor() {
    Director* director = Director::findInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

// Coverage of the outline ring of the glyph loaded in the face's slot, as
// an 8-bit grey bitmap of its grid-fitted box.
bool renderOutline(FT_Face face, FT_Stroker stroker, std::vector<unsigned char>& out, int& width, int& rows) {
    // Only vector outlines can be stroked; a bitmap-only glyph gives no ring, and the caller fails
    // the glyph.
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
    bool made = false;
    // Strokes only the outer border (third argument 0) and replaces the glyph in place (last
    // argument 1), leaving the ring outside the shape; FT_Done_Glyph below frees whichever glyph
    // results.
    if (FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        // Box coordinates are 26.6 fixed point, so shifting by 6 gives whole pixels: a grid-fitted
        // box from 128 to 1408 is (1408 - 128) >> 6 = 20 pixels wide.
        width = static_cast<int>((box.xMax - box.xMin) >> 6);
        rows = static_cast<int>((box.yMax - box.yMin) >> 6);
        out.assign(static_cast<std::size_t>(width) * rows, 0);
        FT_Bitmap bitmap{};
        bitmap.buffer = out.data();
        bitmap.width = static_cast<unsigned int>(width);
        bitmap.rows = static_cast<unsigned int>(rows);
        bitmap.pitch = width;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
        FT_Raster_Params params{};
        params.source = outline;
        params.target = &bitmap;
        params.flags = FT_RASTER_FLAG_AA;
        // Moving the box's lower-left corner to the origin makes the outline land inside the
        // bitmap buffer.
        FT_Outline_Translate(outline, -box.xMin, -box.yMin);
        // An empty box, such as a space, counts as made with a 0 x 0 bitmap, since there is
        // nothing to render.
        made = width > 0 && rows > 0 ? FT_Outline_Render(library(), outline, &params) == 0 : true;
    }
    FT_Done_Glyph(glyph);
    return made;
}

}  // namespace

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled) {
    // The outline is given in points and stored in pixels: 2 at content scale 2 becomes 4. Zero or
    // less leaves 0, and then no stroker is made.
    if (outline > 0) _outlineSize = static_cast<float>(outline) * contentScaleFactor();
}

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    if (!font->createFontObject(fontName, fontSize)) {
        // Deleting runs the destructor, which gives back whatever createFontObject took before it
        // failed.
        delete font;
        return nullptr;
    }
    return font;
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize) {
    _fontName = fontName;
    auto& table = sharedFontData();
    auto found = table.find(fontName);
    if (found == table.end()) {
        Data data = FileUtils::getInstance()->getDataFromFile(fontName);
        if (data.isNull()) return false;
        found = table.emplace(fontName, SharedFontData{std::move(data), 0}).first;
    }
    // The count rises and _sharesFontData is set before anything else can fail, so the
    // destructor's decrement always matches.
    ++found->second.referenceCount;
    _sharesFontData = true;

    FT_Library ft = library();
    if (!ft) return false;
    _usesLibrary = true;
    // Counted as soon as the library opens, so a face that then fails still lets the destructor
    // give the library back.
    ++s_fontsUsingLibrary;
    const Data& bytes = found->second.data;
    if (FT_New_Memory_Face(ft, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &_fontRef) != 0) {
        _fontRef = nullptr;
        return false;
    }
    // FreeType takes 26.6 fixed point at 72 dpi: size 12 at content scale 2 gives 12 * 64 * 2 =
    // 1536, a 24-pixel em.
    const auto size = static_cast<FT_F26Dot6>(static_cast<float>(fontSize) * 64.0f * contentScaleFactor());
    if (FT_Select_Charmap(_fontRef, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(_fontRef, size, size, 72, 72) != 0) {
        return false;
    }
    if (_outlineSize > 0) {
        if (FT_Stroker_New(ft, &_stroker) != 0) {
            _stroker = nullptr;
            return false;
        }
        FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    return true;
}

FontFreeType::~FontFreeType() {
    // Stroker and face go before the shared bytes, which the face reads; the library count goes
    // last and may close the library if a shutdown waited on this font.
    if (_stroker) FT_Stroker_Done(_stroker);
    if (_fontRef) FT_Done_Face(_fontRef);
    if (_sharesFontData) {
        auto& table = sharedFontData();
        const auto found = table.find(_fontName);
        if (found != table.end() && --found->second.referenceCount == 0) table.erase(found);
    }
    if (_usesLibrary && --s_fontsUsingLibrary == 0 && s_closeWhenUnused) closeLibrary();
}

void FontFreeType::shutdownFreeType() {
    if (s_fontsUsingLibrary == 0) {
        closeLibrary();
    } else {
        s_closeWhenUnused = true;
    }
}

FontAtlas* FontFreeType::createFontAtlas() {
    auto* atlas = new FontAtlas(*this);
    // A dynamic collection renders glyphs only as text asks for them; any other collection
    // prepares all of its glyphs at once.
    if (_usedGlyphs != GlyphCollection::DYNAMIC) {
        std::u16string glyphs;
        const char* collection = getCurrentGlyphCollection();
        if (collection && StringUtils::UTF8ToUTF16(collection, glyphs))
            atlas->prepareLetterDefinitions(glyphs);
    }
    // From here the atlas's reference is what keeps the font alive.
    release();
    return atlas;
}

int FontFreeType::getFontMaxHeight() const {
    return static_cast<int>(_fontRef->size->metrics.height >> 6);
}

int FontFreeType::getFontAscender() const {
    return static_cast<int>(_fontRef->size->metrics.ascender >> 6);
}

int FontFreeType::getHorizontalKerningForChars(char16_t first, char16_t second) const {
    const FT_UInt a = FT_Get_Char_Index(_fontRef, first);
    const FT_UInt b = FT_Get_Char_Index(_fontRef, second);
    // Index 0 is the missing glyph, which has no pairs.
    if (a == 0 || b == 0) return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(_fontRef, a, b, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
    return static_cast<int>(kerning.x >> 6);
}

void FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
    // A face without a kerning table gives all zeros.
    if (!_fontRef || !FT_HAS_KERNING(_fontRef)) return;
    for (std::size_t i = 1; i < text.size(); ++i)
        out[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
}

bool FontFreeType::getGlyphBitmap(char16_t code, GlyphBitmap& out) {
    // Clearing first makes each failure return no pixels, an empty rectangle and a 0 advance.
    out.pixels = nullptr;
    out.blended.clear();
    out.width = out.height = out.xAdvance = 0;
    out.rect = Rect();
    const FT_UInt index = _fontRef ? FT_Get_Char_Index(_fontRef, code) : 0;
    if (index == 0) return false;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    // Distance fields are built from unhinted shapes.
    if (_distanceFieldEnabled) flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(_fontRef, index, flags) != 0) return false;

    const FT_GlyphSlot slot = _fontRef->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    // FreeType's vertical bearing points up from the baseline; negating it makes y grow downwards,
    // so a bearing of 10 pixels gives a rect y of -10.
    out.rect =
        Rect(static_cast<float>(metrics.horiBearingX >> 6), static_cast<float>(-(metrics.horiBearingY >> 6)),
             static_cast<float>(metrics.width >> 6), static_cast<float>(metrics.height >> 6));
    out.xAdvance = static_cast<int>(metrics.horiAdvance >> 6);
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    out.pixels = slot->bitmap.buffer;
    // Fast path: the pixels point straight into FreeType's slot buffer and stay valid only until
    // the face loads another glyph.
    if (!_stroker && slot->bitmap.pitch == out.width) return true;

    // Rows are packed tight, and copied before an outline load replaces them.
    std::vector<unsigned char> glyph(static_cast<std::size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        std::memcpy(glyph.data() + static_cast<std::size_t>(row) * out.width,
                    slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch,
                    static_cast<std::size_t>(out.width));
    }
    if (!_stroker) {
        out.blended = std::move(glyph);
        out.pixels = out.blended.data();
        return true;
    }
    std::vector<unsigned char> outline;
    int outlineWidth = 0, outlineRows = 0;
    // FT_LOAD_NO_BITMAP reloads the vector outline that renderOutline strokes.
    if (FT_Load_Glyph(_fontRef, index, FT_LOAD_NO_BITMAP) != 0 ||
        !renderOutline(_fontRef, _stroker, outline, outlineWidth, outlineRows)) {
        out.pixels = nullptr;
        return false;
    }
    // Ring and glyph are centred in the larger of the two boxes: a 20 x 22 ring and a 16 x 18
    // glyph give a 20 x 22 box, with the glyph 2 pixels in from the left and the top.
    const int width = std::max(outlineWidth, out.width);
    const int height = std::max(outlineRows, out.height);
    // Two bytes per pixel: the even byte holds the ring's coverage, the odd byte the glyph's.
    out.blended.assign(static_cast<std::size_t>(width) * height * 2, 0);
    const int outlineX = (width - outlineWidth) / 2, outlineY = (height - outlineRows) / 2;
    for (int y = 0; y < outlineRows; ++y) {
        for (int x = 0; x < outlineWidth; ++x) {
            out.blended[(static_cast<std::size_t>(y + outlineY) * width + x + outlineX) * 2] =
                outline[static_cast<std::size_t>(y) * outlineWidth + x];
        }
    }
    const int glyphX = (width - out.width) / 2, glyphY = (height - out.height) / 2;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.blended[(static_cast<std::size_t>(y + glyphY) * width + x + glyphX) * 2 + 1] =
                glyph[static_cast<std::size_t>(y) * out.width + x];
        }
    }
    // The ring widens the glyph by the outline size on each side, so the advance grows by twice
    // that.
    out.xAdvance += static_cast<int>(2 * _outlineSize);
    out.rect.size = Size(static_cast<float>(width), static_cast<float>(height));
    out.width = width;
    out.height = height;
    out.pixels = out.blended.data();
    return true;
}

void FontFreeType::renderCharAt(unsigned char* page, int pageHeight, int x, int y,
                                const GlyphBitmap& glyph) const {
    constexpr int kPageWidth = FontAtlas::kPageSize;
    auto copy = [&](const unsigned char* pixels, int width, int height, int bytesPerPixel) {
        // Columns are cut at the page's right edge: a 20-pixel glyph at x 500 in a 512-wide page
        // copies 12 columns.
        const int columns = std::min(width, kPageWidth - x);
        for (int row = 0; row < height && y + row < pageHeight; ++row) {
            // Rows past the page's bottom end the loop; rows above its top are skipped one by one.
            if (columns <= 0 || y + row < 0) continue;
            std::memcpy(page + (static_cast<std::size_t>(y + row) * kPageWidth + x) * bytesPerPixel,
                        pixels + static_cast<std::size_t>(row) * width * bytesPerPixel,
                        static_cast<std::size_t>(columns) * bytesPerPixel);
        }
    };
    // A glyph with no pixels, or a negative x, writes nothing.
    if (!glyph.pixels || x < 0) return;
    if (_distanceFieldEnabled) {
        const std::vector<unsigned char> map =
            makeDistanceMap(glyph.pixels, glyph.width, glyph.height, kDistanceMapSpread);
        copy(map.data(), glyph.width + 2 * kDistanceMapSpread, glyph.height + 2 * kDistanceMapSpread, 1);
    } else {
        // With a stroker each pixel is a ring byte and a glyph byte, so row lengths and page
        // offsets are doubled.
        copy(glyph.pixels, glyph.width, glyph.height, _stroker ? 2 : 1);
    }
}

}  // namespace engine
