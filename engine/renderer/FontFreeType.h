// An outline font (TrueType, OpenType) rendered glyph by glyph with FreeType
// into a FontAtlas, optionally ringed by an outline or as a distance field.
// Faces of the same file share one copy of its bytes.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/renderer/Font.h"

using FT_Face = struct FT_FaceRec_*;
using FT_Stroker = struct FT_StrokerRec_*;

namespace engine {

class FontFreeType : public Font {
public:
    static constexpr int kDistanceFieldFontSize = 50;
    static constexpr int kDistanceMapSpread = 3;

    // One glyph as FreeType rendered it: coverage bytes (two a pixel, outline
    // then glyph, with an outline), its size and placement.
    struct GlyphBitmap {
        const unsigned char* pixels = nullptr;
        std::vector<unsigned char> blended;  // owns the pixels of an outlined glyph
        int width = 0;
        int height = 0;
        Rect rect;  // x from the pen, y from the baseline upwards negated, pixels
        int xAdvance = 0;
    };

    // A font whose one reference the caller holds (not autoreleased), or
    // null when the file cannot be read or FreeType refuses it.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    // Closes the FreeType library, once no font uses it any more; the next
    // font opens it again.
    static void shutdownFreeType();

    ~FontFreeType() override;

    // Gives up the reference `create` returned: the atlas holds the font.
    FontAtlas* createFontAtlas() override;
    // Entry i is the kerning of (text[i-1], text[i]); entry 0 is 0.
    void getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const override;
    int getFontMaxHeight() const override;
    virtual int getFontAscender() const;

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    float getOutlineSize() const { return _outlineSize; }

    // False when the face has no glyph for the code (the rectangle is then
    // empty and the advance 0) or the outline cannot be made.
    bool getGlyphBitmap(char16_t code, GlyphBitmap& out);
    // Writes the glyph at (x, y) into a 512-pixel-wide page of `pageHeight`
    // rows; whatever would fall outside the page is cut.
    void renderCharAt(unsigned char* page, int pageHeight, int x, int y, const GlyphBitmap& glyph) const;

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const std::string& fontName, int fontSize);
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;

    FT_Face _fontRef = nullptr;
    FT_Stroker _stroker = nullptr;
    std::string _fontName;
    bool _distanceFieldEnabled;
    float _outlineSize = 0;
    bool _sharesFontData = false;
    bool _usesLibrary = false;
};

}  // namespace engine
