// The layered scene with the game's own shadow image, frames stepped on the
// virtual clock: z orders and the shadow's fades as layers open and close
// (in and out of order), what exitPrevious pauses, leaving the scene with
// dialogs open, and misuse.
#include "qk/SmartScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ActionTransform.h"
#include "engine/platform/GLView.h"
#include "tests/qk/WidgetScene.h"

namespace engine {
namespace {

// Points at the fixture's events only between SetUp and TearDown, so layers that enter or exit
// outside that window record nothing.
std::vector<std::string>* g_events = nullptr;

// A layer that records its entries and exits and counts its updates and the
// touches it hears (all at once, so a doubled listener would count twice).
class RecordingLayer : public Layer {
public:
    // Returns an autoreleased layer with touches and per-frame update switched on, named for the
    // event lines it records.
    static RecordingLayer* create(const std::string& name) {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->_label = name;
        // Touch and update are on so the tests can see whether a paused layer still hears taps and
        // frames.
        layer->setTouchEnabled(true);
        layer->scheduleUpdate();
        layer->autorelease();
        return layer;
    }
    void onEnter() override {
        Layer::onEnter();
        // Recorded after the base entry here and before the base exit in onExit, so each pair of
        // lines brackets the layer's running span.
        if (g_events) g_events->push_back("enter " + _label);
    }
    void onExit() override {
        if (g_events) g_events->push_back("exit " + _label);
        Layer::onExit();
    }
    void update(float) override { ++updates; }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { ++touches; }

    // Read by the tests; a layer whose update or touch listener was registered twice would count
    // twice per frame or tap.
    int updates = 0;
    int touches = 0;

private:
    std::string _label;
};

// Runs a SmartScene whose main layer carries a white backdrop, and records the enter and exit
// lines of every RecordingLayer.
class SmartSceneTest : public widgetscene::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        mainLayer = RecordingLayer::create("main");
        Sprite* backdrop = Sprite::create("white.png");
        backdrop->setAnchorPoint(Vec2(0, 0));
        backdrop->setScale(8);
        mainLayer->addChild(backdrop);
        // The backdrop, scaled from 8 x 8 to 64 x 64, whitens the whole screen so the shadow's
        // darkening can be read from pixels.
        scene = SmartScene::create(IntrusivePtr<Layer>(mainLayer));
        run(scene.ptr());
        // Set after run(), so the main layer's first entry is not recorded and events start empty
        // in each test.
        g_events = &events;
    }
    void TearDown() override {
        // Cleared before the base TearDown, so exits during teardown write nothing into the
        // fixture.
        g_events = nullptr;
        WidgetSceneTest::TearDown();
    }

    Sprite* shadow() const { return scene->getShadow(); }
    int z(Node* node) const { return node->getLocalZOrder(); }
    // Past every 0.2 s fade.
    void settle() { frame(15); }

    IntrusivePtr<SmartScene> scene;
    RecordingLayer* mainLayer = nullptr;
    std::vector<std::string> events;
};

TEST_F(SmartSceneTest, TheShadowCoversTheScreenInvisibly) {
    const Size size = view->getDesignResolutionSize();
    ASSERT_NE(shadow(), nullptr);
    EXPECT_EQ(shadow()->getName(), "shadow");
    // One pixel, scaled by the design size in each axis, covers the whole screen.
    EXPECT_EQ(shadow()->getContentSize(), Size(1, 1)) << "the shadow image is one pixel";
    EXPECT_EQ(shadow()->getScaleX(), size.width);
    EXPECT_EQ(shadow()->getScaleY(), size.height);
    EXPECT_EQ(shadow()->getOpacity(), 0);
    EXPECT_EQ(shadow()->getColor(), Color3B(0, 0, 0));
    // With no dialog the shadow rests just above the main layer at z 1, but at opacity 0 it hides
    // nothing.
    EXPECT_EQ(z(mainLayer), 0);
    EXPECT_EQ(z(shadow()), 1);
}

TEST_F(SmartSceneTest, OnePushedLayerSitsOverTheShadow) {
    Layer* dialog = RecordingLayer::create("dialog");
    scene->pushLayer(dialog, false);
    // The pushed layer takes z 2 and the shadow stays at 1, between the dialog and the main layer.
    EXPECT_EQ(z(dialog), 2);
    EXPECT_EQ(z(shadow()), 1);
    settle();
    // 204 of 255 is 80% opacity.
    EXPECT_EQ(shadow()->getOpacity(), 204);
    // pixels() draws one more frame and reads the centre of the 64 x 64 screen over the white
    // backdrop.
    const Color4B darkened = pixels({{32, 32}})[0];
    EXPECT_LE(darkened.r, 52) << "the black shadow at 204 leaves a fifth of the white below";

    dialog->removeFromParent();
    // With the last dialog gone the shadow drops to -1, below the main layer, while it fades out.
    EXPECT_EQ(z(shadow()), -1);
    settle();
    EXPECT_EQ(shadow()->getOpacity(), 0);
    EXPECT_EQ(scene->getStack().size(), 1u);
}

TEST_F(SmartSceneTest, TwoPushedLayersCloseOneByOne) {
    Layer* first = RecordingLayer::create("first");
    Layer* second = RecordingLayer::create("second");
    scene->pushLayer(first, false);
    scene->pushLayer(second, false);
    // Each push raises z by two: first at 2, second at 4, with the shadow moved to 3 just under
    // the top layer.
    EXPECT_EQ(z(second), 4);
    EXPECT_EQ(z(shadow()), 3);
    settle();

    second->removeFromParent();
    // Closing the top layer returns the shadow to 1 under the first dialog; it stays at 204
    // because a dialog is still open.
    EXPECT_EQ(z(shadow()), 1);
    settle();
    EXPECT_EQ(shadow()->getOpacity(), 204);

    first->removeFromParent();
    settle();
    EXPECT_EQ(shadow()->getOpacity(), 0);
}

TEST_F(SmartSceneTest, ALayerClosedBelowTheTopLeavesTheStackAndNeverReturns) {
    IntrusivePtr<Layer> first = RecordingLayer::create("first");
    Layer* second = RecordingLayer::create("second");
    scene->pushLayer(first.ptr(), true);
    scene->pushLayer(second, true);
    events.clear();

    // Removing a layer below the top drops it from the stack at once, leaving main and second,
    // with second on top.
    first->removeFromParent();
    EXPECT_EQ(scene->getStack().size(), 2u);
    EXPECT_EQ(scene->getStack().back(), second);
    // Closing the last dialog re-enters main directly, skipping first, which has already left.
    second->removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"exit first", "exit second", "enter main"}))
        << "only the main layer is entered again";
    settle();
    EXPECT_EQ(shadow()->getOpacity(), 0);
}

TEST_F(SmartSceneTest, ExitPreviousPausesTheLayerBelowUntilTheClose) {
    Layer* dialog = RecordingLayer::create("dialog");
    scene->pushLayer(dialog, true);
    // Baseline taken after the push; frames and taps from here on must not reach the paused main
    // layer.
    const int updates = mainLayer->updates;
    frame(3);
    tap(10, 10);
    EXPECT_EQ(mainLayer->updates, updates);
    EXPECT_EQ(mainLayer->touches, 0);

    dialog->removeFromParent();
    frame(3);
    tap(10, 10);
    // Three frames after the close give exactly three updates, so the main layer resumed at the
    // close.
    EXPECT_EQ(mainLayer->updates, updates + 3);
    EXPECT_EQ(mainLayer->touches, 1);
}

TEST_F(SmartSceneTest, WithoutExitPreviousTheLayerBelowRunsAndIsEnteredOnce) {
    Layer* dialog = RecordingLayer::create("dialog");
    scene->pushLayer(dialog, false);
    const int updates = mainLayer->updates;
    frame(3);
    tap(10, 10);
    EXPECT_EQ(mainLayer->updates, updates + 3);
    EXPECT_EQ(mainLayer->touches, 1);

    dialog->removeFromParent();
    // With exitPrevious false main never left, yet the close still enters it once more.
    EXPECT_EQ(events, (std::vector<std::string>{"enter dialog", "exit dialog", "enter main"}));
    frame(3);
    tap(10, 10);
    EXPECT_EQ(mainLayer->updates, updates + 6) << "no second update was scheduled";
    EXPECT_EQ(mainLayer->touches, 2) << "no second listener was registered";
}

TEST_F(SmartSceneTest, LeavingTheSceneClosesTheDialogsFromTheTop) {
    scene->pushLayer(RecordingLayer::create("first"), false);
    scene->pushLayer(RecordingLayer::create("second"), true);
    events.clear();
    // Pushing another scene makes the director leave this one on the next frame.
    director->pushScene(Scene::create());
    frame();
    // The first four lines show the dialogs closed from the top: second exits, first (paused by
    // second's exitPrevious) is entered and exits, then main is entered.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{"exit second", "enter first", "exit first", "enter main"}));
    EXPECT_EQ(scene->getStack().size(), 1u);
    // Once the dialogs have closed, the main layer leaves along with the scene.
    EXPECT_FALSE(mainLayer->isRunning());
}

TEST_F(SmartSceneTest, ResettingTheMainLayer) {
    // Passing the layer already at the bottom neither removes nor re-adds it.
    scene->resetMainLayer(mainLayer);
    EXPECT_EQ(scene->getMainLayer(), mainLayer);
    EXPECT_TRUE(events.empty()) << "the current mainLayer layer stays as it is";

    // Held here so the old layer can still be inspected after the scene drops it.
    IntrusivePtr<Layer> old(mainLayer);
    // A ten-second move tagged 3 is still running at the reset, which shows whether the old
    // layer's actions are stopped.
    old->runAction(MoveBy::create(10, Vec2(1, 0)))->setTag(3);
    Layer* next = RecordingLayer::create("next");
    scene->resetMainLayer(next);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getActionByTag(3), nullptr) << "removed with cleanup";
    // The new layer takes the old one's place, both as the scene's child at z 0 and as the stack's
    // only entry.
    EXPECT_EQ(next->getParent(), scene.ptr());
    EXPECT_EQ(z(next), 0);
    ASSERT_EQ(scene->getStack().size(), 1u);
    EXPECT_EQ(scene->getStack().front(), next);
}

TEST_F(SmartSceneTest, APushedNullLayerOnlyFadesTheShadowIn) {
    // A null push adds nothing to the stack but still darkens the screen.
    scene->pushLayer(nullptr, true);
    settle();
    EXPECT_EQ(shadow()->getOpacity(), 204);
    EXPECT_EQ(scene->getStack().size(), 1u);
}

TEST_F(SmartSceneTest, MisuseStopsTheProgram) {
    // A scene built without a main layer has an empty stack, so any push aborts on the named
    // assertion.
    IntrusivePtr<SmartScene> empty = SmartScene::create(IntrusivePtr<Layer>());
    EXPECT_DEATH(empty->pushLayer(Layer::create(), false), "_stack.empty\\(\\) == false");

    scene->pushLayer(RecordingLayer::create("dialog"), false);
    // Resetting the main layer is allowed only while the stack holds the main layer alone, that
    // is, with no dialog open.
    EXPECT_DEATH(scene->resetMainLayer(Layer::create()), "_stack.size\\(\\) == 1");
}

}  // namespace
}  // namespace engine
