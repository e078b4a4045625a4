/*
 * Checks the action manager through nodes driven by the test fixture. It covers when actions take
 * effect, the order in which entries and their actions are stepped, and how removals, pauses and
 * freed nodes are handled during a pass. It also covers lookups by tag and calls on unknown
 * targets. Each test queues actions, runs update passes with frame() and compares the log that
 * Probe and mark actions write, which take() returns and clears. filed() tells whether the manager
 * still holds an entry for a node. As the expected logs show, the first pass gives progress 0 and
 * each later pass adds a quarter of a second.
 */
#include "engine/2d/ActionManager.h"

#include <gtest/gtest.h>

#include "engine/2d/Action.h"
#include "engine/2d/ActionInstant.h"
#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionManagerTest : public ActionDriver {};

// A reference-counted object that runs a function when it is destroyed.
class Tripwire : public Ref {
public:
    // The function runs from the destructor, so it fires whenever the last release frees the
    // object, even in the middle of another object's teardown.
    explicit Tripwire(std::function<void()> onDestroy) : _onDestroy(std::move(onDestroy)) {}
    ~Tripwire() override { _onDestroy(); }

private:
    // Must hold a callable, because the destructor calls it without checking.
    std::function<void()> _onDestroy;
};

// Show is applied by the manager's pass, not by runAction. Once it finishes, the node has no
// actions left, so its entry is dropped in that same pass.
TEST_F(ActionManagerTest, AnInstantActionAppliesAtTheNextUpdateAndLeavesThere) {
    node->setVisible(false);
    node->runAction(Show::create());
    EXPECT_FALSE(node->isVisible()) << "starting an action does not apply it";
    EXPECT_TRUE(filed(node));
    frame();
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(filed(node)) << "the entry goes with the node's last action";
}

// other was filed before node, so it steps first. a's step at progress 0 queues one action on node
// and one on a brand-new node, and both marks log in that same pass after b. On the second pass
// only the Probes log, because the marks finished.
TEST_F(ActionManagerTest, ActionsStepInTheOrderAddedAndNewOnesInTheSamePass) {
    ActionNode* other = makeNode();
    other->runAction(Probe::create(&log, "other", 1));
    node->runAction(Probe::create(&log, "a", 1, [&](float t) {
        // Only a's first step has progress 0, so the additions happen once.
        if (t == 0) {
            node->runAction(mark(&log, "added to the node"));
            makeNode()->runAction(mark(&log, "added to a new node"));
        }
    }));
    node->runAction(Probe::create(&log, "b", 1));
    take();
    frame();
    EXPECT_EQ(take(), "other 0, a 0, b 0, added to the node, added to a new node")
        << "entries go in creation order; what a step adds is reached in the same pass";
    frame();
    EXPECT_EQ(take(), "other 0.25, a 0.25, b 0.25");
}

// node's first entry empties when its mark finishes and is dropped. The second runAction therefore
// makes a fresh entry behind other's, so other steps first at 0.25 while the new Probe starts at
// 0.
TEST_F(ActionManagerTest, AnEntryMadeAgainGoesToTheEnd) {
    ActionNode* other = makeNode();
    node->runAction(mark(&log, "node once"));
    other->runAction(Probe::create(&log, "other", 1));
    frame();
    node->runAction(Probe::create(&log, "node again", 1));
    take();
    frame();
    EXPECT_EQ(take(), "other 0.25, node again 0");
}

// Duration 0.5 with quarter-second passes gives progress 0, 0.5 and 1. The log shows the start,
// those three steps and then the stop, before the entry goes.
TEST_F(ActionManagerTest, AFinishedActionIsStoppedAndRemoved) {
    node->runAction(Probe::create(&log, "p", 0.5f));
    frame();
    frame();
    frame();
    EXPECT_EQ(take(), "p+, p 0, p 0.5, p 1, p-");
    EXPECT_FALSE(filed(node));
}

// The Probe removes itself by tag inside its own step. The rest of its step still runs, no stop is
// logged for it, and the next action of the same node is still stepped in that pass.
TEST_F(ActionManagerTest, StoppingTheRunningActionByTagFinishesItsStepAndTheNextStillRuns) {
    Probe* self = Probe::create(&log, "self", 1, [&](float) {
        node->stopActionByTag(7);
        log.push_back("after the stop");
    });
    self->setTag(7);
    node->runAction(self);
    node->runAction(Probe::create(&log, "next", 1));
    take();
    frame();
    EXPECT_EQ(take(), "self 0, after the stop, next 0") << "removed, not stopped";
    frame();
    EXPECT_EQ(take(), "next 0.25");
}

// The CallFunc empties its own node's entry, so the Probe queued after it on the same node is
// never stepped. The turn of the other node's entry still comes.
TEST_F(ActionManagerTest, ACallbackThatStopsItsNodesActionsEndsTheNodesTurn) {
    ActionNode* other = makeNode();
    node->runAction(CallFunc::create([&] {
        node->stopAllActions();
        log.push_back("stopped all");
    }));
    node->runAction(Probe::create(&log, "same node", 1));
    other->runAction(Probe::create(&log, "other node", 1));
    take();
    frame();
    EXPECT_EQ(take(), "stopped all, other node 0");
    EXPECT_FALSE(filed(node)) << "the entry is deleted at the end of its turn";
    EXPECT_TRUE(filed(other));
}

// Emptying and refilling the entry in one turn keeps it alive. The refilled Probe is not stepped
// in that pass, so its first log, at progress 0, comes on the next pass.
TEST_F(ActionManagerTest, AnEntryEmptiedAndRefilledDuringItsTurnSurvives) {
    node->runAction(CallFunc::create([&] {
        node->stopAllActions();
        node->runAction(Probe::create(&log, "refill", 1));
    }));
    frame();
    EXPECT_TRUE(filed(node));
    take();
    frame();
    EXPECT_EQ(take(), "refill 0") << "added after the emptying, so not reached in that pass";
}

// makeNode(false) gives a node that is not running, and its actions wait until onEnter. onExit
// holds them back again.
TEST_F(ActionManagerTest, ActionsOfANodeThatIsNotRunningWaitUntilItEnters) {
    ActionNode* waiting = makeNode(false);
    waiting->runAction(Probe::create(&log, "p", 1));
    take();
    frame();
    EXPECT_EQ(take(), "");
    waiting->onEnter();
    frame();
    EXPECT_EQ(take(), "p 0");
    waiting->onExit();
    frame();
    EXPECT_EQ(take(), "") << "leaving pauses them again";
}

// The pause flag given to addAction counts only when the call creates the entry. other's entry is
// made paused, so its later unpaused action waits too. node's entry is made running, so its later
// paused action steps. resumeTarget and pauseTarget then flip whole entries.
TEST_F(ActionManagerTest, PausedFlagsBelongToTheEntry) {
    ActionNode* other = makeNode();
    manager->addAction(Probe::create(&log, "paused entry", 1), other, true);
    manager->addAction(Probe::create(&log, "later, unpaused", 1), other, false);
    manager->addAction(Probe::create(&log, "running entry", 1), node, false);
    manager->addAction(Probe::create(&log, "later, paused", 1), node, true);
    take();
    frame();
    EXPECT_EQ(take(), "running entry 0, later, paused 0")
        << "a new entry takes the flag, an old one keeps its own";
    manager->resumeTarget(other);
    manager->pauseTarget(node);
    frame();
    EXPECT_EQ(take(), "paused entry 0, later, unpaused 0");
}

// Lookup and removal by tag take the first match in the order added. Tag 6 matches nothing and
// gives null.
TEST_F(ActionManagerTest, ASharedTagFindsAndRemovesOnlyTheFirst) {
    Probe* first = Probe::create(&log, "first", 1);
    Probe* second = Probe::create(&log, "second", 1);
    first->setTag(5);
    second->setTag(5);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(5), first);
    EXPECT_EQ(node->getActionByTag(6), nullptr);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), second);
    take();
    frame();
    EXPECT_EQ(take(), "second 0");
}

// The parent held the child's last reference, so RemoveSelf frees the child. The CallFunc on a
// later node already sees destroyed set, which shows the child is freed before the next entry's
// turn.
TEST_F(ActionManagerTest, RemoveSelfEndsTheNodeAtTheEndOfItsTurn) {
    bool destroyed = false;
    ActionNode* parent = makeNode();
    auto* child = new ActionNode();
    child->destroyed = &destroyed;
    child->setActionManager(manager);
    parent->addChild(child);
    child->release();  // the parent holds it now
    child->runAction(RemoveSelf::create(true));
    makeNode()->runAction(CallFunc::create([&] { log.push_back(destroyed ? "gone" : "alive"); }));
    frame();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(take(), "gone") << "the next entry's turn comes after the node is freed";
}

TEST_F(ActionManagerTest, ActionsMayEndOtherNodesWhileTheyRun) {
    // The victim follows the runner in the table and is held by its entry
    // alone, so losing its action ends it in the middle of the walk.
    struct Case {
        const char* name;
        // Queues on the runner an action that makes the victim lose its only action during the
        // pass.
        std::function<void(ActionNode* runner, ActionNode* victim)> wire;
    };
    const Case cases[] = {
        {"a step stops the victim's actions",
         [](ActionNode* runner, ActionNode* victim) {
             runner->runAction(CallFunc::create([victim] { victim->stopAllActions(); }));
         }},
        {"a step removes the victim's only action by tag",
         [](ActionNode* runner, ActionNode* victim) {
             runner->runAction(CallFunc::create([victim] { victim->stopActionByTag(3); }));
         }},
        {"the runner, freed at the end of its turn, stops the victim's actions",
         [](ActionNode* runner, ActionNode* victim) {
             // The Tripwire is the runner's user object. When RemoveSelf frees the runner, the
             // Tripwire's destructor stops the victim's actions.
             auto* wire = new Tripwire([victim] { victim->stopAllActions(); });
             runner->setUserObject(wire);
             wire->release();
             runner->runAction(RemoveSelf::create(true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionNode* parent = makeNode();
        auto* runner = new ActionNode();
        runner->setActionManager(manager);
        parent->addChild(runner);
        runner->release();
        auto* victim = new ActionNode();
        bool victimDestroyed = false;
        victim->destroyed = &victimDestroyed;
        victim->setActionManager(manager);
        // Wired before the victim's action is added, so the runner's entry comes first in the
        // table and ends the victim before the victim's own turn.
        c.wire(runner, victim);
        Action* doomed = mark(&log, "victim");
        doomed->setTag(3);
        manager->addAction(doomed, victim, false);
        victim->release();
        manager->addAction(mark(&log, "last"), makeNode(), false);
        take();
        frame();
        // Only the last node logs. The victim is freed before its turn, so its mark never runs,
        // yet the pass still reaches the entry after it.
        EXPECT_EQ(take(), "last");
        EXPECT_TRUE(victimDestroyed);
        // Clears the table so nothing from one case runs in the next.
        manager->removeAllActions();
    }
}

// None of these calls, on null, unfiled or idle targets or on an action never added, creates an
// entry or disturbs node's Probe.
TEST_F(ActionManagerTest, LookupsOfUnknownTargetsAndActionsDoNothing) {
    ActionNode* idle = makeNode();
    node->runAction(Probe::create(&log, "p", 1));
    manager->removeAction(nullptr);
    manager->removeAction(Probe::create(&log, "never run", 1));
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(idle);
    manager->removeActionByTag(1, idle);
    manager->pauseTarget(idle);
    manager->resumeTarget(idle);
    EXPECT_EQ(manager->getActionByTag(-1, idle), nullptr);
    EXPECT_FALSE(filed(idle));
    take();
    frame();
    EXPECT_EQ(take(), "p 0");
}

// After stop the target is null but the owner still names node, and removeAction still finds and
// drops node's entry.
TEST_F(ActionManagerTest, RemoveActionFindsTheEntryOfTheOwnerAfterStop) {
    Probe* probe = Probe::create(&log, "p", 1);
    node->runAction(probe);
    probe->stop();
    EXPECT_EQ(probe->getTarget(), nullptr);
    EXPECT_EQ(probe->getOwner(), node);
    manager->removeAction(probe);
    EXPECT_FALSE(filed(node));
}

// A null action returns null, prints a message containing "no action" to stdout and files nothing.
TEST_F(ActionManagerTest, ANullActionIsLoggedAndIgnored) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no action"), std::string::npos) << out;
    EXPECT_FALSE(filed(node));
}

// Releasing a separate manager's last reference drops its entry for node too.
TEST_F(ActionManagerTest, TheManagerLetsGoOfItsNodesWhenItEnds) {
    auto* own = new ActionManager();
    own->addAction(Probe::create(&log, "p", 1), node, false);
    EXPECT_TRUE(filed(node));
    own->release();
    EXPECT_FALSE(filed(node));
}

// Switching managers removes node's actions from the old manager, so the fixture's passes no
// longer step p. The node is handed back to manager before own is released.
TEST_F(ActionManagerTest, ChangingTheManagerDropsTheActionsFromTheOldOne) {
    node->runAction(Probe::create(&log, "p", 1));
    auto* own = new ActionManager();
    node->setActionManager(own);
    EXPECT_EQ(node->getActionManager(), own);
    EXPECT_FALSE(filed(node));
    take();
    frame();
    EXPECT_EQ(take(), "");
    node->setActionManager(manager);
    own->release();
}

TEST_F(ActionManagerTest, ADescriptionNamesTheTagWithoutClosingIt) {
    Probe* probe = Probe::create(&log, "p", 1);
    probe->setTag(291);
    EXPECT_EQ(probe->getDescription(), "<Action | Tag = 291");
}

}  // namespace
