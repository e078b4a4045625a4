// Sprites drawn for real: sheet frames stored rotated and trimmed, colours
// and opacity, the white texture, frame names that are not there, and the
// batch node's atlas bookkeeping, read back from a 128 x 128 headless view.
#include "engine/2d/Sprite.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/2d/Animation.h"
#include "engine/2d/AnimationCache.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/2d/SpriteSceneTest.h"

namespace engine {
namespace {

using namespace spritesheet;

using SpriteTest = spritesheet::SpriteSceneTest;

// The frame's 30 x 40 content is stored on its side as a 40 x 30 region, u from 10 to 50 and v
// from 20 to 50 in 256ths. The quad swaps the axes: up the sprite runs along u and right runs
// along v. That is why bl and br share the left u, and bl and tl share the top v.
TEST_F(SpriteTest, ARotatedFrameIsTurnedBackUpright) {
    Sprite* sprite = frameSprite("rotated.png", 10, 10);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    const TexturedQuad& quad = sprite->getQuad();
    const float left = 10.0f / 256, right = 50.0f / 256, top = 20.0f / 256, bottom = 50.0f / 256;
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, left);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, top);
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, left);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, bottom);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, right);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, top);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, right);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.v, bottom);

    scene->addChild(sprite);
    // The samples are the four quarters in the order bottom-left, bottom-right, top-left,
    // top-right, then x 45, which lies past the right edge where only the background shows.
    const std::vector<Color4B> expected = {kBottomLeft, kBottomRight, kTopLeft, kTopRight, kBackground};
    EXPECT_EQ(frame({{17, 20}, {32, 20}, {17, 40}, {32, 40}, {45, 25}}), expected)
        << "each quarter where the sprite's own axes put it, nothing beyond its 30 x 40 box";
}

TEST_F(SpriteTest, ATrimmedFrameSitsWhereItWasCutFrom) {
    Sprite* sprite = frameSprite("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(100, 100)) << "the untrimmed size";
    // The expected numbers come from a 60 x 40 cut of a 100 x 100 image with a (5, -3) offset,
    // centred and shifted. That gives x = (100 - 60) / 2 + 5 = 25 and y = (100 - 40) / 2 - 3 = 27,
    // so the quad runs to (25 + 60, 27 + 40) = (85, 67).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(25, 27));
    EXPECT_EQ(sprite->getQuad().bl.vertices, Vec3(25, 27, 0));
    EXPECT_EQ(sprite->getQuad().tr.vertices, Vec3(85, 67, 0));
    scene->addChild(sprite);
    // Each pair of samples straddles a corner, with one pixel outside and the first inside at
    // bottom-left, then the last inside and one outside at top-right.
    const std::vector<Color4B> expected = {kBackground, kTrimmed, kTrimmed, kBackground};
    EXPECT_EQ(frame({{24, 26}, {25, 27}, {84, 66}, {85, 67}}), expected);
}

TEST_F(SpriteTest, AnAliasShowsItsFrame) {
    Sprite* sprite = frameSprite("alias.png", 4, 4);
    scene->addChild(sprite);
    // The alias name resolves to the frame cached as aliased.png, and the pixel confirms that this
    // frame is what gets drawn.
    EXPECT_TRUE(
        sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("aliased.png")));
    EXPECT_EQ(frame({{13, 13}}), std::vector<Color4B>{kAliased});
}

TEST_F(SpriteTest, OpacityAndColourGoIntoTheVertices) {
    Sprite* sprite = frameSprite("plain.png");
    ASSERT_TRUE(sprite->isOpacityModifyRGB()) << "PNG textures carry premultiplied alpha";
    sprite->setOpacity(128);
    // With premultiplied alpha, opacity also scales the vertex RGB, giving 255 * 128 / 255 = 128
    // on each channel of each corner.
    for (const TexturedVertex* v :
         {&sprite->getQuad().tl, &sprite->getQuad().bl, &sprite->getQuad().tr, &sprite->getQuad().br})
        EXPECT_EQ(v->colors, Color4B(128, 128, 128, 128));
    sprite->setOpacity(255);
    // The tint multiplies the texel, so the orange's red falls to zero and its green of 128
    // remains.
    sprite->setColor(Color3B(0, 255, 0));
    scene->addChild(sprite);
    EXPECT_EQ(frame({{16, 16}}), std::vector<Color4B>{Color4B(0, 128, 0, 255)}) << "orange tinted green";
}

TEST_F(SpriteTest, ASpriteWithoutTextureShowsTheWhiteTexture) {
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    // After create, the cache holds the white texture under kWhiteTextureKey. The empty sprite
    // uses that very texture, 2 pixels wide, and blends it as non-premultiplied.
    Texture2D* white = director->getTextureCache()->getTextureForKey(Sprite::kWhiteTextureKey);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(empty->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(empty->getBlendFunc(), BlendFunc::kAlphaNonPremultiplied);

    // A 20 x 10 rect anchored at the origin with a blue tint draws a solid box, so x 5 is inside
    // it and x 25 is past its edge.
    empty->setTextureRect(Rect(0, 0, 20, 10));
    empty->setAnchorPoint(Vec2(0, 0));
    empty->setColor(Color3B(0, 0, 255));
    scene->addChild(empty);
    const std::vector<Color4B> expected = {Color4B(0, 0, 255, 255), kBackground};
    EXPECT_EQ(frame({{5, 5}, {25, 5}}), expected);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, NamesThatAreNotThereChangeNothing) {
    Sprite* sprite = frameSprite("plain.png");
    Animation* walk = Animation::createWithSpriteFrames(
        {SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png")}, 1);
    AnimationCache::getInstance()->addAnimation(walk, "walk");
    const Rect before = sprite->getTextureRect();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    // walk holds one frame, so index 1 is out of range, and run is not cached at all. Each of
    // these four calls leaves the texture rect unchanged.
    sprite->setSpriteFrame("nothing.png");
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    sprite->setSpriteFrameFromAnimation("run", 0);
    sprite->setSpriteFrameFromAnimation("walk", 1);
    EXPECT_EQ(sprite->getTextureRect(), before);
    sprite->setSpriteFrameFromAnimation("walk", 0);
    EXPECT_EQ(sprite->getTextureRect(), Rect(100, 100, 60, 40));
}

TEST_F(SpriteTest, AFrameOfTheSpriteDescribesWhatItShows) {
    Sprite* sprite = frameSprite("trimmed.png");
    SpriteFrame* shown = sprite->getSpriteFrame();
    EXPECT_EQ(shown->getRectInPixels(), Rect(100, 100, 60, 40));
    EXPECT_EQ(shown->getOffsetInPixels(), Vec2(5, -3));
    EXPECT_EQ(shown->getOriginalSizeInPixels(), Size(100, 100));
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));
    sprite->setSpriteFrame("plain.png");
    EXPECT_FALSE(sprite->isFrameDisplayed(shown));
    sprite->setSpriteFrame(shown);
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(25, 27));
}

// Each test gets a batch node on the cached sheet.png texture with a requested capacity of 0,
// already attached to the scene. batched() adds a frame sprite under the given parent, which is
// either the batch or a sprite inside it.
class SpriteBatchTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        sheet = director->getTextureCache()->getTextureForKey("sheet.png");
        ASSERT_NE(sheet, nullptr);
        batch = SpriteBatchNode::createWithTexture(sheet, 0);
        scene->addChild(batch);
    }

    Sprite* batched(Node* parent, const std::string& name, float x = 0, float y = 0) {
        Sprite* sprite = frameSprite(name, x, y);
        parent->addChild(sprite);
        return sprite;
    }

    Texture2D* sheet = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchTest, ABatchOfCapacityZeroHolds29AndGrowsByAThird) {
    // A request for 0 yields 29 slots. The 30th quad overflows them, and the atlas grows to a
    // third more than the 30 now needed: 30 + 10 = 40.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    for (int i = 0; i < 29; ++i)
        batched(batch, "plain.png");
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    batched(batch, "plain.png");
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
    EXPECT_EQ(batch->getDescendants().size(), 30u);
}

TEST_F(SpriteBatchTest, BatchedSpritesDrawInOneCallWhereTheyStand) {
    batched(batch, "plain.png", 0, 0);
    batched(batch, "rotated.png", 40, 0);
    batched(batch, "alias.png", 80, 0)->setOpacity(255);
    const std::vector<Color4B> expected = {kPlain, kBottomLeft, kTopRight, kAliased};
    // The samples are the plain sprite, the rotated sprite's bottom-left and top-right quarters in
    // its box from x 40, and the alias at x 80. All three sprites come from one drawn batch.
    EXPECT_EQ(frame({{16, 16}, {47, 10}, {62, 30}, {90, 10}}), expected);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(SpriteBatchTest, RemovingTheFirstReindexesTheOthers) {
    Sprite* first = batched(batch, "plain.png", 0, 0);
    Sprite* second = batched(batch, "rotated.png", 40, 0);
    Sprite* third = batched(batch, "alias.png", 80, 0);
    // removeChild drops the batch's hold on the sprite. The retain keeps it alive for the checks
    // below, and the release balances it.
    first->retain();
    batch->removeChild(first);
    EXPECT_EQ(second->getAtlasIndex(), 0);
    EXPECT_EQ(third->getAtlasIndex(), 1);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_EQ(first->getAtlasIndex(), -1);
    EXPECT_EQ(first->getQuad().bl.vertices, Vec3(0, 0, 0)) << "back in node space";
    first->release();
    const std::vector<Color4B> expected = {kBackground, kBottomLeft, kAliased};
    EXPECT_EQ(frame({{16, 16}, {47, 10}, {90, 10}}), expected);
}

TEST_F(SpriteBatchTest, ASpriteUnderAHiddenSpriteWritesZeros) {
    Sprite* parent = batched(batch, "plain.png", 0, 0);
    Sprite* child = batched(parent, "alias.png", 40, 40);
    // An empty sample list still renders a frame, so the atlas holds the quads as drawn when they
    // are read.
    frame({});
    const TexturedQuad& shown = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    EXPECT_EQ(shown.bl.vertices, Vec3(40, 40, 0)) << "placed relative to the batch through its parent";
    parent->setVisible(false);
    frame({});
    const TexturedQuad& hidden = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    // Under an invisible ancestor the child's quad keeps its atlas slot, but all four corners
    // collapse to the origin.
    for (const TexturedVertex* v : {&hidden.tl, &hidden.bl, &hidden.tr, &hidden.br})
        EXPECT_EQ(v->vertices, Vec3(0, 0, 0));
    parent->setVisible(true);
    EXPECT_EQ(frame({{50, 50}}), std::vector<Color4B>{kAliased});
}

TEST_F(SpriteBatchTest, ReorderingSortsTheAtlasByZ) {
    Sprite* back = batched(batch, "plain.png", 0, 0);
    Sprite* front = batched(batch, "alias.png", 10, 10);
    EXPECT_EQ(frame({{15, 15}}), std::vector<Color4B>{kAliased});
    // Moving front to z -1 puts it first in both the atlas and the descendant list, so back now
    // draws over it at the shared pixel.
    batch->reorderChild(front, -1);
    EXPECT_EQ(frame({{15, 15}}), std::vector<Color4B>{kPlain});
    EXPECT_EQ(front->getAtlasIndex(), 0);
    EXPECT_EQ(back->getAtlasIndex(), 1);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{front, back}));
}

}  // namespace
}  // namespace engine
