// The node that shows one rectangle of a texture: a whole image, a part of
// it, or a frame of a sprite sheet, possibly stored turned by 90 degrees and
// trimmed of its transparent border.
//
// A sprite draws itself with one quad command whose vertices stay in node
// space (the renderer transforms them), skipping the draw while its box is
// off screen. Inside a SpriteBatchNode it draws nothing itself: its quad
// lives in the batch's atlas, rewritten from its transform relative to the
// batch whenever it is marked dirty. Sprites are never flipped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/TextureProtocol.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/TexturedVertex.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    // The key of the 2 x 2 white texture a sprite without texture shows.
    static constexpr const char* kWhiteTextureKey = "/engine_2x2_white_image";

    // Each returns an autoreleased sprite, or null when its init fails.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (and a log line) for a name the sprite-frame cache does not know.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // Batch membership ------------------------------------------------------
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    std::int64_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(std::int64_t index) { _atlasIndex = index; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const TexturedQuad& getQuad() const { return _quad; }
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    virtual void setDirtyRecursively(bool dirty);
    virtual void setReorderChildDirtyRecursively();

    // Texture and rectangle -------------------------------------------------
    // Null shows the white texture. Nothing changes while batched.
    void setTexture(Texture2D* texture) override;
    // The file's whole texture (or the white texture and a zero rect).
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const override { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    // rect in points; untrimmedSize becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Frames ----------------------------------------------------------------
    // A null frame, or a name or animation that is not cached, is logged and
    // changes nothing.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);
    virtual void setSpriteFrameFromAnimation(const std::string& animationName, std::size_t frameIndex);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame describing what the sprite shows now.
    virtual SpriteFrame* getSpriteFrame() const;

    // Blending and colour ---------------------------------------------------
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // Node ------------------------------------------------------------------
    std::string getDescription() const override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float z) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    // Rewrites a batched sprite's quad when dirty, then its children's.
    void updateTransform() override;

protected:
    Sprite() = default;

    void updateColor() override;
    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    // Marks a batched sprite (and its children) for rewriting after a
    // transform change.
    void markTransformChanged();
    // The quad's positions in node space, from the offset position and rect.
    void placeQuadInNodeSpace();
    // Checks a child given to a batched sprite and appends it to the batch.
    void appendToBatch(Node* child);

    TextureAtlas* _textureAtlas = nullptr;  // the batch's, not retained
    std::int64_t _atlasIndex = -1;
    SpriteBatchNode* _batchNode = nullptr;  // not retained
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;

    BlendFunc _blendFunc = BlendFunc::kAlphaPremultiplied;
    Texture2D* _texture = nullptr;        // retained
    SpriteFrame* _spriteFrame = nullptr;  // retained
    QuadCommand _quadCommand;

    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _frameOffset;
    TexturedQuad _quad{};
    bool _opacityModifyRGB = false;
    bool _insideBounds = true;
};

}  // namespace engine
