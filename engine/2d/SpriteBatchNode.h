// Draws all the sprites below it from one texture atlas with one draw call.
//
// Every sprite of the subtree (the "descendants", listed by atlas index) owns
// one quad slot of the atlas; the node never visits its children one by one:
// at draw time each dirty sprite rewrites its quad and the whole atlas goes
// out as one batch command. Children must be sprites of the atlas's texture.
// Labels build on it, placing their letters with insertQuadFromSprite and
// addSpriteWithoutQuad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/TextureProtocol.h"
#include "engine/renderer/BatchCommand.h"

namespace engine {

class Sprite;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    // The capacity a batch gets when asked for 0.
    static constexpr std::int64_t kDefaultCapacity = 29;

    // Autoreleased; null when the atlas cannot be made.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, std::int64_t capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, std::int64_t capacity);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // The batched sprites of the subtree; the one at position i has atlas index i.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    std::string getDescription() const override;
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void reorderChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    // Gives the sprite and its subtree quad slots at the end of the atlas.
    void appendChild(Sprite* sprite);
    // Takes the sprite's and its subtree's quads out of the atlas.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Puts the sprite's quad at `index`, growing the atlas as needed.
    void insertQuadFromSprite(Sprite* sprite, std::int64_t index);
    // Adds a sprite whose quad is already in place at slot `z`.
    void addSpriteWithoutQuad(Sprite* sprite, int z, int tag);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

protected:
    SpriteBatchNode() = default;

    // Grows the atlas by a third.
    void increaseAtlasCapacity();
    void updateBlendFunc();
    // Gives the sprite (and its subtree, at its place) the next atlas slot.
    void updateAtlasIndex(Sprite* sprite, std::int64_t* index);
    void takeAtlasIndex(Sprite* sprite, std::int64_t* index);

    TextureAtlas* _textureAtlas = nullptr;  // owned
    BlendFunc _blendFunc = BlendFunc::kAlphaPremultiplied;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;  // not retained: each is in the subtree
};

}  // namespace engine
