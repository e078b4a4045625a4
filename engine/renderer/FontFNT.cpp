// The kerning of a pair moves the second letter of the pair: a label adds
// entry i before placing text[i], so the gap the pair names is the one that
// changes.
#include "engine/renderer/FontFNT.h"

#include "engine/base/Director.h"
#include "engine/renderer/BMFontConfiguration.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {
namespace {

// Without a Director the scale is 1, so sizes stay as given.
float contentScaleFactor() {
    Director* director = Director::findInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

// An empty page name or a missing texture cache gives null, which everyPageLoads and
// createFontAtlas treat as a page that fails to load.
Texture2D* pageTexture(const std::string& atlasName) {
    Director* director = Director::findInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    return cache && !atlasName.empty() ? cache->addImage(atlasName) : nullptr;
}

// A font draws only when it has pages and every one of them loads: a letter
// must never be drawn from another page's image.
bool everyPageLoads(const BMFontConfiguration& configuration) {
    if (configuration.getPages().empty()) return false;
    for (const auto& [id, name] : configuration.getPages()) {
        if (!pageTexture(name)) return false;
    }
    return true;
}

}  // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    // Configurations come from a cache keyed by path; purgeCachedData empties it, but a font
    // already made keeps its own through the constructor's retain.
    BMFontConfiguration* configuration = BMFontConfiguration::getOrLoad(fntFilePath);
    if (!configuration || !everyPageLoads(*configuration)) return nullptr;
    const float scale = contentScaleFactor();
    // The offset arrives in pixels and is stored in points: (8, 4) at scale 2 becomes (4, 2),
    // which createFontAtlas adds to every glyph's U and V.
    auto* font = new FontFNT(configuration, Vec2(imageOffset.x / scale, imageOffset.y / scale));
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() {
    BMFontConfiguration::purgeCachedData();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration), _imageOffset(imageOffset) {
    // The retain keeps the configuration alive past purgeCachedData; the destructor gives it back.
    _configuration->retain();
}

FontFNT::~FontFNT() {
    _configuration->release();
}

void FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
    // Without pairs in the file, every entry stays 0.
    if (!_configuration->hasKernings()) return;
    for (std::size_t i = 1; i < text.size(); ++i)
        out[i] = _configuration->getKerning(text[i - 1], text[i]);
}

FontAtlas* FontFNT::createFontAtlas() {
    // A file with no characters or a line height of 0 cannot lay out a line, so no atlas is made.
    if (_configuration->getCharacterSet().empty() || _configuration->getCommonHeight() == 0) return nullptr;
    auto* atlas = new FontAtlas(*this);
    atlas->setCommonLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    const float scale = contentScaleFactor();
    FontLetterDefinition letter;
    letter.validDefinition = true;
    for (const BMFontDef& def : _configuration->getCharacters()) {
        letter.letteCharUTF16 = static_cast<char16_t>(def.charID);
        // Rectangles in the file are pixels; dividing by the scale gives points, and the image
        // offset, already in points, is added after. Offsets and advance are copied unscaled.
        letter.U = def.rect.origin.x / scale + _imageOffset.x;
        letter.V = def.rect.origin.y / scale + _imageOffset.y;
        letter.width = def.rect.size.width / scale;
        letter.height = def.rect.size.height / scale;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.xAdvance = def.xAdvance;
        // The page number picks the texture the letter samples; the loop below adds each page
        // under its own id.
        letter.textureID = def.page;
        atlas->addLetterDefinition(letter);
    }
    for (const auto& [id, name] : _configuration->getPages()) {
        Texture2D* texture = pageTexture(name);
        if (!texture) {
            // A page that fails after the letters were added drops the whole atlas, so no letter
            // points at a page that is missing.
            atlas->release();
            return nullptr;
        }
        atlas->addTexture(texture, id);
    }
    return atlas;
}

}  // namespace engine
