// One visit of a 10,000-node tree per frame: a plain node draws nothing, so
// this measures transform upkeep and traversal alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/Node.h"

using namespace engine;

namespace {

// One root, 99 groups of 100 leaves: 10,000 nodes.
struct Tree {
    Tree() : root(Node::create()) {
        // This retain is the one the destructor's release undoes; nodes keeps plain pointers with
        // no retain of its own.
        root->retain();
        for (int g = 0; g < 99; ++g) {
            Node* group = Node::create();
            group->setPosition(static_cast<float>(g), 0.0f);
            // Local z cycles through -1, 0 and 1 (g = 4 gives 0), so the groups sit on both sides
            // of zero.
            root->addChild(group, g % 3 - 1);
            nodes.push_back(group);
            for (int i = 0; i < 100; ++i) {
                Node* leaf = Node::create();
                leaf->setPosition(static_cast<float>(i), static_cast<float>(g));
                leaf->setRotation(static_cast<float>(i));
                // Leaves get z from -2 to 2 the same way.
                group->addChild(leaf, i % 5 - 2);
                nodes.push_back(leaf);
            }
        }
        // Both benchmarks start from a tree that has been visited once, so the unchanged run times
        // visits with nothing altered since the last one.
        root->visit(nullptr, Mat4::IDENTITY, 0);
    }
    ~Tree() { root->release(); }
    Node* root;
    std::vector<Node*> nodes;
};

void BM_NodeVisitUnchanged(benchmark::State& state) {
    Tree tree;
    for (auto _ : state)
        tree.root->visit(nullptr, Mat4::IDENTITY, 0);
}
BENCHMARK(BM_NodeVisitUnchanged)->Unit(benchmark::kMicrosecond);

void BM_NodeVisitAllMoving(benchmark::State& state) {
    Tree tree;
    float step = 0.0f;
    for (auto _ : state) {
        // Step grows each frame, so every setPositionX below sets a new value.
        step += 0.5f;
        for (Node* node : tree.nodes)
            node->setPositionX(step);
        tree.root->visit(nullptr, Mat4::IDENTITY, 0);
    }
}
BENCHMARK(BM_NodeVisitAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
