// What units, shot effects, menus and dialogs rely on from the scene graph
// and the actions: timing of delayed calls, copies and reverses of actions,
// cascading colour and opacity, clockwise rotation, lookups and removals that
// tolerate what is not there, actions by tag, per-frame updates from the next
// frame, and the sprites and menu items the screens are made of.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>

#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Layer.h"
#include "engine/2d/MenuItemImage.h"
#include "engine/2d/Node.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "tests/Classes/contracts/Contract.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace {

using namespace engine;

// No scene is run here. Actions and updates run only on nodes made live by runningNode, and time
// advances only when tick drives the director's scheduler by hand.
class SceneGraphContracts : public testing_gl::GLContextTest,
                            public testing::WithParamInterface<contracts::Contract<SceneGraphContracts>> {
public:
    using GLContextTest::director;

    // Pairs each onEnter from runningNode with an onExit before the GL context is torn down.
    void TearDown() override {
        for (Node* node : running)
            node->onExit();
        // useShippedAssets changes the singleton's search paths, so they are cleared for the next
        // test.
        FileUtils::getInstance()->setSearchPaths({});
        GLContextTest::TearDown();
    }

    // A node that runs its actions and updates, as if on the stage.
    Node* runningNode() {
        Node* node = Node::create();
        // Calling onEnter directly makes the node run its actions and scheduled updates without a
        // parent.
        node->onEnter();
        running.push_back(node);
        return node;
    }
    // Steps actions and scheduled updates by dt seconds without drawing a frame.
    void tick(float dt) { director->getScheduler()->update(dt); }
    static void useShippedAssets() {
        const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
        FileUtils::getInstance()->setSearchPaths({std::string(source ? source : ".") + "/assets"});
    }

    std::vector<Node*> running;
};

// Counts its per-frame updates.
class CountingNode : public Node {
public:
    static CountingNode* create() {
        auto* node = new CountingNode();
        // Follows the usual create pattern: init, then autorelease, so the caller gets an object
        // it does not have to release.
        node->init();
        node->autorelease();
        return node;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

const contracts::Contract<SceneGraphContracts> kSceneGraph[] = {
    {"ADelayedCallFiresOnceTheDelayHasPassed",
     [](SceneGraphContracts& t) {
         int fired = 0;
         t.runningNode()->runAction(
             Sequence::create(DelayTime::create(0.5f), CallFunc::create([&fired] { ++fired; }), nullptr));
         // The first tick after runAction only starts the action, so after these two ticks 0.25 s
         // has counted. The third tick brings it to 0.5 s and the call fires; the fourth shows it
         // fires only once.
         t.tick(0.25f);
         t.tick(0.25f);
         EXPECT_EQ(fired, 0) << "the first frame starts the clock";
         t.tick(0.25f);
         EXPECT_EQ(fired, 1) << "0.5 s after the first frame";
         t.tick(0.25f);
         EXPECT_EQ(fired, 1);
     }},
    {"AZeroDurationIsTheFloatEpsilon",
     [](SceneGraphContracts&) {
         // Both a delay and a move created with 0 report FLT_EPSILON instead.
         EXPECT_EQ(DelayTime::create(0)->getDuration(), FLT_EPSILON);
         EXPECT_EQ(MoveTo::create(0, Vec2(1, 1))->getDuration(), FLT_EPSILON);
     }},
    {"ACloneRunsOnItsOwn",
     [](SceneGraphContracts& t) {
         MoveBy* aim = MoveBy::create(1, Vec2(10, 0));
         MoveBy* copy = aim->clone();
         EXPECT_NE(copy, aim);
         Node* first = t.runningNode();
         Node* second = t.runningNode();
         first->runAction(aim);
         // The first node moves 5 by the 0.5 s tick. Then the copy starts with zero elapsed time
         // while aim is halfway, and after a full second both nodes end at 10.
         t.tick(0);
         t.tick(0.5f);
         second->runAction(copy);
         t.tick(0);
         t.tick(1);
         EXPECT_EQ(first->getPosition(), Vec2(10, 0));
         EXPECT_EQ(second->getPosition(), Vec2(10, 0)) << "the copy started from its own beginning";
     }},
    {"IntervalActionsReverse",
     [](SceneGraphContracts& t) {
         Node* node = t.runningNode();
         MoveBy* there = MoveBy::create(1, Vec2(10, 5));
         ScaleBy* grow = ScaleBy::create(1, 2);
         // Two sequences run side by side on one node, one moving and one scaling. Each reverse
         // undoes its forward half.
         node->runAction(Sequence::create(there, there->reverse(), nullptr));
         node->runAction(Sequence::create(grow, grow->reverse(), nullptr));
         t.tick(0);
         t.tick(1);
         EXPECT_EQ(node->getPosition(), Vec2(10, 5));
         EXPECT_FLOAT_EQ(node->getScale(), 2);
         t.tick(1);
         // After 2 s both forward halves are done. The extra 0.01 s lets the reverse halves
         // finish, bringing the node back to (0,0) and scale 1.
         t.tick(0.01f);
         EXPECT_EQ(node->getPosition(), Vec2(0, 0));
         EXPECT_FLOAT_EQ(node->getScale(), 1);
     }},
    {"EasingKeepsTheDuration",
     [](SceneGraphContracts&) {
         // Each ease wraps a 0.7 s move, and the wrapper must report the inner action's duration.
         for (ActionInterval* eased :
              {static_cast<ActionInterval*>(EaseBackOut::create(MoveBy::create(0.7f, Vec2(1, 0)))),
               static_cast<ActionInterval*>(EaseBackIn::create(MoveBy::create(0.7f, Vec2(1, 0)))),
               static_cast<ActionInterval*>(EaseBackInOut::create(MoveBy::create(0.7f, Vec2(1, 0)))),
               static_cast<ActionInterval*>(EaseBounceOut::create(MoveBy::create(0.7f, Vec2(1, 0)))),
               static_cast<ActionInterval*>(EaseInOut::create(MoveBy::create(0.7f, Vec2(1, 0)), 2))})
             EXPECT_FLOAT_EQ(eased->getDuration(), 0.7f);
     }},
    {"ColoursStartBlackAndWhiteIsFull",
     [](SceneGraphContracts&) {
         EXPECT_EQ(Color3B(), Color3B(0, 0, 0));
         EXPECT_EQ(Color3B::WHITE, Color3B(255, 255, 255));
     }},
    {"CascadingColourAndOpacityReachTheChildren",
     [](SceneGraphContracts&) {
         Node* unit = Node::create();
         Node* body = Node::create();
         Node* loose = Node::create();
         unit->addChild(body);
         unit->setCascadeColorEnabled(true);
         unit->setCascadeOpacityEnabled(true);
         unit->setColor(Color3B(255, 128, 0));
         unit->setOpacity(100);
         unit->addChild(loose);
         EXPECT_EQ(body->getDisplayedColor(), Color3B(255, 128, 0)) << "a tint of the unit tints its sprites";
         // loose was added after setColor and still receives the cascaded tint.
         EXPECT_EQ(loose->getDisplayedColor(), Color3B(255, 128, 0)) << "also children added afterwards";
         EXPECT_EQ(body->getDisplayedOpacity(), 100);
         body->setColor(Color3B(128, 255, 255));
         // The displayed colour is the channel-wise product over 255: (128*255, 255*128,
         // 255*0)/255 gives (128,128,0).
         EXPECT_EQ(body->getDisplayedColor(), Color3B(128, 128, 0)) << "multiplied";
         Node* plain = Node::create();
         Node* child = Node::create();
         plain->addChild(child);
         plain->setColor(Color3B(0, 0, 0));
         // plain does not cascade, so its black never reaches child, which keeps its own white.
         EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE) << "without cascading the child keeps its own";
     }},
    {"RotationIsClockwiseAndNodeSpaceUndoesWorldSpace",
     [](SceneGraphContracts&) {
         Node* turret = Node::create();
         Node* barrel = Node::create();
         turret->addChild(barrel);
         turret->setRotation(90);
         const Vec2 tip = turret->convertToWorldSpace(Vec2(10, 0));
         EXPECT_NEAR(tip.x, 0, 1e-4);
         EXPECT_NEAR(tip.y, -10, 1e-4) << "90 degrees turns +x to -y, clockwise with y up";
         turret->setRotation(0);
         turret->setPosition(Vec2(100, 50));
         turret->setScale(2);
         // Scale first, then move: (10,0)*2 + (100,50) = (120,50).
         EXPECT_EQ(turret->convertToWorldSpace(Vec2(10, 0)), Vec2(120, 50));
         const Vec2 back = turret->convertToNodeSpace(turret->convertToWorldSpace(Vec2(7, -3)));
         EXPECT_NEAR(back.x, 7, 1e-4);
         EXPECT_NEAR(back.y, -3, 1e-4);
     }},
    {"ChildrenAreFoundByNameAndTagTheFirstOrNone",
     [](SceneGraphContracts&) {
         Node* layer = Node::create();
         Node* first = Node::create();
         Node* second = Node::create();
         first->setName("icon");
         second->setName("icon");
         first->setTag(7);
         second->setTag(7);
         layer->addChild(first);
         // Duplicate names and tags are allowed, and each lookup returns the child added first.
         layer->addChild(second, 0, 7);
         EXPECT_EQ(layer->getChildByName("icon"), first);
         EXPECT_EQ(layer->getChildByTag(7), first);
         EXPECT_EQ(layer->getChildByName("none"), nullptr);
         EXPECT_EQ(layer->getChildByTag(8), nullptr);
         layer->removeChildByTag(7, true);
         // removeChildByTag removes a single child, the first one with that tag.
         EXPECT_EQ(layer->getChildByTag(7), second) << "one removed, the first";
     }},
    {"LocalZOrderSortsSiblings",
     [](SceneGraphContracts&) {
         Node* objects = Node::create();
         Node* a = Node::create();
         Node* b = Node::create();
         Node* c = Node::create();
         objects->addChild(a);
         objects->addChild(b);
         objects->addChild(c);
         a->setLocalZOrder(-100);
         c->setLocalZOrder(-300);
         EXPECT_EQ(a->getLocalZOrder(), -100);
         EXPECT_EQ(b->getLocalZOrder(), 0) << "the default";
         // Sorts ascending by local z: c (-300), a (-100), then b (0).
         objects->sortAllChildren();
         const auto& children = objects->getChildren();
         ASSERT_EQ(children.size(), 3u);
         EXPECT_EQ(children.at(0), c) << "the unit lowest on the map is drawn last";
         EXPECT_EQ(children.at(1), a);
         EXPECT_EQ(children.at(2), b);
     }},
    {"RemovingWhatIsNotThereChangesNothing",
     [](SceneGraphContracts&) {
         Node* layer = Node::create();
         Node* child = Node::create();
         Node* stranger = Node::create();
         layer->addChild(child);
         // Removing a stranger, null or an unknown tag, and detaching a parentless node, must each
         // leave the layer as it was.
         layer->removeChild(stranger, true);
         layer->removeChild(nullptr, true);
         layer->removeChildByTag(99, true);
         stranger->removeFromParent();
         EXPECT_EQ(layer->getChildren().size(), 1u);
         EXPECT_EQ(child->getParent(), layer);
         child->removeFromParent();
         EXPECT_EQ(child->getParent(), nullptr);
         EXPECT_TRUE(layer->getChildren().empty());
     }},
    {"ActionsAreFoundAndStoppedByTag",
     [](SceneGraphContracts& t) {
         Node* node = t.runningNode();
         Action* blink =
             RepeatForever::create(Sequence::create(FadeTo::create(1, 0), FadeTo::create(1, 255), nullptr));
         blink->setTag(5);
         node->runAction(blink);
         EXPECT_EQ(node->getActionByTag(5), blink);
         EXPECT_EQ(node->getActionByTag(6), nullptr);
         // Stopping an unknown tag is a no-op and leaves blink running.
         node->stopActionByTag(6);
         node->stopActionByTag(5);
         EXPECT_EQ(node->getActionByTag(5), nullptr);
     }},
    {"AScheduledUpdateRunsFromTheNextFrame",
     [](SceneGraphContracts& t) {
         CountingNode* node = CountingNode::create();
         node->onEnter();
         node->scheduleUpdate();
         // scheduleUpdate does not call update at once; the first call comes on the next tick.
         EXPECT_EQ(node->updates, 0);
         t.tick(0.1f);
         EXPECT_EQ(node->updates, 1);
         node->unscheduleUpdate();
         // A second unschedule is harmless, and no further updates arrive.
         node->unscheduleUpdate();
         t.tick(0.1f);
         EXPECT_EQ(node->updates, 1);
         // Left live by hand rather than through runningNode, so its onExit is called here.
         node->onExit();
     }},
    {"RemoveSelfTakesTheTargetOff",
     [](SceneGraphContracts& t) {
         Node* parent = t.runningNode();
         Node* effect = Node::create();
         parent->addChild(effect);
         effect->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(true), nullptr));
         // tick(0) starts the sequence, and the 0.1 s tick finishes the delay and runs RemoveSelf
         // in the same step.
         t.tick(0);
         t.tick(0.1f);
         EXPECT_TRUE(parent->getChildren().empty());
     }},
    {"ALayerIsTheWindowsSizeAndNodesKnowTheirScene",
     [](SceneGraphContracts& t) {
         Layer* layer = Layer::create();
         EXPECT_EQ(layer->getContentSize(), t.director->getWinSize());
         Scene* scene = Scene::create();
         Node* child = Node::create();
         scene->addChild(layer);
         layer->addChild(child);
         EXPECT_EQ(child->getScene(), scene);
         // A node with no scene ancestor reports no scene.
         EXPECT_EQ(Node::create()->getScene(), nullptr);
     }},
    {"AMissingPictureMakesNoSpriteAndAPlainSpriteIsEmpty",
     [](SceneGraphContracts&) {
         testing::internal::CaptureStdout();
         EXPECT_EQ(Sprite::create("images/none.png"), nullptr);
         testing::internal::GetCapturedStdout();
         Sprite* empty = Sprite::create();
         ASSERT_NE(empty, nullptr);
         EXPECT_EQ(empty->getContentSize(), Size(0, 0));
         EXPECT_EQ(empty->getTextureRect(), Rect());
         EXPECT_NE(empty->getTexture(), nullptr) << "drawn with the white texture, never a null one";
     }},
    {"AProgressTimerClampsItsPercentageAndMidpoint",
     [](SceneGraphContracts&) {
         ProgressTimer* bar = ProgressTimer::create(Sprite::create());
         bar->setType(ProgressTimer::Type::BAR);
         // Pins BAR's numeric value at 1.
         EXPECT_EQ(static_cast<int>(ProgressTimer::Type::BAR), 1);
         // The percentage is clamped to 0..100, and each midpoint coordinate to 0..1, so (2,-1)
         // becomes (1,0).
         bar->setPercentage(150);
         EXPECT_EQ(bar->getPercentage(), 100);
         bar->setPercentage(-5);
         EXPECT_EQ(bar->getPercentage(), 0);
         bar->setMidpoint(Vec2(2, -1));
         EXPECT_EQ(bar->getMidpoint(), Vec2(1, 0));
     }},
    {"AnImageItemShowsItsImagesAsChildren",
     [](SceneGraphContracts& t) {
         // The only contract here that needs shipped files; TearDown clears the search paths
         // afterwards.
         t.useShippedAssets();
         int pressed = 0;
         MenuItemImage* item =
             MenuItemImage::create("images/square.png", "images/square.png", [&pressed](Ref*) { ++pressed; });
         ASSERT_NE(item, nullptr);
         EXPECT_EQ(item->getNormalImage()->getParent(), item);
         EXPECT_EQ(item->getSelectedImage()->getParent(), item);
         item->activate();
         EXPECT_EQ(pressed, 1);
         item->setCallback([&pressed](Ref* sender) { pressed += sender ? 10 : 100; });
         item->activate();
         // activate passes the item as sender, so the new callback adds 10: 1 + 10 = 11.
         EXPECT_EQ(pressed, 11) << "the new callback, with the item as sender";
         item->setSelectedImage(nullptr);
         EXPECT_EQ(item->getSelectedImage(), nullptr);
         // With no selected image, selected() must keep the normal image visible.
         item->selected();
         EXPECT_TRUE(item->getNormalImage()->isVisible())
             << "pressed without a selected image shows the normal one";
     }},
};

TEST_P(SceneGraphContracts, Holds) {
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(SceneGraph, SceneGraphContracts, testing::ValuesIn(kSceneGraph),
                         contracts::nameOf<SceneGraphContracts>);

}  // namespace
