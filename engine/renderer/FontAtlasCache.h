// Shares one FontAtlas per font description among all labels. Every getter
// hands the caller one reference; releaseFontAtlas gives it back, and the
// last release forgets the name, so the next request builds the atlas anew.
#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/renderer/Font.h"

namespace engine {

class FontAtlas;
class Texture2D;

// An outline-font description.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
};

class FontAtlasCache {
public:
    FontAtlasCache() = delete;

    // The distance field is used only without an outline.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // The image offset is not part of the name: a second request for the
    // same file gets the first atlas whatever its offset.
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2());
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                          int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);
    // False for null or an atlas the cache does not hold.
    static bool releaseFontAtlas(FontAtlas* atlas);

    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                        bool useDistanceField);
};

}  // namespace engine
