/*
 * Checks how a node's enter, exit and cleanup hooks gate its scheduled updates and running
 * actions, the order in which parents and children enter and leave, and how child removal copes
 * with exit callbacks that change the tree. Nodes come from makeNode and write the hooks they
 * receive into the fixture's journal. The fixture's node named "scene" is not run by the director,
 * so tests call onEnter and onExit by hand and advance the director's shared scheduler one frame
 * with tick(). Tests that enter a node call onExit on it before they end.
 */
#include <gtest/gtest.h>

#include "engine/2d/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/2d/ActionDriver.h"
#include "tests/engine/2d/RecordingNode.h"

using namespace engine;
using namespace testsupport;

namespace {

class NodeLifecycleTest : public ::testing::Test {
protected:
    // One frame of 1/60 s on the director's scheduler; the action test shows this also steps
    // running actions.
    void tick() { Director::getInstance()->getScheduler()->update(1.0f / 60); }

    Journal journal;
    Owned<RecordingNode> scene = makeNode(&journal, "scene");
};

TEST_F(NodeLifecycleTest, UpdateRunsOnlyWhileTheNodeIsInTheRunningScene) {
    auto node = makeNode(&journal, "node");
    node->scheduleUpdate();
    tick();
    // An update scheduled before onEnter starts paused; onEnter resumes it and onExit pauses it
    // again.
    EXPECT_EQ(node->updates, 0) << "scheduled before entering: paused";
    node->onEnter();
    tick();
    EXPECT_EQ(node->updates, 1);
    node->onExit();
    tick();
    EXPECT_EQ(node->updates, 1);
    node->onEnter();
    tick();
    EXPECT_EQ(node->updates, 2);
    // Cleanup unschedules the update, so the following exit and re-entry bring nothing back.
    node->cleanup();
    node->onExit();
    node->onEnter();
    tick();
    EXPECT_EQ(node->updates, 2) << "cleanup drops the update for good";
    node->onExit();
}

TEST_F(NodeLifecycleTest, ActionsRunOnlyWhileTheNodeIsInTheRunningScene) {
    auto node = makeNode(&journal, "node");
    EXPECT_EQ(node->getActionManager(), Director::getInstance()->getActionManager());
    Log steps;
    // Tag 4 lets the test check later, through getActionByTag, that cleanup removed the action.
    node->runAction(Probe::create(&steps, "p", 10))->setTag(4);
    tick();
    node->onEnter();
    tick();
    node->onExit();
    tick();
    EXPECT_EQ(steps, (Log{"p+", "p 0"})) << "added paused, resumed by entering, paused by leaving";
    node->onEnter();
    node->cleanup();
    tick();
    EXPECT_EQ(node->getActionByTag(4), nullptr) << "cleanup drops the actions for good";
    // The count of 1 is the test's own reference, which shows cleanup also dropped the reference
    // the action manager held on the node.
    EXPECT_EQ(node->getReferenceCount(), 1u) << "and with them the manager's hold on the node";
    node->onExit();
}

TEST_F(NodeLifecycleTest, ChildrenEnterBeforeTheParentRunsAndExitAfterIt) {
    auto child = makeNode(&journal, "child");
    scene->addChild(child.get());
    scene->onEnter();
    // The child's onEnter ran before the parent counted as running, while the journal shows the
    // parent's hook recorded first on both enter and exit.
    EXPECT_FALSE(child->parentRunningAtEnter);
    EXPECT_TRUE(child->isRunning());
    scene->onExit();
    EXPECT_EQ(journal, (Journal{"enter scene", "enter child", "exit scene", "exit child"}));
}

TEST_F(NodeLifecycleTest, EnteringOrLeavingTwiceIsHarmless) {
    auto node = makeNode(&journal, "node");
    node->scheduleUpdate();
    node->onEnter();
    // Two entries followed by one exit leave the update paused, and later two exits followed by
    // one entry resume it. Pausing is therefore not counted.
    node->onEnter();
    node->onExit();
    tick();
    EXPECT_EQ(node->updates, 0) << "one exit pauses what two entries resumed";
    node->onExit();
    node->onEnter();
    tick();
    EXPECT_EQ(node->updates, 1) << "one entry resumes what two exits paused";
    node->onExit();
}

TEST_F(NodeLifecycleTest, AChildAddedToARunningParentEntersAtOnce) {
    scene->onEnter();
    // The scene is running and its transition has finished, so an added child goes through both
    // its enter and its transition-finished callback as part of addChild.
    scene->onEnterTransitionDidFinish();
    auto child = makeNode(&journal, "child");
    bool finished = false;
    child->setOnEnterTransitionDidFinishCallback([&] { finished = true; });
    scene->addChild(child.get());
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(finished);
    // Removing with cleanup also runs the child's exit.
    scene->removeChild(child.get(), true);
    EXPECT_FALSE(child->isRunning());
    scene->onExit();
}

TEST_F(NodeLifecycleTest, RemovingAllChildrenWithoutCleanupRunsExitHooksAndKeepsTimers) {
    auto a = makeNode(&journal, "a");
    auto b = makeNode(&journal, "b");
    scene->addChild(a.get());
    scene->addChild(b.get());
    scene->onEnter();
    a->schedule(schedule_selector(RecordingNode::tick));
    b->scheduleUpdate();
    journal.clear();
    // Without cleanup, the children get their exit hooks in child order and are removed, but their
    // timers stay registered. Re-entering therefore resumes them.
    scene->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(journal, (Journal{"exit a", "exit b"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    a->onEnter();
    b->onEnter();
    tick();
    tick();
    // The interval timer is only required to fire at least once over two ticks, while the
    // per-frame update must fire exactly twice.
    EXPECT_GE(a->ticks, 1) << "the timer is still registered";
    EXPECT_EQ(b->updates, 2);
    a->onExit();
    b->onExit();
    // Cleanup was skipped at removal, so it is done here; otherwise the shared scheduler would
    // keep timers for these nodes after the test.
    a->cleanup();
    b->cleanup();
    scene->onExit();
}

TEST_F(NodeLifecycleTest, ExitHooksThatRemoveNodesDoNotBreakRemoval) {
    // a's hook removes its sibling b; b's hook removes b itself (as a layer
    // stack pops the layer that exits).
    auto a = makeNode(&journal, "a");
    auto b = makeNode(&journal, "b");
    auto c = makeNode(&journal, "c");
    scene->addChild(a.get());
    scene->addChild(b.get());
    scene->addChild(c.get());
    scene->onEnter();
    a->setOnExitCallback([&] { b->removeFromParent(); });
    b->setOnExitCallback([&] { b->removeFromParent(); });
    // Removing a runs a's exit, which removes b, and b's own exit removes b again. Only c is left,
    // and b's count of 1 shows the scene released b only once.
    scene->removeChild(a.get(), true);
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{c.get()}));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1u) << "released once";

    scene->addChild(a.get());
    scene->addChild(b.get());
    journal.clear();
    // The children are now in the order c, a, b. Although the hooks remove nodes during the loop,
    // each node gets exactly one exit and each is released once.
    scene->removeAllChildren();
    EXPECT_EQ(journal, (Journal{"exit c", "exit a", "exit b"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    scene->onExit();
}

TEST_F(NodeLifecycleTest, DescriptionNamesTheTag) {
    scene->setTag(42);
    // The description prints the tag set on the node.
    EXPECT_EQ(scene->getDescription(), "<Node | Tag = 42>");
}

}  // namespace

TEST_F(NodeLifecycleTest, ExitCallbackThatRemovesItsNodeLeavesTheSiblingsExiting) {
    // A layer that pops itself when its scene goes away.
    auto* layer = new RecordingNode(&journal, "layer");
    auto sibling = makeNode(&journal, "sibling");
    scene->addChild(layer);
    // After this release the scene holds the only reference, so the layer's exit callback, by
    // removing the layer, drops that reference while the scene is still exiting its children.
    layer->release();  // the scene holds the only reference
    scene->addChild(sibling.get());
    layer->setOnExitCallback([layer] { layer->removeFromParent(); });
    scene->onEnter();
    journal.clear();

    scene->onExit();
    EXPECT_EQ(scene->getChildren().size(), 1u);
    EXPECT_FALSE(sibling->isRunning()) << "the next sibling still gets its exit";
    // Despite the layer removing itself mid-exit, the sibling after it still gets its exit, and
    // the scene keeps just the sibling.
    EXPECT_EQ(journal, (Journal{"exit scene", "exit layer", "exit sibling"}));
}

TEST_F(NodeLifecycleTest, CallbackMayReplaceItselfWhileItRuns) {
    int calls = 0;
    // The callback clears itself and then still updates calls, so it relies on the running closure
    // surviving its own replacement. The second onEnter finds no callback, which leaves calls at
    // 1.
    scene->setOnEnterCallback([&, node = scene.get()] {
        node->setOnEnterCallback(nullptr);
        ++calls;  // touches its captures after being replaced
    });
    scene->onEnter();
    scene->onExit();
    scene->onEnter();
    EXPECT_EQ(calls, 1);
    scene->onExit();
}
