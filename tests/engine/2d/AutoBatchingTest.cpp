// A battle-like frame goes out in a handful of draw calls: the renderer
// batches the quads of every sprite, progress timers included, whatever node
// they belong to and whichever of a few textures they show.
#include <gtest/gtest.h>

#include "engine/renderer/Renderer.h"
#include "tests/engine/2d/BattleScene.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

class AutoBatchingTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override { setUpView(1024, 768); }
};

TEST_F(AutoBatchingTest, ABattleFrameTakesAtMost20DrawCalls) {
    battlescene::Battle battle = battlescene::build(1024, 768);
    director->runWithScene(battle.scene);
    director->drawScene();
    // Units walk: every unit moves, its bar with it.
    for (Sprite* unit : battle.units)
        unit->setPosition(unit->getPosition() + Vec2(1, 0));
    director->drawScene();
    const std::int64_t calls = director->getRenderer()->getDrawnBatches();
    EXPECT_LE(calls, 20);
    // The map, 170 units and towers, 150 two-sprite bars, 60 shots, 10 icons.
    constexpr std::int64_t kSpriteQuads = 1 + 170 + 300 + 60 + 10;
    EXPECT_GE(director->getRenderer()->getDrawnVertices(), kSpriteQuads * 6) << "everything was drawn";
}

}  // namespace
}  // namespace engine
