// One action-manager step with 10,000 running actions on 1,000 nodes: moves,
// sequences and eased scales, ten per node, as a busy battle would have them.
// The actions are long enough never to end during the run.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"

using namespace engine;

namespace {

constexpr int kNodes = 1000;
constexpr int kActionsPerNode = 10;
// 1.0e6 s at 1/60 s a step lasts about 60 million steps, far more than any run takes.
constexpr float kLong = 1.0e6f;

struct Battle {
    // The manager is created here and released in the destructor after all its actions are
    // removed.
    Battle() : manager(new ActionManager()) {
        // This pool releases the autoreleased nodes and actions created during set-up when the
        // constructor ends. Each node survives only through the `retain` below.
        AutoreleasePool pool("bench set-up");
        for (int i = 0; i < kNodes; ++i) {
            Node* node = Node::create();
            node->retain();
            node->setActionManager(manager);
            node->onEnter();
            // 4 moves, 3 sequences and 3 eased scales make the 10 counted by `kActionsPerNode`.
            for (int a = 0; a < 4; ++a)
                node->runAction(MoveBy::create(kLong, Vec2(1000.0f, static_cast<float>(a))));
            for (int a = 0; a < 3; ++a) {
                node->runAction(Sequence::create(MoveBy::create(kLong, Vec2(10, 10)),
                                                 RotateBy::create(kLong, 90), ScaleTo::create(kLong, 2)));
            }
            for (int a = 0; a < 3; ++a)
                node->runAction(EaseInOut::create(ScaleTo::create(kLong, 3.0f), 2.0f));
            nodes.push_back(node);
        }
    }
    ~Battle() {
        // Actions are removed before the nodes are released, so the manager holds no action of a
        // node that is gone.
        manager->removeAllActions();
        for (Node* node : nodes) {
            node->onExit();
            node->release();
        }
        manager->release();
    }
    ActionManager* manager;
    std::vector<Node*> nodes;
};

void BM_ActionManagerStep(benchmark::State& state) {
    Battle battle;
    for (auto _ : state)
        battle.manager->update(1.0f / 60.0f);
    // Reading a node's position gives the updates an observable result.
    benchmark::DoNotOptimize(battle.nodes[0]->getPositionX());
    // Each iteration steps 1,000 × 10 = 10,000 actions.
    state.SetItemsProcessed(state.iterations() * kNodes * kActionsPerNode);
}
BENCHMARK(BM_ActionManagerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
