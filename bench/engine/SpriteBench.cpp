// Moving sprites from one sheet, the engine against SDL2's own renderer.
//
// Each frame moves every sprite and draws it. The engine's side times what a
// game frame costs the CPU: the moves, the scene's visit and the renderer's
// batching and GL submission. The peer is SDL_Renderer on its GLES2 backend
// with batching on: one SDL_RenderCopyEx per sprite, timed through
// SDL_RenderFlush. In both, the GPU's work (glFinish) is left out of the
// timing. Counters: CPU nanoseconds per sprite (this thread's CPU time),
// the engine's draw calls, and on the peer's rows the ratio engine / SDL for
// the same number of sprites (the goal is at most 0.5).
//
// The still rows draw the same scene with nothing moving; "still_over_moving"
// is their cost over the moving frame's, and "engine_still_over_moving" the
// same ratio of what each costs above the floor: the engine's own share, as
// llvmpipe's vertex stage (the floor) runs on this thread in both.
//
// The floor rows time what llvmpipe itself takes: one glDrawElements of the
// same number of pre-built quads (same vertex layout, texture and blending)
// in the same context. On the engine's rows "over_floor" is the engine's
// cost per sprite over the floor's per quad (the goal is at most 1.5).
//
// Runs headless (SDL's offscreen driver) when no video driver is named.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/PlatformWindow.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TexturedVertex.h"

using namespace engine;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSheet = 256;
constexpr int kSpriteSize = 16;
constexpr int kFrames = 16;  // 16 x 16 frames in the sheet's top row

// The sheet's pixels: each frame a colour of its own.
std::vector<unsigned char> sheetPixels() {
    std::vector<unsigned char> pixels(kSheet * kSheet * 4, 0);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            unsigned char* p = &pixels[(y * kSheet + x) * 4];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(255 - x);
            p[2] = 128;
            p[3] = 255;
        }
    }
    return pixels;
}

// Where sprite i is in frame f: a slow drift across the window.
struct Motion {
    float x;
    float y;
    float dx;
    float dy;
};

std::vector<Motion> motions(int count) {
    std::vector<Motion> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        out.push_back({static_cast<float>(i * 37 % (kWidth - kSpriteSize)),
                       static_cast<float>(i * 53 % (kHeight - kSpriteSize)),
                       static_cast<float>(i % 5 - 2) * 0.5f, static_cast<float>(i % 3 - 1) * 0.5f});
    }
    return out;
}

void step(Motion& m) {
    m.x += m.dx;
    m.y += m.dy;
    if (m.x < 0 || m.x > kWidth - kSpriteSize) m.dx = -m.dx;
    if (m.y < 0 || m.y > kHeight - kSpriteSize) m.dy = -m.dy;
}

double threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// CPU nanoseconds per sprite of the engine's last run, by sprite count.
std::map<int, double>& engineCost() {
    static std::map<int, double> cost;
    return cost;
}

// CPU nanoseconds per quad of the floor's last run, by quad count.
std::map<int, double>& floorCost() {
    static std::map<int, double> cost;
    return cost;
}

GLViewImpl* engineView() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Director* director = Director::getInstance();
    if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) return view;
    GLViewImpl* view = GLViewImpl::createWithSize("bench", kWidth, kHeight);
    if (!view) std::abort();
    director->setGLView(view);
    return view;
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) std::abort();
    return shader;
}

// Positions in window pixels, as the engine's vertices are after its
// transforms.
GLuint floorProgram() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compileShader(GL_VERTEX_SHADER, R"(
        attribute vec4 a_position;
        attribute vec4 a_color;
        attribute vec2 a_texCoord;
        uniform vec2 u_halfSize;
        varying vec4 v_color;
        varying vec2 v_texCoord;
        void main() {
            gl_Position = vec4(a_position.xy / u_halfSize - 1.0, 0.0, 1.0);
            v_color = a_color;
            v_texCoord = a_texCoord;
        })"));
    glAttachShader(program, compileShader(GL_FRAGMENT_SHADER, R"(
        precision mediump float;
        varying vec4 v_color;
        varying vec2 v_texCoord;
        uniform sampler2D u_texture;
        void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); })"));
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) std::abort();
    return program;
}

void BM_SpritesFloor(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    GLViewImpl* view = engineView();
    view->getWindow()->makeCurrent();
    // Attribute pointers set now must not land in the engine's vertex array.
    GL::bindVAO(0);

    const std::vector<Motion> placed = motions(count);
    std::vector<TexturedQuad> quads(static_cast<std::size_t>(count));
    std::vector<GLushort> indices;
    indices.reserve(static_cast<std::size_t>(count) * 6);
    const Color4B white(255, 255, 255, 255);
    const float size = kSpriteSize;
    for (int i = 0; i < count; ++i) {
        const float x = placed[i].x;
        const float y = placed[i].y;
        const float u0 = static_cast<float>(i % kFrames * kSpriteSize) / kSheet;
        const float u1 = u0 + size / kSheet;
        const float v1 = size / kSheet;
        quads[i].tl = {Vec3(x, y + size, 0), white, {u0, 0}};
        quads[i].bl = {Vec3(x, y, 0), white, {u0, v1}};
        quads[i].tr = {Vec3(x + size, y + size, 0), white, {u1, 0}};
        quads[i].br = {Vec3(x + size, y, 0), white, {u1, v1}};
        const auto base = static_cast<GLushort>(i * 4);
        for (const int corner : {0, 1, 2, 3, 2, 1})
            indices.push_back(static_cast<GLushort>(base + corner));
    }
    const std::vector<unsigned char> pixels = sheetPixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheet, kSheet, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(TexturedQuad)), quads.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    const GLuint program = floorProgram();
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_halfSize"), kWidth / 2.0f, kHeight / 2.0f);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    const auto stride = static_cast<GLsizei>(sizeof(TexturedVertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto elements = static_cast<GLsizei>(indices.size());
    glDrawElements(GL_TRIANGLES, elements, GL_UNSIGNED_SHORT, nullptr);
    glFinish();

    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuNanoseconds();
        glDrawElements(GL_TRIANGLES, elements, GL_UNSIGNED_SHORT, nullptr);
        cpu += threadCpuNanoseconds() - start;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const double perQuad = cpu / static_cast<double>(state.iterations()) / count;
    floorCost()[count] = perQuad;
    state.counters["cpu_ns_per_sprite"] = perQuad;

    // The engine keeps its own idea of the bound objects.
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glUseProgram(0);
    glDeleteProgram(program);
    GL::invalidateStateCache();
}
BENCHMARK(BM_SpritesFloor)->ArgName("sprites")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SpritesEngine(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool still = state.range(1) == 0;
    GLViewImpl* view = engineView();
    // The peer's context may be current.
    view->getWindow()->makeCurrent();
    Director* director = Director::getInstance();
    director->setProjection(Director::Projection::_2D);
    Renderer* renderer = director->getRenderer();

    const std::vector<unsigned char> pixels = sheetPixels();
    auto* sheet = new Texture2D();
    sheet->initWithData(pixels.data(), pixels.size(), Texture2D::PixelFormat::RGBA8888, kSheet, kSheet,
                        Size(kSheet, kSheet));
    Scene* scene = Scene::create();
    scene->retain();
    std::vector<Motion> moving = motions(count);
    std::vector<Sprite*> sprites;
    sprites.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % kFrames * kSpriteSize);
        Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(
            sheet, Rect(x, 0, kSpriteSize, kSpriteSize), false, Vec2(), Size(kSpriteSize, kSpriteSize)));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(moving[i].x, moving[i].y);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Cameras render a scene only while it runs.
    scene->onEnter();
    scene->render(renderer);
    glFinish();

    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuNanoseconds();
        renderer->setDrawnBatches(0);
        for (int i = 0; i < count && !still; ++i) {
            step(moving[i]);
            sprites[i]->setPosition(moving[i].x, moving[i].y);
        }
        scene->render(renderer);
        cpu += threadCpuNanoseconds() - start;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const double perSprite = cpu / static_cast<double>(state.iterations()) / count;
    state.counters["cpu_ns_per_sprite"] = perSprite;
    if (still) {
        if (auto moved = engineCost().find(count); moved != engineCost().end()) {
            state.counters["still_over_moving"] = perSprite / moved->second;
            if (auto floor = floorCost().find(count); floor != floorCost().end())
                state.counters["engine_still_over_moving"] =
                    (perSprite - floor->second) / (moved->second - floor->second);
        }
    } else {
        engineCost()[count] = perSprite;
        if (auto floor = floorCost().find(count); floor != floorCost().end())
            state.counters["over_floor"] = perSprite / floor->second;
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());

    scene->onExit();
    scene->release();
    sheet->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
// Moving first: the still rows report their cost over the moving one's.
BENCHMARK(BM_SpritesEngine)
    ->ArgNames({"sprites", "moving"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_SpritesSDLRenderer(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* window =
        SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    const std::vector<unsigned char> pixels = sheetPixels();
    SDL_Texture* sheet =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
    SDL_UpdateTexture(sheet, nullptr, pixels.data(), kSheet * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    std::vector<Motion> moving = motions(count);
    SDL_RenderFlush(sdl);
    glFinish();

    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuNanoseconds();
        for (int i = 0; i < count; ++i) {
            step(moving[i]);
            const SDL_Rect source{i % kFrames * kSpriteSize, 0, kSpriteSize, kSpriteSize};
            // SDL's y runs down; the picture is the same quads mirrored.
            const SDL_FRect target{moving[i].x, moving[i].y, kSpriteSize, kSpriteSize};
            SDL_RenderCopyExF(sdl, sheet, &source, &target, 0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(sdl);
        cpu += threadCpuNanoseconds() - start;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const double perSprite = cpu / static_cast<double>(state.iterations()) / count;
    state.counters["cpu_ns_per_sprite"] = perSprite;
    if (auto engine = engineCost().find(count); engine != engineCost().end())
        state.counters["engine_over_sdl"] = engine->second / perSprite;

    SDL_DestroyTexture(sheet);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SpritesSDLRenderer)->ArgName("sprites")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
