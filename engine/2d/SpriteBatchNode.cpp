/*
 * Keeps one texture atlas in step with the sprite subtree below this node, so the whole subtree
 * draws as one batch command. Adding a child appends quad slots for it and its descendants, and
 * removing one takes them out. `_descendants` mirrors the atlas, so that position i holds the
 * sprite with atlas index i. After a z-order change, `visit` calls `sortAllChildren`, which
 * renumbers slots depth-first and swaps quads to match. `draw` then lets each child rewrite its
 * dirty quads and submits the atlas once.
 */
#include "engine/2d/SpriteBatchNode.h"

#include <algorithm>
#include <utility>

#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

namespace {

Sprite* asSprite(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_ASSERT_MSG(sprite, "a sprite batch node's children must be sprites");
    return sprite;
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::int64_t capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (_textureAtlas) _textureAtlas->release();
}

// Builds the batch on a new, empty texture with the default capacity.
bool SpriteBatchNode::init() {
    auto* texture = new Texture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::int64_t capacity) {
    // A capacity of 0 becomes `kDefaultCapacity`, which is 29.
    if (capacity == 0) capacity = kDefaultCapacity;
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    // The old atlas is released only once the new one is made, so a failed call leaves the batch
    // as it was.
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
    // This runs after the atlas is set because it reads the texture from the atlas.
    updateBlendFunc();
    // Reserved for the expected sprite count so that early appends do not reallocate.
    _children.reserve(static_cast<std::size_t>(capacity));
    _descendants.reserve(static_cast<std::size_t>(capacity));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc() {
    const Texture2D* texture = getTexture();
    // A null texture counts as non-premultiplied.
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
}

std::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

// The tree -----------------------------------------------------------------

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    Sprite* sprite = asSprite(child);
    Node::addChild(child, localZOrder, tag);
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    Sprite* sprite = asSprite(child);
    Node::addChild(child, localZOrder, name);
    appendChild(sprite);
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr);
    if (child->getLocalZOrder() == localZOrder) return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // The atlas slots of the sprite and its subtree are dropped first, while the child is still
    // attached here.
    removeSpriteFromAtlas(asSprite(child));
    Node::removeChild(child, cleanup);
}

// Sprites are unbatched before the base class removes them, then the mirror list and the quads are
// cleared together.
void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::increaseAtlasCapacity() {
    // Rounds up for small sizes: 29 becomes (116 + 4) / 3 = 40, and 0 becomes 1.
    const std::int64_t capacity = (_textureAtlas->getCapacity() * 4 + 4) / 3;
    ENGINE_ASSERT_MSG(capacity <= TextureAtlas::kMaxCapacity && _textureAtlas->resizeCapacity(capacity),
                      "a sprite batch cannot grow its atlas");
}

// Recurses depth-first, so a sprite's slot comes right before its subtree's; the dirty batch flag
// has `sortAllChildren` renumber them by z-order later.
void SpriteBatchNode::appendChild(Sprite* sprite) {
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    // The slot first gets the sprite's current quad, and dirty makes the next draw rewrite it from
    // the batch-relative transform.
    sprite->setDirty(true);
    // A full atlas grows before the insert so that one more quad fits.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();
    _descendants.push_back(sprite);
    const auto index = static_cast<std::int64_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(sprite->getQuad(), index);
    for (Node* child : sprite->getChildren())
        appendChild(asSprite(child));
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    const std::int64_t index = sprite->getAtlasIndex();
    // An index outside the atlas, such as -1 for a sprite never given a slot, removes no quad, but
    // the sprite is still unbatched.
    if (index >= 0 && index < _textureAtlas->getTotalQuads()) _textureAtlas->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);
    auto found = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (found != _descendants.end()) {
        // Later sprites shift down one to match the atlas: removing index 2 of 5 renumbers the
        // sprites at 3 and 4 to 2 and 3.
        for (auto later = found + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(found);
    }
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, std::int64_t index) {
    ENGINE_ASSERT(sprite != nullptr && index >= 0);
    // Grows until the index is below capacity and a free slot remains: capacity 29 with index 35
    // becomes 40.
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads())
        increaseAtlasCapacity();
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    // The quad goes no further than the end of the atlas, while the sprite keeps the requested
    // atlas index.
    _textureAtlas->insertQuad(sprite->getQuad(), std::min(index, _textureAtlas->getTotalQuads()));
    sprite->setDirty(true);
    // Writes the real quad now rather than waiting for draw.
    sprite->updateTransform();
}

void SpriteBatchNode::addSpriteWithoutQuad(Sprite* sprite, int z, int tag) {
    ENGINE_ASSERT(sprite != nullptr);
    // `z` doubles as the atlas index; inserting before the first sprite whose index is at least
    // `z` keeps `_descendants` ordered by index.
    sprite->setAtlasIndex(z);
    auto place = std::find_if(_descendants.begin(), _descendants.end(),
                              [z](const Sprite* other) { return other->getAtlasIndex() >= z; });
    _descendants.insert(place, sprite);
    // The base `addChild` is used so that no new quad is appended.
    Node::addChild(sprite, z, tag);
    // The letters are in order already.
    reorderBatch(false);
}

// Sorting ------------------------------------------------------------------

void SpriteBatchNode::sortAllChildren() {
    // Skipped unless a child was added or reordering was requested, so the slots stay as they are.
    if (!_reorderChildDirty) return;
    Node::sortAllChildren();
    // Each child's own children are sorted first, since `updateAtlasIndex` reads them in z-order.
    for (Node* child : _children)
        child->sortAllChildren();
    std::int64_t index = 0;
    for (Node* child : _children)
        updateAtlasIndex(static_cast<Sprite*>(child), &index);
    _reorderChildDirty = false;
}

void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, std::int64_t* index) {
    const auto& children = sprite->getChildren();
    bool needsIndex = true;
    // A sprite takes its slot before its first child with z >= 0, so negative-z children draw
    // behind it. With children at z -1, 0 and 2, the order is the z -1 subtree, the sprite, then
    // the z 0 and z 2 subtrees.
    if (children.empty() || children.front()->getLocalZOrder() >= 0) {
        takeAtlasIndex(sprite, index);
        needsIndex = false;
    }
    for (Node* child : children) {
        if (needsIndex && child->getLocalZOrder() >= 0) {
            takeAtlasIndex(sprite, index);
            needsIndex = false;
        }
        updateAtlasIndex(static_cast<Sprite*>(child), index);
    }
    // Every child had a negative z, so the sprite comes after all of them.
    if (needsIndex) takeAtlasIndex(sprite, index);
}

void SpriteBatchNode::takeAtlasIndex(Sprite* sprite, std::int64_t* index) {
    const std::int64_t oldIndex = sprite->getAtlasIndex();
    const std::int64_t newIndex = *index;
    sprite->setAtlasIndex(newIndex);
    sprite->setOrderOfArrival(0);
    // The sprite swaps places with whatever holds `newIndex`, in both the quads and
    // `_descendants`. The displaced sprite takes `oldIndex` and gets its final slot when its own
    // turn comes.
    if (oldIndex != newIndex) {
        TexturedQuad* quads = _textureAtlas->getQuads();
        std::swap(quads[oldIndex], quads[newIndex]);
        _descendants[newIndex]->setAtlasIndex(oldIndex);
        std::swap(_descendants[oldIndex], _descendants[newIndex]);
    }
    ++*index;
}

// Drawing ------------------------------------------------------------------

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    // Children are never visited one by one; drawing the atlas covers the whole subtree.
    if (!_visible || !isVisitedByCamera()) return;
    sortAllChildren();
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    _director->loadMatrix(Director::MatrixStackType::MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    _director->popMatrix(Director::MatrixStackType::MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    // Nothing is submitted for a null renderer or an empty atlas.
    if (!renderer || _textureAtlas->getTotalQuads() == 0) return;
    // Each child rewrites its own quad and its subtree's when dirty, so the atlas is current
    // before the command is queued.
    for (Node* child : _children)
        child->updateTransform();
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

}  // namespace engine
