// A font whose glyphs are the cells of a fixed grid in one image, row by
// row from a first character code: digits for scores, the statistics
// display's glyphs. No kerning.
#pragma once

#include <string>

#include "engine/renderer/Font.h"

namespace engine {

class Texture2D;

class FontCharMap : public Font {
public:
    // Null for a cell size of 0. The texture is not retained: the texture
    // cache keeps it. Autoreleased.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // The image through the texture cache; null when it cannot be loaded.
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap);
    // A property list naming "textureFilename" (beside the list), "itemWidth"
    // and "itemHeight" (pixels) and "firstChar".
    static FontCharMap* create(const std::string& plistFile);

    FontAtlas* createFontAtlas() override;
    void getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const override;

    Texture2D* getTexture() const { return _texture; }

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight) {}

    Texture2D* _texture;
    int _mapStartChar;
    int _itemWidth;
    int _itemHeight;
};

}  // namespace engine
