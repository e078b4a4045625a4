// The font back-end a label draws through: it builds the glyph atlas of its
// font and answers kerning queries. Bitmap fonts, character maps and outline
// fonts (FreeType) derive from it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class FontAtlas;

// Which characters an outline font renders up front; DYNAMIC renders each on
// first use.
enum class GlyphCollection : int { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

class Font : public Ref {
public:
    // A new atlas on this font whose one reference the caller holds, or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // Fills `out` with one kerning value (pixels) per UTF-16 unit of `text`;
    // empty for an empty text.
    virtual void getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                  std::vector<int>& out) const = 0;
    // The custom glyphs when set, else the text of the fixed collection;
    // null for DYNAMIC.
    virtual const char* getCurrentGlyphCollection() const;
    virtual int getFontMaxHeight() const { return 0; }

    // Custom glyphs are kept only for DYNAMIC and CUSTOM.
    void setCurrentGlyphCollection(GlyphCollection kind, const char* customGlyphs = nullptr);
    GlyphCollection getGlyphCollectionKind() const { return _usedGlyphs; }

protected:
    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
    std::string _customGlyphs;
    bool _hasCustomGlyphs = false;
};

}  // namespace engine
