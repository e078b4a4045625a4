// The quads are handed to the renderer as they lie in the texture atlas; the
// renderer copies and transforms them when it batches the command.
#include "engine/2d/AtlasNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

AtlasNode* AtlasNode::create(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    // A failed init deletes the node outright instead of autoreleasing it, and the caller gets
    // null.
    if (!node->initWithTexture(texture, tileWidth, tileHeight, itemsToRender)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

AtlasNode::~AtlasNode() {
    if (_textureAtlas) _textureAtlas->release();
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    // Non-positive tiles are refused before any field changes; calculateMaxItems divides by these
    // sizes.
    if (tileWidth <= 0 || tileHeight <= 0) {
        log("AtlasNode: a tile of %d x %d is refused", tileWidth, tileHeight);
        return false;
    }
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::kAlphaPremultiplied;
    // A null texture or a failed atlas makes init fail, but the tile size, colour and blend fields
    // set above remain.
    TextureAtlas* atlas = texture ? TextureAtlas::createWithTexture(texture, itemsToRender) : nullptr;
    if (!atlas) return false;
    // Re-initialising drops the earlier atlas. The new atlas gets its own reference, which the
    // destructor releases.
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
    _textureAtlas->retain();
    // This runs after the atlas is stored, because the blend and item counts read the texture
    // through the atlas.
    updateBlendFunc();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    const Size size =
        _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // A 256 x 128 texture with 32 x 16 tiles gives 8 items per row and 8 per column. A fraction of
    // a tile is cut off.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::setIgnoreContentScaleFactor(bool ignore) {
    _ignoreContentScaleFactor = ignore;
    calculateMaxItems();
}

void AtlasNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
    // setOpacityModifyRGB re-applies the stored colour under the new mode.
    setOpacityModifyRGB(premultiplied);
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

const Color3B& AtlasNode::getColor() const {
    // In the opacity-modify mode the node itself holds the scaled colour, so the unscaled one
    // stored here is returned.
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setColor(const Color3B& color) {
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        // A channel of 200 at opacity 128 becomes 200 x 128 / 255 = 100 in integer arithmetic.
        shown.r = static_cast<std::uint8_t>(color.r * _displayedOpacity / 255);
        shown.g = static_cast<std::uint8_t>(color.g * _displayedOpacity / 255);
        shown.b = static_cast<std::uint8_t>(color.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    // Re-applying the unscaled colour makes the scaling follow the new opacity.
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // The colour is read under the old mode before the switch, then applied again under the new
    // one, so the visible colour base is kept.
    const Color3B color = getColor();
    _isOpacityModifyRGB = value;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    if (!_textureAtlas || _quadsToDraw <= 0) return;
    // No more quads are drawn than the atlas holds: asking for 10 with 6 in the atlas draws 6.
    const std::int64_t count = std::min(_quadsToDraw, _textureAtlas->getTotalQuads());
    if (count <= 0) return;
    _quadCommand.init(_globalZOrder, getTexture()->getName(), _glProgramState, _blendFunc,
                      _textureAtlas->getQuads(), count, transform, flags);
    // The renderer receives the address of the member command, which this call re-initialises on
    // every draw.
    renderer->addCommand(&_quadCommand);
}

}  // namespace engine
