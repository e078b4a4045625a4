/*
 * Stores a frame's geometry in pixels and derives the point values by dividing by the Director's
 * content scale factor at init. `create` takes points and scales them to pixels, and `init`
 * divides them back; `createWithTexture` and `clone` take pixels directly. A set texture is
 * retained; otherwise `getTexture` falls back to the texture cache by file name.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/2d/internal/Autoreleased.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& textureFileName, const Rect& rect) {
    // At scale 2, the point rect (10, 20, 30, 40) becomes pixels (20, 40, 60, 80), and init
    // recovers the points. The frame is untrimmed: it has a zero offset and an original size equal
    // to the rect.
    const float scale = contentScaleFactor();
    const Rect inPixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                        rect.size.height * scale);
    auto* frame = new SpriteFrame();
    frame->init(textureFileName, inPixels, false, Vec2(), inPixels.size);
    return autoreleased(frame);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    auto* frame = new SpriteFrame();
    // An empty file name means `getTexture` can return only the texture set here, or null.
    frame->init({}, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->setTexture(texture);
    return autoreleased(frame);
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

void SpriteFrame::init(const std::string& textureFileName, const Rect& rectInPixels, bool rotated,
                       const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    const float scale = contentScaleFactor();
    _textureFilename = textureFileName;
    _rectInPixels = rectInPixels;
    _rect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale,
                 rectInPixels.size.width / scale, rectInPixels.size.height / scale);
    _rotated = rotated;
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
    _originalSizeInPixels = untrimmedSizeInPixels;
    _originalSize = Size(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
}

Texture2D* SpriteFrame::getTexture() const {
    if (_texture) return _texture;
    if (!_textureFilename.empty())
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* frame = new SpriteFrame();
    // Points are recomputed from the pixel values with the current scale factor, and the clone
    // retains the same texture.
    frame->init(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    frame->setTexture(_texture);
    return autoreleased(frame);
}

}  // namespace engine
