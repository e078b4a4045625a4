// The glyph pages of one font and, per UTF-16 unit, where its glyph lies and
// how it sits on the line. Bitmap fonts and character maps fill it once;
// outline fonts render glyphs into 512 x 512 pages as labels first ask for
// them. Atlases are shared among labels through FontAtlasCache.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/internal/GlyphPageCursor.h"

namespace engine {

class Font;
class FontFreeType;
class Texture2D;

struct FontLetterDefinition {
    char16_t letteCharUTF16 = 0;
    float U = 0;  // top-left corner in the page, points
    float V = 0;
    float width = 0;  // points
    float height = 0;
    float offsetX = 0;  // pixels from the pen
    float offsetY = 0;  // pixels from the line's top
    int textureID = 0;
    bool validDefinition = false;  // false: no glyph and no advance
    int xAdvance = 0;              // pixels
    int clipBottom = 0;            // pixels between the glyph's lowest row and the line's bottom
};

class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = GlyphPageCursor::kPageSize;

    // Retains the font. An outline font gets its line metrics and an empty
    // first page here; other fonts add their one page themselves.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    void addLetterDefinition(const FontLetterDefinition& definition);
    // False, with the output marked invalid, for a unit without a definition.
    bool getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& out) const;
    // Renders the units not yet in the atlas (outline fonts); false for any
    // other font.
    bool prepareLetterDefinitions(const std::u16string& text);

    void addTexture(Texture2D* texture, int index);
    // Null for a page that was never added.
    Texture2D* getTexture(int index) const;
    const std::map<int, Texture2D*>& getTextures() const { return _textures; }

    float getCommonLineHeight() const { return _commonLineHeight; }
    void setCommonLineHeight(float height) { _commonLineHeight = height; }
    Font* getFont() const { return _font; }
    int getFontAscender() const { return _fontAscender; }

    void setAliasTexParameters();
    void setAntiAliasTexParameters();

private:
    bool addPage();
    void uploadRows(int startY, int rows);

    std::map<int, Texture2D*> _textures;
    std::unordered_map<char16_t, FontLetterDefinition> _letterDefinitions;
    float _commonLineHeight = 0;
    Font* _font;
    FontFreeType* _fontFreeType = nullptr;
    int _currentPage = 0;
    std::vector<unsigned char> _currentPageData;
    int _bytesPerPixel = 1;
    GlyphPageCursor _cursor;
    float _letterMargin = 0;
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
};

}  // namespace engine
