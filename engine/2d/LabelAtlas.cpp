// A cell is picked by (byte - first character) as an unsigned byte, so every
// byte maps to some cell; the quads grow with the text and are reused when
// it shrinks.
#include "engine/2d/LabelAtlas.h"

#include <cstdio>

#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

// On a failed init the object is deleted directly rather than released, because it was never
// autoreleased; the caller gets null.
LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    // The quad capacity starts at the text's byte count; setString grows it when longer text
    // arrives.
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size()))) return false;
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    const auto length = static_cast<std::int64_t>(text.size());
    // When the capacity cannot be grown the call does nothing, and the previous text, quads and
    // size stay.
    if (length > _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(length)) return;
    _string = text;
    updateAtlasValues();
    // Content size is one cell per byte, in points: 4 bytes with 16x24 cells give 64x24.
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    // Without cells per row there is no grid to index, and the modulo and division below would be
    // by zero.
    if (_itemsPerRow == 0) return;
    Texture2D* texture = _textureAtlas->getTexture();
    // Texture coordinates are measured in pixels, so cell sizes in points are scaled here, while
    // vertex positions below stay in points.
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float itemWidthPx = static_cast<float>(_itemWidth) * scale;
    const float itemHeightPx = static_cast<float>(_itemHeight) * scale;
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    TexturedQuad* quads = _textureAtlas->getQuads();
    for (std::size_t i = 0; i < _string.size(); ++i) {
        // The subtraction wraps in eight bits. With a first character of '0' and 10 cells per row,
        // '5' lands in cell 5, which is column 5 of row 0.
        const auto cell = static_cast<std::uint8_t>(static_cast<unsigned char>(_string[i]) - _mapStartChar);
        const int column = cell % _itemsPerRow;
        const int row = cell / _itemsPerRow;
        const float left = static_cast<float>(column) * itemWidthPx / textureWide;
        const float right = left + itemWidthPx / textureWide;
        const float top = static_cast<float>(row) * itemHeightPx / textureHigh;
        const float bottom = top + itemHeightPx / textureHigh;
        const float x0 = static_cast<float>(i) * static_cast<float>(_itemWidth);
        const float x1 = x0 + static_cast<float>(_itemWidth);
        const auto h = static_cast<float>(_itemHeight);
        TexturedQuad& quad = quads[i];
        quad.tl = {Vec3(x0, h, 0), color, {left, top}};
        quad.tr = {Vec3(x1, h, 0), color, {right, top}};
        quad.bl = {Vec3(x0, 0, 0), color, {left, bottom}};
        quad.br = {Vec3(x1, 0, 0), color, {right, bottom}};
    }
    const auto length = static_cast<std::int64_t>(_string.size());
    // Brings the atlas's quad total to the text length by passing the difference between the two.
    _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        // Premultiplies by opacity: red 200 at opacity 128 becomes 200*128/255 = 100.
        color.r = static_cast<std::uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<std::uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<std::uint8_t>(color.b * _displayedOpacity / 255);
    }
    TexturedQuad* quads = _textureAtlas->getQuads();
    for (std::size_t i = 0; i < _string.size(); ++i) {
        quads[i].tl.colors = quads[i].tr.colors = quads[i].bl.colors = quads[i].br.colors = color;
    }
}

std::string LabelAtlas::getDescription() const {
    char head[48];
    std::snprintf(head, sizeof head, "<LabelAtlas | Tag = %d, Label = '", getTag());
    // The text is appended after formatting, so its length is not bounded by the buffer.
    return head + _string + "'>";
}

}  // namespace engine
