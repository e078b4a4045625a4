// The map holds no reference of its own: the atlas's count is the number of
// labels using it, and the entry goes when the last one gives it back.
#include "engine/renderer/FontAtlasCache.h"

#include <cstdio>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontCharMap.h"
#include "engine/renderer/FontFNT.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/Texture2D.h"

namespace engine {
namespace {

std::unordered_map<std::string, FontAtlas*>& atlases() {
    // A function-local map, built on first use.
    static std::unordered_map<std::string, FontAtlas*> map;
    return map;
}

// A hit hands the caller its own new reference, as a freshly made atlas does.
FontAtlas* findAndRetain(const std::string& name) {
    const auto found = atlases().find(name);
    if (found == atlases().end()) return nullptr;
    found->second->retain();
    return found->second;
}

FontAtlas* remember(const std::string& name, FontAtlas* atlas) {
    // A null atlas is not cached, and emplace leaves an existing entry for the same name
    // untouched.
    if (atlas) atlases().emplace(name, atlas);
    return atlas;
}

}  // namespace

// For example "a.ttf", 24, DYNAMIC and no distance field give "a.ttf_DYNAMIC_24", and with one
// "a.ttf_DYNAMIC_df24"; a kind outside 0 to 3 adds no tag.
std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size,
                                             GlyphCollection glyphs, bool useDistanceField) {
    static const char* const kKinds[] = {"_DYNAMIC_", "_NEHE_", "_ASCII_", "_CUSTOM_"};
    std::string name = fontFileName;
    const int kind = static_cast<int>(glyphs);
    if (kind >= 0 && kind < 4) name += kKinds[kind];
    if (useDistanceField) name += "df";
    return name + std::to_string(size);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    // A distance field is used only without an outline; its size is then fixed by the spread
    // constant and the scale, e.g. halved at scale 2, so config.fontSize plays no part in the key.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    int size = config.fontSize;
    if (useDistanceField) {
        Director* director = Director::findInstance();
        size = static_cast<int>(static_cast<float>(FontFreeType::kDistanceFieldFontSize) /
                                (director ? director->getContentScaleFactor() : 1.0f));
    }
    // The key always carries DYNAMIC whatever config.glyphs says, plus the outline size, so fonts
    // differing only in glyph collection share one atlas.
    const std::string name =
        generateFontName(config.fontFilePath, size, GlyphCollection::DYNAMIC, useDistanceField) +
        "_outline_" + std::to_string(config.outlineSize);
    if (FontAtlas* atlas = findAndRetain(name)) return atlas;
    FontFreeType* font = FontFreeType::create(config.fontFilePath, size, config.glyphs, config.customGlyphs,
                                              useDistanceField, config.outlineSize);
    // The caller holds the new atlas's only reference; the map adds none.
    return font ? remember(name, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    // The image offset is not part of the key, so a later request for the same file gets the first
    // atlas whatever its offset.
    const std::string name = generateFontName(fontFileName, 0, GlyphCollection::CUSTOM, false);
    if (FontAtlas* atlas = findAndRetain(name)) return atlas;
    FontFNT* font = FontFNT::create(fontFileName, imageOffset);
    return font ? remember(name, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
    const std::string name = generateFontName(plistFile, 0, GlyphCollection::CUSTOM, false);
    if (FontAtlas* atlas = findAndRetain(name)) return atlas;
    FontCharMap* font = FontCharMap::create(plistFile);
    return font ? remember(name, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    constexpr std::size_t kMaxKeyLength = 249;
    std::string key = "name:" + charMapFile + "_" + std::to_string(itemWidth) + "_" +
                      std::to_string(itemHeight) + "_" + std::to_string(startCharMap);
    // Keys are cut to 249 characters, so two long paths that differ only beyond that point share
    // an entry.
    if (key.size() > kMaxKeyLength) key.resize(kMaxKeyLength);
    const std::string name = generateFontName(key, 0, GlyphCollection::CUSTOM, false);
    if (FontAtlas* atlas = findAndRetain(name)) return atlas;
    FontCharMap* font = FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
    return font ? remember(name, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startCharMap) {
    if (!texture) return nullptr;
    char key[64];
    // The key uses the texture's GL name rather than a path; snprintf truncates within the 64
    // bytes.
    std::snprintf(key, sizeof key, "name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight,
                  startCharMap);
    const std::string name = generateFontName(key, 0, GlyphCollection::CUSTOM, false);
    if (FontAtlas* atlas = findAndRetain(name)) return atlas;
    FontCharMap* font = FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
    return font ? remember(name, font->createFontAtlas()) : nullptr;
}

// The entry is found by pointer. When the count is 1 the caller holds the last reference, so the
// entry is erased before the release frees the atlas and no dangling pointer stays in the map. An
// atlas not in the cache returns false and is not released.
bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    for (auto it = atlases().begin(); it != atlases().end(); ++it) {
        if (it->second != atlas) continue;
        if (atlas->getReferenceCount() == 1) atlases().erase(it);
        atlas->release();
        return true;
    }
    return false;
}

}  // namespace engine
