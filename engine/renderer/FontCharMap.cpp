// Every cell of the grid becomes a letter, whether or not the image draws
// anything there: the grid, not the pixels, defines the font.
#include "engine/renderer/FontCharMap.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

// Refuses a null texture and any cell side of 0 or less before construction, so createFontAtlas
// never divides the texture size by zero.
FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("FontCharMap: a cell of %d x %d is refused", itemWidth, itemHeight);
        return nullptr;
    }
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    font->autorelease();
    return font;
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight,
                                 int startCharMap) {
    // Without a Director there is no texture cache to load through, so the result is null.
    Director* director = Director::findInstance();
    Texture2D* texture = director ? director->getTextureCache()->addImage(charMapFile) : nullptr;
    return texture ? create(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

FontCharMap* FontCharMap::create(const std::string& plistFile) {
    Director* director = Director::findInstance();
    if (!director) return nullptr;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    // The image is looked up beside the list: for a full path ending in "/fonts/digits.plist" the
    // directory becomes the part up to and including "/fonts/". A path with no slash is used whole
    // as the directory, followed by "/".
    const std::size_t slash = fullPath.find_last_of('/');
    const std::string directory = (slash == std::string::npos ? fullPath : fullPath.substr(0, slash)) + "/";
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    auto read = [&dict](const char* key) -> const Value* {
        const auto found = dict.find(key);
        return found == dict.end() ? nullptr : &found->second;
    };
    const Value* textureName = read("textureFilename");
    if (!textureName) {
        log("FontCharMap: %s names no \"textureFilename\"", plistFile.c_str());
        return nullptr;
    }
    const float scale = director->getContentScaleFactor();
    const Value* width = read("itemWidth");
    const Value* height = read("itemHeight");
    const Value* first = read("firstChar");
    // A missing width or height reads as 0, which the texture overload then refuses. The list
    // gives pixels and the cell is kept in points: 40 pixels at content scale 2 make cells 20
    // wide, and the cast truncates any fraction.
    const auto itemWidth = static_cast<unsigned int>(static_cast<float>(width ? width->asInt() : 0) / scale);
    const auto itemHeight =
        static_cast<unsigned int>(static_cast<float>(height ? height->asInt() : 0) / scale);
    Texture2D* texture = director->getTextureCache()->addImage(directory + textureName->asString());
    if (!texture) return nullptr;
    return create(texture, static_cast<int>(itemWidth), static_cast<int>(itemHeight),
                  first ? first->asInt() : 0);
}

// Every entry is 0: a grid font has no pairs to kern.
void FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
}

FontAtlas* FontCharMap::createFontAtlas() {
    auto* atlas = new FontAtlas(*this);
    atlas->setCommonLineHeight(static_cast<float>(_itemHeight));
    Director* director = Director::findInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    const Size size = _texture->getContentSize();
    // Only whole cells count: a 100 x 64 texture with 24 x 32 cells gives 4 columns and 2 rows,
    // and the leftover 4-pixel strip on the right is ignored.
    const int rows = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    const int columns = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    // One definition serves every cell: advance, width and height are set once, and the loop
    // changes only the code and the cell's U and V.
    FontLetterDefinition definition;
    definition.validDefinition = true;
    definition.xAdvance = static_cast<int>(static_cast<float>(_itemWidth) * scale);
    definition.width = static_cast<float>(_itemWidth);
    definition.height = static_cast<float>(_itemHeight);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Codes run row by row: starting at 48 with 4 columns, row 1 column 2 is 48 + 4 + 2 =
            // 54.
            definition.letteCharUTF16 = static_cast<char16_t>(_mapStartChar + row * columns + column);
            definition.U = static_cast<float>(column * _itemWidth);
            definition.V = static_cast<float>(row * _itemHeight);
            atlas->addLetterDefinition(definition);
        }
    }
    // The whole grid is one image, added as page 0.
    atlas->addTexture(_texture, 0);
    return atlas;
}

}  // namespace engine
