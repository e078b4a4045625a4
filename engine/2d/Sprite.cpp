/*
 * Implements a textured quad node: a texture (or a shared white one), a rectangle within it that
 * may be rotated or trimmed, and the four-corner quad built from them. Every init path ends in
 * initWithTexture, which sets defaults and then calls setTexture, setTextureRect and setBatchNode
 * in that order. A standalone sprite keeps its quad in node space and draws it through its own
 * quad command. A sprite inside a SpriteBatchNode instead has updateTransform transform its quad
 * into the batch's space and write it into the batch's texture atlas at _atlasIndex. Transform and
 * colour changes mark the sprite dirty so that this write happens again.
 */
#include "engine/2d/Sprite.h"

#include "engine/2d/Animation.h"
#include "engine/2d/AnimationCache.h"
#include "engine/2d/AnimationFrame.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

// Points to pixels by the Director's content scale: at scale 2, (10,20,30,40) becomes
// (20,40,60,80).
Rect toPixels(const Rect& rect) {
    const float scale = contentScaleFactor();
    return Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                rect.size.height * scale);
}

// The 2 x 2 white texture, made and cached on first use.
Texture2D* whiteTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Looked up by key first, so the image is built only once per cache.
    if (Texture2D* texture = cache->getTextureForKey(Sprite::kWhiteTextureKey)) return texture;
    static const unsigned char kWhite[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto* image = new Image();
    Texture2D* texture = nullptr;
    // If the raw data does not load, texture stays null and callers get null.
    if (image->initWithRawData(kWhite, sizeof(kWhite), 2, 2, 8)) {
        texture = cache->addImage(image, Sprite::kWhiteTextureKey);
    }
    // The local image reference is released whether or not the upload worked.
    image->release();
    return texture;
}

// Runs the init; the sprite is autoreleased on success and deleted otherwise.
template <class Init>
Sprite* made(Sprite* sprite, Init&& init) {
    // A failed sprite is deleted directly and null is returned, so callers see no half-built
    // object.
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

// Creation -----------------------------------------------------------------

Sprite* Sprite::create() {
    return made(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return made(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return made(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return made(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return made(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    // Checked before allocating, so a null frame never creates a sprite.
    if (!frame) return nullptr;
    return made(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return made(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::~Sprite() {
    // Drops the references taken in setSpriteFrame and setTexture.
    if (_spriteFrame) _spriteFrame->release();
    if (_texture) _texture->release();
}

// Initialisation -----------------------------------------------------------

bool Sprite::init() {
    // No texture and an empty rectangle; setTexture substitutes the white texture.
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    // The whole texture, starting at its origin.
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (Node::init()) {
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        // Defaults assume premultiplied alpha; setTexture below replaces them through
        // updateBlendFunc when the texture differs.
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::kAlphaPremultiplied;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2();
        _quad = TexturedQuad{};
        _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = Color4B::WHITE;
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        // The texture must be set before the rectangle, since setTextureCoords divides by its
        // pixel size.
        setTexture(texture);
        // The rectangle's own size is the untrimmed size, so there is no trim margin around it.
        setTextureRect(rect, rotated, rect.size);
        // Leaves batch mode: atlas index reset, dirty flags cleared and the quad placed in node
        // space.
        setBatchNode(nullptr);
    }
    _recursiveDirty = true;
    setDirty(true);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // A missing texture fails the init before any state is touched.
    if (!texture) return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // Uses the frame's rectangle unrotated; setSpriteFrame then applies its rotation, offset and
    // original size.
    const bool done = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return done;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// Texture and rectangle ----------------------------------------------------

void Sprite::setTexture(Texture2D* texture) {
    // A batched sprite keeps the atlas texture, so the call is ignored.
    if (_batchNode) return;
    // Null falls back to the white texture, so a sprite made without one still draws as a tinted
    // rectangle whenever that texture can be made.
    if (!texture) texture = whiteTexture();
    if (texture == _texture) return;
    // The new texture is retained before the old one is released.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // Blend function and opacity-modify follow whether the new texture has premultiplied alpha.
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    setTexture(texture);
    // The rectangle becomes the whole new texture, or is empty if the file did not load.
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::updateBlendFunc() {
    // A batched sprite blends as its batch does.
    if (_batchNode) return;
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::kAlphaPremultiplied;
        // setOpacityModifyRGB recomputes the quad colours only when the flag actually changes.
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::kAlphaNonPremultiplied;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    // Content size is the untrimmed size; the trimmed rectangle sits inside it at _offsetPosition.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    // Centres the trimmed rectangle in the content and adds the frame offset. Content 100x80, rect
    // 60x40 and offset (5,0) give (25,20).
    _offsetPosition = Vec2(_frameOffset.x + (_contentSize.width - _rect.size.width) / 2,
                           _frameOffset.y + (_contentSize.height - _rect.size.height) / 2);
    // A batched sprite gets its vertices in updateTransform, so here it is only marked dirty.
    if (_batchNode) {
        setDirty(true);
        return;
    }
    placeQuadInNodeSpace();
}

// Bottom-left at _offsetPosition in the sprite's own space: offset (25,20) with a 60x40 rectangle
// spans (25,20) to (85,60).
void Sprite::placeQuadInNodeSpace() {
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rectInPoints) {
    const Rect rect = toPixels(rectInPoints);
    // A batched sprite maps its rectangle against the atlas texture.
    Texture2D* texture = _batchNode ? _textureAtlas->getTexture() : _texture;
    // Without a texture the previous coordinates stay.
    if (!texture) return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    if (_rectRotated) {
        // Stored turned: the rectangle's width runs along the texture's v axis.
        const float left = rect.origin.x / wide;
        // The rectangle's height spans u and its width spans v. A 64x32 pixel rectangle at the
        // origin of a 256x256 texture gives u 0 to 0.125 and v 0 to 0.25.
        const float right = (rect.origin.x + rect.size.height) / wide;
        const float top = rect.origin.y / high;
        const float bottom = (rect.origin.y + rect.size.width) / high;
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        const float left = rect.origin.x / wide;
        const float right = (rect.origin.x + rect.size.width) / wide;
        const float top = rect.origin.y / high;
        const float bottom = (rect.origin.y + rect.size.height) / high;
        // bl takes the larger v, so v grows from the rectangle's top row downwards.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

// Frames -------------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: a null sprite frame leaves the sprite as it is");
        return;
    }
    // Retain before release. Passing the current frame again skips this, but its data is still
    // applied below.
    if (frame != _spriteFrame) {
        frame->retain();
        if (_spriteFrame) _spriteFrame->release();
        _spriteFrame = frame;
    }
    // The offset must be set before setTextureRect, which uses it to place the trimmed rectangle.
    _frameOffset = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Only swapped when different; for a batched sprite setTexture ignores it.
    if (texture != _texture) setTexture(texture);
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrameFromAnimation(const std::string& animationName, std::size_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named '%s'", animationName.c_str());
        return;
    }
    // Out-of-range indices only log and leave the sprite unchanged.
    if (frameIndex >= animation->getFrames().size()) {
        log("Sprite: animation '%s' has no frame %zu", animationName.c_str(), frameIndex);
        return;
    }
    setSpriteFrame(animation->getFrames()[frameIndex]->getSpriteFrame());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    const Texture2D* texture = frame->getTexture();
    // A missing texture on either side compares as name 0.
    const GLuint frameName = texture ? texture->getName() : 0;
    const GLuint ownName = _texture ? _texture->getName() : 0;
    // True only when rectangle, texture name and offset all match; rotation and original size are
    // not compared.
    return frame->getRect() == _rect && frameName == ownName && frame->getOffset() == _frameOffset;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    const float scale = contentScaleFactor();
    // Builds a new frame on each call, with rectangle, offset and size scaled back to pixels.
    return SpriteFrame::createWithTexture(_texture, toPixels(_rect), _rectRotated,
                                          Vec2(_frameOffset.x * scale, _frameOffset.y * scale),
                                          Size(_contentSize.width * scale, _contentSize.height * scale));
}

// Colour -------------------------------------------------------------------

void Sprite::updateColor() {
    Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // With opacity-modify on, the colour is scaled by opacity: r 200 at opacity 128 gives
        // 200·128/255 ≈ 100.4, truncated to 100.
        const float alpha = _displayedOpacity / 255.0f;
        colour.r = static_cast<std::uint8_t>(colour.r * alpha);
        colour.g = static_cast<std::uint8_t>(colour.g * alpha);
        colour.b = static_cast<std::uint8_t>(colour.b * alpha);
    }
    // Every corner gets the same colour.
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = colour;
    if (_batchNode) {
        // Atlas index −1 means the quad is not in the atlas yet, so it is only marked dirty and
        // written later.
        if (_atlasIndex != -1) {
            _textureAtlas->updateQuad(_quad, _atlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    updateColor();
}

// Transform setters --------------------------------------------------------

void Sprite::markTransformChanged() {
    // Already dirty means an earlier change set the flags, so repeated setters skip the walk over
    // the children.
    if (_recursiveDirty) return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty()) setDirtyRecursively(true);
}

void Sprite::setDirtyRecursively(bool dirty) {
    _recursiveDirty = dirty;
    setDirty(dirty);
    for (Node* child : _children) {
        // Only Sprite children are descended into; any other node type ends the walk on that
        // branch.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
}

void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    markTransformChanged();
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markTransformChanged();
}

void Sprite::setPositionZ(float z) {
    Node::setPositionZ(z);
    markTransformChanged();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markTransformChanged();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markTransformChanged();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markTransformChanged();
}

void Sprite::setSkewX(float skewX) {
    Node::setSkewX(skewX);
    markTransformChanged();
}

void Sprite::setSkewY(float skewY) {
    Node::setSkewY(skewY);
    markTransformChanged();
}

void Sprite::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    markTransformChanged();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markTransformChanged();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markTransformChanged();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markTransformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    markTransformChanged();
}

void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    markTransformChanged();
}

void Sprite::setIgnoreAnchorPointForPosition(bool ignore) {
    Node::setIgnoreAnchorPointForPosition(ignore);
}

// Batch membership ---------------------------------------------------------

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    _batchNode = batchNode;
    if (batchNode) {
        // Starts from identity; updateTransform recomputes it once the sprite is dirty.
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    // Outside a batch there is no atlas slot and nothing is pending, and the quad goes back to
    // node space for the sprite's own draw.
    _atlasIndex = -1;
    _textureAtlas = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    placeQuadInNodeSpace();
}

void Sprite::setReorderChildDirtyRecursively() {
    if (_reorderChildDirty) return;
    _reorderChildDirty = true;
    // Walks up to the batch node, casting each ancestor to Sprite; appendToBatch asserts that
    // batched children are sprites. The early return above ends the walk at the first ancestor
    // already flagged.
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent())
        static_cast<Sprite*>(node)->setReorderChildDirtyRecursively();
}

void Sprite::appendToBatch(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_ASSERT_MSG(sprite, "a batched sprite's children must be sprites");
    // In a batch, the child's quad also goes into the batch's atlas, ahead of the node tree taking
    // the child.
    _batchNode->appendChild(sprite);
    if (!_reorderChildDirty) setReorderChildDirtyRecursively();
}

void Sprite::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_ASSERT(child != nullptr);
    if (_batchNode) appendToBatch(child);
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name) {
    ENGINE_ASSERT(child != nullptr);
    if (_batchNode) appendToBatch(child);
    Node::addChild(child, localZOrder, name);
}

void Sprite::reorderChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr);
    // The batch is told to reorder only on the first reorder while the flag is clear.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (_batchNode && child) {
        // The child's quad leaves the atlas before the node tree drops the child.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (_batchNode) {
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::sortAllChildren() {
    // Skips sorting unless the reorder flag is set.
    if (!_reorderChildDirty) return;
    Node::sortAllChildren();
    // In a batch, each child sorts its own children too, so the whole subtree is ordered.
    if (_batchNode) {
        for (Node* child : _children)
            child->sortAllChildren();
    }
}

// Drawing ------------------------------------------------------------------

void Sprite::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    if (!renderer || !_texture) return;
    // The box is tested again only when it moved or changed size.
    if (flags & (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY))
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    // An off-screen sprite queues no command. The visibility result holds until the next transform
    // or size change.
    if (!_insideBounds) return;
    // One quad in node space; the command gets the node transform with it.
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1, transform,
                      flags);
    renderer->addCommand(&_quadCommand);
}

void Sprite::updateTransform() {
    // Only a batched, dirty sprite rebuilds; every other case goes straight to the node's own
    // step.
    if (_batchNode && isDirty()) {
        const bool parentShown =
            !_parent || _parent == _batchNode || !static_cast<Sprite*>(_parent)->_shouldBeHidden;
        if (_visible && parentShown) {
            _shouldBeHidden = false;
            if (!_parent || _parent == _batchNode) {
                // Directly under the batch, the transform to the batch is the node-to-parent one.
                // Deeper sprites chain onto their parent's _transformToBatch, which therefore has
                // to be current already.
                _transformToBatch = getNodeToParentTransform();
            } else {
                Mat4::multiply(static_cast<Sprite*>(_parent)->_transformToBatch, getNodeToParentTransform(),
                               &_transformToBatch);
            }
            const float* m = _transformToBatch.m;
            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const auto corner = [&](float x, float y) {
                // Applies the matrix's 2D part and translation (entries 0, 1, 4, 5, 12, 13) to
                // each corner; z is the sprite's own positionZ.
                return Vec3(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], _positionZ);
            };
            _quad.bl.vertices = corner(x1, y1);
            _quad.br.vertices = corner(x2, y1);
            _quad.tl.vertices = corner(x1, y2);
            _quad.tr.vertices = corner(x2, y2);
        } else {
            // Collapsing the quad to a point leaves nothing to draw in the atlas, and
            // _shouldBeHidden hides the children through the parentShown test.
            _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3();
            _shouldBeHidden = true;
        }
        // Written back only when the sprite has an atlas slot.
        if (_textureAtlas && _atlasIndex >= 0) _textureAtlas->updateQuad(_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

std::string Sprite::getDescription() const {
    // Batched sprites report the atlas texture's name; 0 is reported when there is no texture.
    const Texture2D* texture = _batchNode ? _textureAtlas->getTexture() : _texture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

}  // namespace engine
