/*
 * Tests the node tree: draw order by local z-order, hidden subtrees, transforms catching up after
 * a hidden parent moves, the director's model-view stack, lookup and removal by tag and name,
 * parent links, and enumerateChildren's name patterns. add() creates a journalled node, hands it
 * to a parent at a given z-order and returns a raw pointer that the parent keeps alive.
 * drawOrder() clears the journal and visits the root with the identity matrix, so the journal ends
 * up listing nodes in the order they drew. NodeEnumerateTest builds a fixed tagged tree and runs a
 * table of patterns, reporting each match as its name followed by its tag.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/base/Director.h"
#include "tests/engine/2d/RecordingNode.h"

using namespace engine;
using namespace testsupport;

namespace {

class NodeTreeTest : public ::testing::Test {
protected:
    Journal journal;
    Owned<RecordingNode> root = makeNode(&journal, "root");

    RecordingNode* add(Node* parent, const std::string& name, int z = 0) {
        auto child = makeNode(&journal, name);
        parent->addChild(child.get(), z);
        return child.get();  // the parent keeps it alive
    }
    Journal drawOrder() {
        journal.clear();
        // A null renderer with zero flags is enough, because the test nodes draw by writing their
        // names to the journal.
        root->visit(nullptr, Mat4::IDENTITY, 0);
        return journal;
    }
};

TEST_F(NodeTreeTest, NegativeChildrenDrawBeforeTheNodeAndEqualZKeepInsertionOrder) {
    add(root.get(), "a", 0);
    add(root.get(), "b", -1);
    add(root.get(), "c", 0);
    // b, at z = -1, draws before its parent; a and c share z = 0 and keep the order in which they
    // were added.
    EXPECT_EQ(drawOrder(), (Journal{"b", "root", "a", "c"}));
}

TEST_F(NodeTreeTest, ChangingZAndBackMovesTheChildBehindItsEqualSiblings) {
    RecordingNode* a = add(root.get(), "a");
    add(root.get(), "b");
    add(root.get(), "c");
    a->setLocalZOrder(0);
    // Setting the z-order a child already has leaves the order alone.
    EXPECT_EQ(drawOrder(), (Journal{"root", "a", "b", "c"})) << "an unchanged z-order reorders nothing";
    a->setLocalZOrder(5);
    a->setLocalZOrder(0);
    // Going to 5 and back to 0 makes a arrive last among its equal-z siblings, so it now draws
    // after b and c.
    EXPECT_EQ(drawOrder(), (Journal{"root", "b", "c", "a"}));
}

TEST_F(NodeTreeTest, HiddenNodeSkipsItsSubtreeAndAMovedChildCatchesUpWhenShown) {
    RecordingNode* parent = add(root.get(), "parent");
    RecordingNode* child = add(parent, "child");
    // A first visit settles the tree, so later visits show only the changes made after it.
    drawOrder();
    parent->setVisible(false);
    EXPECT_EQ(drawOrder(), (Journal{"root"}));
    child->setPosition(10, 20);
    parent->setPosition(1, 2);
    parent->setVisible(true);
    EXPECT_EQ(drawOrder(), (Journal{"root", "parent", "child"}));
    // m[12] and m[13] hold the translation: the child at (10, 20) under the parent at (1, 2) draws
    // at (11, 22), even though both moved while hidden.
    EXPECT_FLOAT_EQ(child->drawnTransform.m[12], 11.0f);
    EXPECT_FLOAT_EQ(child->drawnTransform.m[13], 22.0f);
    EXPECT_EQ(drawOrder(), (Journal{"root", "parent", "child"}));
    // A visit with no changes since the last one passes the child no dirty flags.
    EXPECT_EQ(child->drawnFlags, 0u) << "nothing changed since the last visit";
}

TEST_F(NodeTreeTest, VisitLeavesTheDirectorModelViewStackAsItFoundIt) {
    add(add(root.get(), "a"), "b");
    Director* director = Director::getInstance();
    Mat4 top;
    top.m[12] = 7.0f;
    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    // The top of the stack gets an x translation of 7. root->visit() with no arguments starts from
    // that top, and the root's model-view picks up the 7 while the stack is left as it was.
    director->loadMatrix(Director::MatrixStackType::MODELVIEW, top);
    root->visit();
    EXPECT_EQ(director->getMatrix(Director::MatrixStackType::MODELVIEW), top);
    director->popMatrix(Director::MatrixStackType::MODELVIEW);
    EXPECT_FLOAT_EQ(root->getModelViewTransform().m[12], 7.0f);
}

TEST_F(NodeTreeTest, LookupRemovalAndParentLinks) {
    RecordingNode* a = add(root.get(), "a");
    a->setTag(3);
    RecordingNode* b = add(root.get(), "b");
    EXPECT_EQ(root->getChildByTag(3), a);
    EXPECT_EQ(root->getChildByName("b"), b);
    EXPECT_EQ(root->getChildByName("c"), nullptr);
    EXPECT_EQ(b->getParent(), root.get());

    Owned<RecordingNode> keep(a);
    // keep and the extra retain together let a outlive its removal from root.
    a->retain();
    root->removeChildByTag(3);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    root->removeChild(a);  // not a child any more: nothing happens
    root->removeChildByName("b");
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTreeTest, DestroyingAParentLeavesRetainedChildrenAliveAndOrphaned) {
    auto parent = makeNode(&journal, "parent");
    RecordingNode* child = add(parent.get(), "child");
    Owned<RecordingNode> keep(child);
    child->retain();
    parent->onEnter();
    journal.clear();
    // Destroying the entered parent sets the child's parent link to null and brings its count back
    // to the test's single reference, without any exit hook.
    parent.reset();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_TRUE(journal.empty()) << "the destructor sends no exit hooks";
}

using AddTwiceDeathTest = NodeTreeTest;

// The DeathTest suffix is the gtest naming convention that runs death tests first. The expected
// text is matched against the failed assertion's message.
TEST_F(AddTwiceDeathTest, AddingANodeThatHasAParentStops) {
    RecordingNode* a = add(root.get(), "a");
    auto other = makeNode(&journal, "other");
    EXPECT_DEATH(other->addChild(a), "child->_parent == nullptr");
}

// One name pattern, what it finds, and a test name saying what it shows.
struct PatternCase {
    const char* name;
    const char* pattern;
    Journal expected;
};

// gtest prints a failing parameter with this, showing just the quoted pattern rather than the
// expected list.
void PrintTo(const PatternCase& row, std::ostream* out) {
    *out << '"' << row.pattern << '"';
}

// The tree used by the name patterns:
//   root: a (x, y), b (x), 1 (x), c (d (x))
class NodeEnumerateTest : public NodeTreeTest, public ::testing::WithParamInterface<PatternCase> {
protected:
    // Tags tell apart the four nodes named x; untagged nodes show the default tag, so b appears as
    // "b-1".
    void SetUp() override {
        RecordingNode* a = add(root.get(), "a");
        a->setTag(1);
        add(a, "x")->setTag(2);
        add(a, "y")->setTag(3);
        RecordingNode* b = add(root.get(), "b");
        add(b, "x")->setTag(4);
        add(add(root.get(), "1"), "x")->setTag(5);
        add(add(add(root.get(), "c"), "d"), "x")->setTag(6);
    }
    Journal found(const std::string& pattern, std::size_t stopAfter = 100) {
        Journal names;
        root->enumerateChildren(pattern, [&](Node* node) {
            names.push_back(node->getName() + std::to_string(node->getTag()));
            // Returning true ends the search, so stopAfter caps how many matches are collected;
            // the default of 100 is more than the tree holds.
            return names.size() >= stopAfter;
        });
        return names;
    }
};

TEST_P(NodeEnumerateTest, FindsTheNamedNodesInTreeOrder) {
    const PatternCase& row = GetParam();
    EXPECT_EQ(found(row.pattern), row.expected) << row.pattern;
}

// A plain name or a regular expression matches whole names among the direct children only, "a/x"
// walks a path, and a leading "//" searches the whole subtree in tree order. "\\w" is a
// two-character pattern that is still read as a direct-child expression, "//" alone finds nothing,
// and an invalid expression finds nothing rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NodeEnumerateTest,
    ::testing::Values(PatternCase{"PlainNameDirectChildrenOnly", "a", {"a1"}},
                      PatternCase{"PlainNameSkipsGrandchildren", "x", {}},
                      PatternCase{"RegularExpression", "[ab]", {"a1", "b-1"}},
                      PatternCase{"Path", "a/x", {"x2"}},
                      PatternCase{"PathUnderSeveralParents", "[ab]/x", {"x2", "x4"}},
                      PatternCase{"WholeSubtree", "//x", {"x2", "x4", "x5", "x6"}},
                      PatternCase{"WholeSubtreeThenParent", "//x/..", {"x2", "x4", "x5", "x6"}},
                      PatternCase{"WholeSubtreeParentOfInnerNode", "//d/..", {"d-1"}},
                      PatternCase{"ShortPatternIsWholeAndDirect", "\\w", {"a1", "b-1", "1-1", "c-1"}},
                      PatternCase{"ShortSlashesAreANameNotASearch", "//", {}},
                      PatternCase{"InvalidInSubtreeFindsNothing", "//(", {}},
                      PatternCase{"InvalidFindsNothing", "a(", {}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST_F(NodeEnumerateTest, CallbackStopsTheSearch) {
    // With stopAfter at 1, the search ends at the first x in tree order, which is x2.
    EXPECT_EQ(found("//x", 1), (Journal{"x2"}));
}

}  // namespace
