// The parsed contents of one bitmap-font description (".fnt", in the text or
// the binary BMFont form): character rectangles, metrics and pages, kerning
// pairs, the line height and each page image's full path by its id. Configurations are cached
// per path as the caller gave it, so a file is parsed once per process (until
// the Director's purge calls purgeCachedData).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

namespace engine {

struct BMFontDef {
    std::uint32_t charID = 0;
    Rect rect;  // pixels in the page image
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xAdvance = 0;
    // The page image the rectangle is in.
    std::uint8_t page = 0;
};

struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Parses the file; null (nothing logged beyond the reason) when it is
    // missing, empty or not a font description. Autoreleased.
    static BMFontConfiguration* create(const std::string& fntFile);
    // The cached configuration of that exact path, parsed on first request;
    // a failed parse is not cached.
    static BMFontConfiguration* getOrLoad(const std::string& fntFile);
    // Releases every cached configuration.
    static void purgeCachedData();

    // The pair key: the low 16 bits of each code, first in the upper half.
    static std::uint32_t kerningKey(std::uint32_t first, std::uint32_t second) {
        return ((first & 0xFFFFu) << 16) | (second & 0xFFFFu);
    }

    // Each page's image by its id (0 to 255); a later line of an id wins.
    const std::map<int, std::string>& getPages() const { return _pages; }
    // The image of the lowest page id; empty without pages.
    std::string getAtlasName() const { return _pages.empty() ? std::string() : _pages.begin()->second; }
    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    // Every definition in file order; a later one of the same id wins.
    const std::vector<BMFontDef>& getCharacters() const { return _characters; }
    const BMFontDef* findCharacter(std::uint32_t id) const;
    const std::set<std::uint32_t>& getCharacterSet() const { return _characterSet; }
    bool hasKernings() const { return !_kernings.empty(); }
    // 0 for a pair the file does not name.
    int getKerning(std::uint32_t first, std::uint32_t second) const;

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& fntFile);
    bool parseText(const std::string& fntFile, const unsigned char* data, std::size_t size);
    void parseBinary(const std::string& fntFile, const unsigned char* data, std::size_t size);
    void addCharacter(const BMFontDef& def);
    void addKerning(std::uint32_t first, std::uint32_t second, int amount);
    void addPage(int id, const std::string& name, const std::string& fntFile);

    std::vector<BMFontDef> _characters;
    std::unordered_map<std::uint32_t, std::size_t> _characterIndex;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::map<int, std::string> _pages;
    std::unordered_map<std::uint32_t, int> _kernings;
    std::set<std::uint32_t> _characterSet;
};

}  // namespace engine
