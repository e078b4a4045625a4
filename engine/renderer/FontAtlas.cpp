// Outline-font pages are kept in memory while they fill so that each
// prepareLetterDefinitions call uploads only the rows it touched, plus the
// rest of any page it filled up.
#include "engine/renderer/FontAtlas.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/Texture2D.h"

namespace engine {
namespace {

// Without a director instance the factor is 1, so glyph coordinates stay in pixels.
float contentScaleFactor() {
    Director* director = Director::findInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

}  // namespace

// Only a FreeType font gets metrics, a page buffer and a first page here. A distance-field font
// reserves a margin of twice the spread around each glyph; an outline adds its size at the top and
// the bottom of the line and switches to two bytes per pixel (AI88).
FontAtlas::FontAtlas(Font& font) : _font(&font) {
    _font->retain();
    _fontFreeType = dynamic_cast<FontFreeType*>(_font);
    if (!_fontFreeType) return;
    _commonLineHeight = static_cast<float>(_fontFreeType->getFontMaxHeight());
    _fontAscender = _fontFreeType->getFontAscender();
    if (_fontFreeType->isDistanceFieldEnabled()) _letterMargin = 2.0f * FontFreeType::kDistanceMapSpread;
    if (_fontFreeType->getOutlineSize() > 0) {
        _commonLineHeight += 2 * _fontFreeType->getOutlineSize();
        _bytesPerPixel = 2;
    }
    // The buffer is zeroed before addPage because the first texture is created from its contents.
    _currentPageData.assign(static_cast<std::size_t>(kPageSize) * kPageSize * _bytesPerPixel, 0);
    addPage();
}

FontAtlas::~FontAtlas() {
    _font->release();
    for (auto& [index, texture] : _textures)
        texture->release();
}

bool FontAtlas::addPage() {
    // The texture starts with the reference from new; addTexture takes its own, so the release
    // below leaves the map as the only owner and frees a texture whose init failed.
    auto* texture = new Texture2D();
    if (_antialiasEnabled) {
        texture->setAntiAliasTexParameters();
    } else {
        texture->setAliasTexParameters();
    }
    const bool made =
        texture->initWithData(_currentPageData.data(), _currentPageData.size(),
                              _bytesPerPixel == 2 ? PixelFormat::AI88 : PixelFormat::A8, kPageSize, kPageSize,
                              Size(static_cast<float>(kPageSize), static_cast<float>(kPageSize)));
    if (made) addTexture(texture, _currentPage);
    texture->release();
    return made;
}

void FontAtlas::addLetterDefinition(const FontLetterDefinition& definition) {
    // A later definition for the same unit replaces the earlier one.
    _letterDefinitions[definition.letteCharUTF16] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& out) const {
    const auto found = _letterDefinitions.find(letter);
    if (found == _letterDefinitions.end()) {
        out.validDefinition = false;
        return false;
    }
    out = found->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int index) {
    // Retaining before the swap keeps a texture alive when it is added again at the index it
    // already holds.
    texture->retain();
    const auto [at, inserted] = _textures.emplace(index, texture);
    if (!inserted) {
        at->second->release();
        at->second = texture;
    }
}

Texture2D* FontAtlas::getTexture(int index) const {
    const auto found = _textures.find(index);
    return found == _textures.end() ? nullptr : found->second;
}

// Copies whole-width rows from startY of the CPU buffer into the current page's texture; nothing
// happens for zero rows or a page without a texture.
void FontAtlas::uploadRows(int startY, int rows) {
    Texture2D* texture = getTexture(_currentPage);
    if (!texture || rows <= 0) return;
    texture->updateWithData(
        _currentPageData.data() + static_cast<std::size_t>(startY) * kPageSize * _bytesPerPixel, 0, startY,
        kPageSize, rows);
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text) {
    if (!_fontFreeType) return false;
    if (text.empty()) return true;
    const float scale = contentScaleFactor();
    // The line's part below the baseline, e.g. a line height of 20 and an ascender of 15 give 5.
    const int bottomHeight = static_cast<int>(_commonLineHeight - static_cast<float>(_fontAscender));
    const float offsetAdjust = _letterMargin / 2;
    // The first row touched in this call, so that a single upload at the end covers every glyph
    // placed.
    float startY = _cursor.y;
    bool anyNew = false;
    FontFreeType::GlyphBitmap glyph;
    for (const char16_t unit : text) {
        // Units already defined are skipped, including ones stored earlier as advance-only.
        if (_letterDefinitions.count(unit)) continue;
        anyNew = true;
        FontLetterDefinition definition;
        definition.letteCharUTF16 = unit;
        const bool hasBitmap = _fontFreeType->getGlyphBitmap(unit, glyph) && glyph.pixels;
        definition.xAdvance = glyph.xAdvance;
        // The page holds what FreeType rendered, which may be a pixel wider
        // than the metrics say: room is made for the bitmap itself.
        const float width = static_cast<float>(glyph.width) + _letterMargin;
        const float height = static_cast<float>(glyph.height) + _letterMargin;
        // A unit without a bitmap takes the TooLarge path and keeps only its advance.
        const auto placement = hasBitmap ? _cursor.place(width, height, _commonLineHeight)
                                         : GlyphPageCursor::Placement::TooLarge;
        if (hasBitmap && placement == GlyphPageCursor::Placement::TooLarge) {
            log("FontAtlas: glyph %u of %d x %d pixels is larger than a page; it only advances",
                static_cast<unsigned>(unit), static_cast<int>(width), static_cast<int>(height));
        }
        if (placement == GlyphPageCursor::Placement::TooLarge) {
            // Valid only when the glyph advances, as a space does.
            definition.validDefinition = definition.xAdvance != 0;
            addLetterDefinition(definition);
            continue;
        }
        if (placement == GlyphPageCursor::Placement::NewPage) {
            // Rows from startY to the page bottom are sent before the buffer is cleared, since the
            // cursor may have passed several rows in this call.
            uploadRows(static_cast<int>(startY), kPageSize - static_cast<int>(startY));
            startY = 0;
            std::fill(_currentPageData.begin(), _currentPageData.end(), 0);
            ++_currentPage;
            addPage();
        }
        const float rectY = glyph.rect.origin.y;
        definition.offsetX = glyph.rect.origin.x + offsetAdjust;
        // For example ascender 15, rectY -12 and no margin give offsetY 3; with a height of 14 and
        // bottomHeight 5, clipBottom is 5 - (14 - 12) = 3.
        definition.offsetY = static_cast<float>(_fontAscender) + rectY - offsetAdjust;
        definition.clipBottom =
            static_cast<int>(static_cast<float>(bottomHeight) - (height + rectY + offsetAdjust));
        definition.validDefinition = true;
        _fontFreeType->renderCharAt(_currentPageData.data(), kPageSize, static_cast<int>(_cursor.x),
                                    static_cast<int>(_cursor.y), glyph);
        // Dividing by the scale gives points: at scale 2, a cursor x of 100 pixels becomes U 50.
        definition.U = _cursor.x / scale;
        definition.V = _cursor.y / scale;
        definition.width = width / scale;
        definition.height = height / scale;
        definition.textureID = _currentPage;
        // One empty pixel column separates neighbouring glyphs.
        _cursor.x += width + 1;
        addLetterDefinition(definition);
    }
    // Only the rows used from startY are uploaded, not the whole page.
    if (anyNew) uploadRows(static_cast<int>(startY), _cursor.usedRowsFrom(startY, _commonLineHeight));
    return true;
}

void FontAtlas::setAliasTexParameters() {
    // The flag also sets the filtering of pages added later.
    _antialiasEnabled = false;
    for (auto& [index, texture] : _textures)
        texture->setAliasTexParameters();
}

void FontAtlas::setAntiAliasTexParameters() {
    _antialiasEnabled = true;
    for (auto& [index, texture] : _textures)
        texture->setAntiAliasTexParameters();
}

}  // namespace engine
