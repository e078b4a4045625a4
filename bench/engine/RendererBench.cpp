// One frame of the renderer's CPU side: 1,000 or 10,000 small quads (one
// node each) over 1 or 4 textures, submitted grouped by texture or
// interleaved. Timed: the scene's visit, the sort, the batching and the GL
// submission; the GPU's work (glFinish) is left out of the timing. The
// counters show the draw calls and vertices (indices) of a frame: grouped
// quads need one call per texture, interleaved ones one per quad.
//
// Runs headless (SDL's offscreen driver) when no video driver is named.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;

namespace {

// What a sprite queues: one quad over the node's box.
class QuadNode : public Node {
public:
    QuadNode(Texture2D* texture, GLProgramState* state) : _texture(texture) {
        setGLProgramState(state);
        const Color4B white(255, 255, 255, 255);
        _quad.bl = {Vec3(0, 0, 0), white, {0, 1}};
        _quad.br = {Vec3(4, 0, 0), white, {1, 1}};
        _quad.tl = {Vec3(0, 4, 0), white, {0, 0}};
        _quad.tr = {Vec3(4, 4, 0), white, {1, 0}};
    }
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override {
        _command.init(_globalZOrder, _texture->getName(), _glProgramState, BlendFunc::kAlphaPremultiplied,
                      &_quad, 1, transform, flags);
        renderer->addCommand(&_command);
    }

private:
    Texture2D* _texture;
    TexturedQuad _quad;
    QuadCommand _command;
};

// The Director with a 1024 x 768 GL view and four one-colour textures, made
// once for every run.
struct World {
    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        view = GLViewImpl::createWithSize("bench", 1024, 768);
        if (!view) std::abort();
        Director::getInstance()->setGLView(view);
        for (int i = 0; i < 4; ++i) {
            const unsigned char pixel[] = {static_cast<unsigned char>(60 * i), 128, 255, 255};
            auto* texture = new Texture2D();
            texture->initWithData(pixel, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1));
            textures.push_back(texture);
        }
        state = GLProgramState::getOrCreateWithGLProgramName(
            GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }
    GLViewImpl* view = nullptr;
    std::vector<Texture2D*> textures;
    GLProgramState* state = nullptr;
};

World& world() {
    static World instance;
    return instance;
}

// Arguments: quads, textures, interleaved (0 grouped by texture, 1 interleaved).
void BM_RendererFrame(benchmark::State& state) {
    World& w = world();
    const auto quads = static_cast<int>(state.range(0));
    const auto textures = static_cast<int>(state.range(1));
    const bool interleaved = state.range(2) != 0;
    Renderer* renderer = Director::getInstance()->getRenderer();

    Scene* scene = Scene::create();
    scene->retain();
    for (int i = 0; i < quads; ++i) {
        const int texture = interleaved ? i % textures : i * textures / quads;
        auto* node = new QuadNode(w.textures[static_cast<std::size_t>(texture)], w.state);
        node->setPosition(static_cast<float>(i % 128 * 8), static_cast<float>(i / 128 % 96 * 8));
        scene->addChild(node);
        node->release();
    }
    // Cameras render a scene only while it runs.
    scene->onEnter();
    scene->render(renderer);
    glFinish();

    for (auto _ : state) {
        renderer->setDrawnBatches(0);
        renderer->setDrawnVertices(0);
        scene->render(renderer);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    state.counters["vertices"] = static_cast<double>(renderer->getDrawnVertices());

    scene->onExit();
    scene->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_RendererFrame)
    ->ArgNames({"quads", "textures", "interleaved"})
    ->ArgsProduct({{1000, 10000}, {1, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
