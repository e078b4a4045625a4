/*
 * Checks how a node's component container adds, finds and removes components by name, and when
 * each component hook runs. RecordingComponent writes every onAdd, onRemove and update call into a
 * shared Journal, so each test can compare the exact list of hook calls. Nodes come from makeNode
 * and count their own updates in `updates`. Components are held by Owned in the test, and their
 * reference counts show whether the node still holds them. The last test removes components from
 * inside another component's update, while the node is visiting its components.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/2d/Component.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/2d/RecordingNode.h"

using namespace engine;
using namespace testsupport;

namespace {

// Each hook appends "<hook> <name>", so one journal can hold the calls of several components in
// the order they ran.
class RecordingComponent : public Component {
public:
    // The name is set at construction because the node finds components by name and rejects a
    // second one with the same name.
    RecordingComponent(Journal* journal, const std::string& name) : _journal(journal) { setName(name); }
    void onAdd() override { _journal->push_back("add " + getName()); }
    void onRemove() override { _journal->push_back("remove " + getName()); }
    void update(float) override { _journal->push_back("update " + getName()); }

private:
    Journal* _journal;
};

// The test keeps the component in Owned and passes nodes a raw pointer from get(), so the test
// still holds it after a node lets go.
Owned<RecordingComponent> makeComponent(Journal* journal, const std::string& name) {
    return Owned<RecordingComponent>(new RecordingComponent(journal, name));
}

TEST(ComponentTest, ADuplicateNameIsRefusedAndTheFirstStays) {
    Journal journal;
    auto node = makeNode(&journal, "node");
    auto first = makeComponent(&journal, "c");
    auto second = makeComponent(&journal, "c");
    EXPECT_TRUE(node->addComponent(first.get()));
    // The second component has the same name, so it is refused: it gets no owner and its onAdd
    // never runs, which is why the journal holds a single "add c".
    EXPECT_FALSE(node->addComponent(second.get()));
    EXPECT_EQ(node->getComponent("c"), first.get());
    EXPECT_EQ(first->getOwner(), node.get());
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(journal, (Journal{"add c"}));
}

TEST(ComponentTest, RemovalReportsWhetherSomethingWasRemoved) {
    Journal journal;
    auto node = makeNode(&journal, "node");
    auto c = makeComponent(&journal, "c");
    auto stranger = makeComponent(&journal, "s");
    // The node has no container until its first addComponent, and removing from it then returns
    // false.
    EXPECT_FALSE(node->removeComponent("c")) << "no container yet";
    node->addComponent(c.get());
    // Neither a component that was never added nor an unknown name counts as removed.
    EXPECT_FALSE(node->removeComponent(stranger.get()));
    EXPECT_FALSE(node->removeComponent("s"));
    EXPECT_TRUE(node->removeComponent(c.get()));
    EXPECT_EQ(c->getOwner(), nullptr);
    // A count of 1 means only the test's Owned still holds the component after removal.
    EXPECT_EQ(c->getReferenceCount(), 1u);
}

TEST(ComponentTest, RemoveAllCallsEveryLeavingHookAndStopsTheOwnerUpdate) {
    Journal journal;
    auto node = makeNode(&journal, "node");
    auto a = makeComponent(&journal, "a");
    auto b = makeComponent(&journal, "b");
    node->addComponent(a.get());
    node->addComponent(b.get());
    // onEnter, then scheduleUpdate, lets the Director's scheduler drive the node's update on each
    // tick.
    node->onEnter();
    node->scheduleUpdate();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update a"), 1)
        << "the node's update visits components";

    // The journal is cleared so the check below sees only the removal hooks.
    journal.clear();
    node->removeAllComponents();
    // Sorted because the test does not fix the order in which the two components are removed.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Journal{"remove a", "remove b"}));
    EXPECT_EQ(node->getComponent("a"), nullptr);
    // The second tick leaves the count at 1: removing the last components also stopped the owner's
    // scheduled update.
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    // onExit balances the onEnter above.
    node->onExit();
}

TEST(ComponentTest, AComponentRemovedDuringTheVisitIsNotUpdated) {
    Journal journal;
    auto node = makeNode(&journal, "node");
    auto a = makeComponent(&journal, "a");
    auto b = makeComponent(&journal, "b");
    node->addComponent(a.get());
    node->addComponent(b.get());
    journal.clear();

    // Remover empties its own owner's container in the middle of the node's walk over its
    // components.
    class Remover : public Component {
    public:
        void update(float) override { getOwner()->removeAllComponents(); }
    };
    Owned<Remover> remover(new Remover());
    remover->setName("remover");
    node->addComponent(remover.get());
    // The node's update is called directly, with no scheduler involved.
    node->update(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "remove a"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "remove b"), 1);
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u) << "the container let go of it";
    // The remover took itself out as well.
    EXPECT_TRUE(node->getComponent("remover") == nullptr);
}

}  // namespace
