// Cost of a frame of text: 100 short labels of the game's "helvetica" bitmap
// font in a scene, drawn by the Director through the renderer into a
// headless GL view. The CPU time is the engine's and the driver's on this
// thread (Mesa rasterises on threads of its own); the counter shows the draw
// calls the frame takes: one per label.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/Renderer.h"

using namespace engine;

namespace {

void BM_FrameOf100Labels(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GLViewImpl* view = GLViewImpl::createWithSize("bench", 480, 320);
    if (!view) {
        state.SkipWithError("no GL view");
        return;
    }
    view->retain();
    Director* director = Director::getInstance();
    director->setGLView(view);
    Scene* scene = Scene::create();
    for (int i = 0; i < 100; ++i) {
        Label* label = Label::createWithBMFont(GEARFRONT_BENCH_ASSETS "/fonts/helvetica.fnt",
                                               "Wave " + std::to_string(i));
        if (!label) {
            state.SkipWithError("no font");
            break;
        }
        label->setPosition(static_cast<float>(40 + (i % 5) * 90), static_cast<float>(10 + (i / 5) * 15));
        scene->addChild(label);
    }
    director->runWithScene(scene);
    director->mainLoop();
    for (auto _ : state)
        director->mainLoop();
    state.counters["draw_calls"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
    director->end();
    director->mainLoop();
    view->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_FrameOf100Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
