// A bitmap font: the parsed ".fnt" description (BMFontConfiguration) and its
// one page image, turned into a glyph atlas. Kerning comes from the file's
// pairs.
#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/renderer/Font.h"

namespace engine {

class BMFontConfiguration;

class FontFNT : public Font {
public:
    // Null when the file does not parse or its page image cannot be loaded.
    // `imageOffset` (pixels) moves every glyph's rectangle in the page.
    // Autoreleased.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2());
    // Drops every cached configuration.
    static void purgeCachedData();

    ~FontFNT() override;

    // Null when the file names no characters or no line height, or the page
    // image cannot be loaded.
    FontAtlas* createFontAtlas() override;
    // Entry i is the amount of the pair (text[i-1], text[i]); entry 0 is 0.
    void getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const override;

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration;
    Vec2 _imageOffset;  // points
};

}  // namespace engine
