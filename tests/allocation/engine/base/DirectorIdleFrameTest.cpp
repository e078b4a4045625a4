// A steady frame allocates nothing: the Director's frame of an unchanged
// scene with a few quads, its three frame events included, makes no heap
// allocation once warmed up; nor does a battle-like scene of sprites, health
// bars and progress timers, also while its units move. This program replaces operator new with one that
// counts while asked to, so it runs apart from the other suites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/renderer/CustomCommand.h"
#include "tests/engine/2d/BattleScene.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/QuadNode.h"

namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateNoThrow(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace engine {
namespace {

// A node that draws itself through a custom command, as labels do.
class CustomNode : public Node {
public:
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override {
        _command.init(_globalZOrder, transform, flags);
        _command.func = [this] { ++runs; };
        renderer->addCommand(&_command);
    }
    int runs = 0;

private:
    CustomCommand _command;
};

using DirectorIdleFrameTest = testing_gl::GLContextTest;

TEST_F(DirectorIdleFrameTest, AFrameOfAnUnchangedSceneAllocatesNothing) {
    Scene* scene = Scene::create();
    Texture2D* red = testing_gl::solidTexture(Color4B(255, 0, 0, 255));
    Texture2D* green = testing_gl::solidTexture(Color4B(0, 255, 0, 255));
    for (int i = 0; i < 6; ++i) {
        Node* quad = testing_gl::QuadNode::create(i % 3 ? red : green, Size(4, 4));
        quad->setPosition(static_cast<float>(i * 8), 0);
        quad->setGlobalZOrder(static_cast<float>(i % 3 - 1));
        scene->addChild(quad);
    }
    auto* custom = new CustomNode();
    custom->autorelease();
    scene->addChild(custom);
    int heard = 0;
    director->getEventDispatcher()->addCustomEventListener("director_after_draw",
                                                           [&heard](EventCustom*) { ++heard; });
    director->runWithScene(scene);
    for (int i = 0; i < 5; ++i)
        director->mainLoop();

    counting = true;
    for (int i = 0; i < 10; ++i)
        director->mainLoop();
    counting = false;

    EXPECT_EQ(allocations, 0) << "heap allocations in 10 idle frames";
    EXPECT_EQ(heard, 15) << "the frames ran, events and all";
    EXPECT_EQ(custom->runs, 15);
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 0);
}

TEST_F(DirectorIdleFrameTest, AFrameOfUnchangedLabelsAllocatesNothing) {
    Scene* scene = Scene::create();
    const unsigned char white[] = {255, 255, 255, 255};
    auto* cells = new Texture2D();
    ASSERT_TRUE(cells->initWithData(white, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    cells->autorelease();
    TTFConfig config;
    config.fontFilePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    config.fontSize = 10;
    for (int i = 0; i < 6; ++i) {
        Label* label =
            i % 2 ? Label::createWithCharMap(cells, 1, 1, 'a') : Label::createWithTTF(config, "HUD 42");
        ASSERT_NE(label, nullptr);
        label->setString(i % 2 ? "aaa" : "abc");
        label->setPosition(static_cast<float>(8 + i * 8), 32);
        if (i == 1) label->enableShadow();
        scene->addChild(label);
    }
    director->runWithScene(scene);
    for (int i = 0; i < 5; ++i)
        director->mainLoop();

    allocations = 0;
    counting = true;
    for (int i = 0; i < 10; ++i)
        director->mainLoop();
    counting = false;
    EXPECT_EQ(allocations, 0) << "heap allocations in 10 frames of unchanged labels";
}

TEST_F(DirectorIdleFrameTest, ABattleFrameOfSpritesBarsAndTimersAllocatesNothing) {
    battlescene::Battle battle = battlescene::build(kSize, kSize);
    director->runWithScene(battle.scene);
    for (int i = 0; i < 5; ++i)
        director->mainLoop();

    counting = true;
    for (int i = 0; i < 10; ++i)
        director->mainLoop();
    const long idle = allocations;
    // Walking units are rewritten and re-tested for visibility every frame.
    for (int i = 0; i < 10; ++i) {
        for (Sprite* unit : battle.units)
            unit->setPosition(unit->getPosition() + Vec2(0.5f, 0));
        director->mainLoop();
    }
    counting = false;

    EXPECT_EQ(idle, 0) << "heap allocations in 10 idle frames";
    EXPECT_EQ(allocations, 0) << "heap allocations in 20 frames, 10 of them with every unit moving";
    // The map, units and towers, bars and shots: the icons lie off this small view.
    EXPECT_GE(director->getRenderer()->getDrawnVertices(), (1 + 170 + 300 + 60) * 6)
        << "the battle was drawn";
}

}  // namespace
}  // namespace engine
