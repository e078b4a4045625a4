// The clipping layer drawn for real: pixels inside and outside the box, a
// nested layer clipped to the intersection (and to nothing when the boxes do
// not meet), the outer box restored after the inner layer, unclipped
// children, and the layer's misuse.
#include "qk/Scissor.h"

#include <gtest/gtest.h>

#include "engine/2d/ActionTransform.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "tests/qk/WidgetScene.h"

namespace engine {
namespace {

using ClipLayer = Scissor<Layer>;

// Black is what the tests read where nothing was drawn.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite = Color4B::WHITE;
const Color4B kRed(255, 0, 0, 255);

class ScissorTest : public widgetscene::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        colouredsheets::writeImage(dir, "red.png", kRed);
        scene = Scene::create();
    }

    // A sprite of the image covering (x, y, w, h) in its parent's space.
    static Sprite* block(const char* image, float x, float y, float w, float h) {
        Sprite* sprite = Sprite::create(image);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, y);
        sprite->setScale(w / sprite->getContentSize().width, h / sprite->getContentSize().height);
        return sprite;
    }

    // A clipping layer at `position` with the box (0, 0, size, size).
    static IntrusivePtr<ClipLayer> clipLayer(const Vec2& position, float size) {
        IntrusivePtr<ClipLayer> layer = ClipLayer::create();
        layer->setPosition(position);
        layer->setScissorRect(Rect(0, 0, size, size));
        // The box is in the layer's own space, so with the layer at (8, 8) a 16 box covers (8, 8)
        // to (24, 24) in the scene.
        layer->setScissorEnabled(true);
        return layer;
    }

    Scene* scene = nullptr;
};

TEST_F(ScissorTest, ChildrenAreDrawnOnlyInsideTheBox) {
    IntrusivePtr<ClipLayer> layer = clipLayer(Vec2(8, 8), 16);
    // The block reaches (56, 56) in the scene, well past the box, so (30, 30) shows white only
    // once clipping is switched off.
    layer->addChild(block("white.png", 0, 0, 48, 48));
    scene->addChild(layer.ptr());
    run(scene);

    EXPECT_EQ(pixels({{12, 12}, {23, 23}, {30, 30}, {4, 4}}),
              (std::vector<Color4B>{kWhite, kWhite, kBlack, kBlack}))
        << "the box runs from (8, 8) to (24, 24) in the scene";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the test is switched off after the layer";

    layer->setScissorEnabled(false);
    EXPECT_EQ(pixels({{30, 30}}), std::vector<Color4B>{kWhite});
}

TEST_F(ScissorTest, NonScissorChildrenAreDrawnUnclippedOnTheLayer) {
    IntrusivePtr<ClipLayer> layer = clipLayer(Vec2(8, 8), 16);
    Sprite* badge = block("white.png", 32, 32, 8, 8);
    // The badge lies at (32, 32) to (40, 40) in the layer, (40, 40) to (48, 48) in the scene,
    // outside the box, yet (44, 44) is white.
    layer->addNonScissorChild(badge, 1, "badge");
    scene->addChild(layer.ptr());
    run(scene);

    EXPECT_EQ(badge->getParent(), layer.ptr());
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "the layer's children are the clipped ones";
    EXPECT_EQ(pixels({{44, 44}}), std::vector<Color4B>{kWhite});
}

TEST_F(ScissorTest, ANestedLayerClipsToTheIntersectionAndTheOuterBoxComesBack) {
    // Outer box (0, 0)-(32, 32); inner box (16, 16)-(48, 48); both filled.
    IntrusivePtr<ClipLayer> outer = clipLayer(Vec2(0, 0), 32);
    IntrusivePtr<ClipLayer> inner = clipLayer(Vec2(16, 16), 32);
    inner->addChild(block("white.png", -16, -16, 64, 64));
    outer->addChild(inner.ptr(), 0);
    outer->addChild(block("red.png", 0, 0, 64, 64), 1);
    scene->addChild(outer.ptr());
    run(scene);

    // Worked points: (20, 20) is inside both boxes, (8, 8) only in the outer, (40, 40) and (40, 8)
    // outside the outer box.
    EXPECT_EQ(pixels({{20, 20}, {8, 8}, {40, 40}, {40, 8}}),
              (std::vector<Color4B>{kRed, kRed, kBlack, kBlack}))
        << "red drawn after the inner layer fills the whole outer box again";

    // Child 1 is the red block, at z-order 1 after the inner layer at 0; hiding it leaves only
    // white, which shows only in the intersection (16, 16) to (32, 32).
    outer->getChildren()[1]->setVisible(false);
    EXPECT_EQ(pixels({{20, 20}, {30, 30}, {8, 8}, {40, 40}}),
              (std::vector<Color4B>{kWhite, kWhite, kBlack, kBlack}));
}

TEST_F(ScissorTest, ANestedLayerOutsideTheOuterBoxShowsNothing) {
    IntrusivePtr<ClipLayer> outer = clipLayer(Vec2(0, 0), 32);
    // The inner box covers (40, 40) to (56, 56), beyond the outer box's (32, 32) corner, so the
    // intersection is empty and even (44, 44) stays black.
    IntrusivePtr<ClipLayer> inner = clipLayer(Vec2(40, 40), 16);
    inner->addChild(block("white.png", -40, -40, 64, 64));
    outer->addChild(inner.ptr());
    scene->addChild(outer.ptr());
    run(scene);

    EXPECT_EQ(pixels({{8, 8}, {44, 44}}), (std::vector<Color4B>{kBlack, kBlack}));
}

TEST_F(ScissorTest, OpacityAndColourReachTheClippedChildren) {
    IntrusivePtr<ClipLayer> layer = clipLayer(Vec2(0, 0), 16);
    Sprite* child = block("white.png", 0, 0, 8, 8);
    layer->addChild(child);
    // The layer passes opacity and colour on to its children, as their displayed values show.
    layer->setOpacity(128);
    layer->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));

    Sprite* late = block("white.png", 0, 0, 8, 8);
    layer->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a child added later takes the layer's opacity";
}

TEST_F(ScissorTest, ARemovedLayerLetsGoOfItsChildrensActions) {
    IntrusivePtr<ClipLayer> layer = clipLayer(Vec2(0, 0), 16);
    Sprite* child = block("white.png", 0, 0, 8, 8);
    layer->addChild(child);
    scene->addChild(layer.ptr());
    run(scene);
    // The action is tagged so its presence can be checked after the layer leaves the scene with
    // cleanup.
    child->runAction(MoveBy::create(10, Vec2(10, 0)))->setTag(7);
    layer->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getActionByTag(7), nullptr);
}

TEST_F(ScissorTest, MisuseStopsTheProgram) {
    IntrusivePtr<ClipLayer> layer = clipLayer(Vec2(0, 0), 16);
    // A negative width or height stops on the assertion in setScissorRect.
    EXPECT_DEATH(layer->setScissorRect(Rect(0, 0, -1, 4)), "_frame.size.width >= 0");
    EXPECT_DEATH(layer->setScissorRect(Rect(0, 0, 4, -1)), "_frame.size.height >= 0");

    Layer* parent = Layer::create();
    parent->addChild(layer.ptr());
    scene->addChild(parent);
    run(scene);
    // A rotation on an ancestor is caught only when drawing; pixels with no sample points still
    // renders the scene, and that draw stops on check_null_rotate.
    parent->setRotation(90);
    EXPECT_DEATH(pixels({}), "check_null_rotate\\(\\)");
}

}  // namespace
}  // namespace engine
