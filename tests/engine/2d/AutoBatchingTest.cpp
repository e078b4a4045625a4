// A battle-like frame goes out in a handful of draw calls: the renderer
// batches the quads of every sprite that shares a texture, whatever node
// they belong to, and only the progress timers and texture changes break
// the run.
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
    EXPECT_GE(calls, 6) << "map, objects, three timers and the HUD at least: everything was drawn";
}

}  // namespace
}  // namespace engine
