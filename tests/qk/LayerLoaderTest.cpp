// The loading layer with the real asynchronous texture cache, frames stepped
// by the Director's main loop on a virtual clock: the order of loads and
// registrations, the one callback, the bar, the pixel format, and a layer
// that goes away while a texture is on its way.
#include "qk/LayerLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/VirtualClock.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "qk/ImageManager.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// The bar images come from the game's assets under the source root, or under the current directory
// when the variable is unset.
std::string assetsDirectory() {
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(root ? root : ".") + "/assets";
}

class LayerLoaderTest : public testing_gl::GLContextTest {
protected:
    // A 200 by 100 view puts the layer's expected position at (100, 50). Each base writes a plist
    // and its texture, so a.plist goes with a.png, which later checks look up in the cache.
    void SetUp() override {
        setUpView(200, 100);
        for (const char* base : {"a", "b", "c", "d", "sheets/e"})
            colouredsheets::writeSheet(dir, base, {{"f.png", kRed}, {"g.png", kGreen}});
        colouredsheets::writeImage(dir, "p.png", kRed);
        colouredsheets::writeImage(dir, "q.png", kGreen);
        // The bar images are the game's own.
        FileUtils::getInstance()->setSearchPaths({dir.path(), assetsDirectory()});
        // Frames advance only when frame() steps this clock, so each test decides when a frame
        // runs.
        director->setFrameClock(&clock);
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame lets the scene enter before any test adds a layer to it.
        frame();
    }

    void TearDown() override {
        // The atlas registry and the default pixel format are shared by every test, and loading
        // switches the format, so both are reset before the Director is torn down.
        ImageManager::shared()->unloadAllAtlases();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        GLContextTest::TearDown();
    }

    // One display refresh: the main loop runs a frame on the virtual clock.
    void frame() {
        clock.advanceRefresh();
        director->mainLoop();
    }

    LayerLoader* loader(const std::vector<std::string>& images = {}) {
        // The callback only counts its calls, so tests can check that it ran exactly once.
        return LayerLoader::create(images, [this] { ++callbacks; });
    }

    // Frames until no texture request is pending (the loader thread decodes
    // meanwhile), then one more.
    void runUntilIdle() {
        // Decoding runs on the cache's own thread, so the loop waits in real time. The deadline
        // turns a lost request into a failure rather than a hang, and the short sleep gives the
        // thread time to finish.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (textures()->getPendingRequestCount() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the texture never arrived";
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame();
    }

    TextureCache* textures() const { return director->getTextureCache(); }
    // Frames are registered under the name given with the sheet, then "::", then the frame file,
    // as in A::f.png.
    static bool registered(const std::string& key) {
        return ImageManager::shared()->spriteFrame(key) != nullptr;
    }

    testsupport::TempDirectory dir;
    VirtualClock clock;
    Scene* scene = nullptr;
    int callbacks = 0;
};

TEST_F(LayerLoaderTest, SheetsLoadOneAfterAnotherAndRegisterAsTheyArrive) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    EXPECT_EQ(layer->getPosition(), Vec2(100, 50)) << "the centre of the design area";
    layer->addPlists({{"a.plist", "A"}, {"b.plist", "B"}});
    // The format is switched as soon as the sheets are queued, before any texture arrives.
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA4444);

    // Each arrival is one frame apart, so the registrations can be seen in turn.
    std::vector<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (callbacks == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        const int before = layer->getLoadedCount();
        frame();
        // Only frames in which the loaded count moved are recorded, so seen holds one entry per
        // arrival: A's frames after the first arrival, and both sheets' frames after the second.
        if (layer->getLoadedCount() != before)
            seen.push_back(std::string(registered("A::f.png") ? "A" : "-") +
                           (registered("B::g.png") ? "B" : "-"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A-", "AB"}));
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA8888) << "back after the last";
    Texture2D* a = textures()->getTextureForKey("a.png");
    ASSERT_NE(a, nullptr);
    // The texture keeps the reduced format it was decoded with, even after the default has been
    // restored.
    EXPECT_EQ(a->getPixelFormat(), PixelFormat::RGBA4444);
    // Extra frames show that no second callback follows.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(callbacks, 1);
}

TEST_F(LayerLoaderTest, OnlySheetPathsEndingInPlistQueueTheirTexture) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    // Only c.plist qualifies. d.png lacks the suffix, sheets/e.plist.old does not end with it, and
    // in a.plist.plist the first ".plist" stops short of the end.
    layer->addPlists({{"c.plist", ""}, {"d.png", "D"}, {"sheets/e.plist.old", "E"}, {"a.plist.plist", "X"}});
    EXPECT_EQ(layer->getQueueLength(), 1) << "c.png alone: the first \".plist\" must end the path";
    runUntilIdle();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(registered("c.plist::f.png")) << "an empty name registers under the sheet path";
    EXPECT_FALSE(registered("D::f.png"));
    EXPECT_FALSE(registered("E::f.png"));
    EXPECT_FALSE(registered("X::f.png"));
    EXPECT_EQ(textures()->getTextureForKey("d.png"), nullptr);
}

TEST_F(LayerLoaderTest, TheBarRunsAStepAheadOfTheArrivals) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    ASSERT_NE(layer->getProgressBar()->getSprite(), nullptr);
    EXPECT_GT(layer->getProgressBar()->getSprite()->getContentSize().width, 0) << "the bar image loaded";
    layer->addPlists({{"a.plist", "A"}, {"b.plist", "B"}, {"c.plist", "C"}, {"d.plist", "D"}});
    std::vector<float> percentages;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (callbacks == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        const int before = layer->getLoadedCount();
        frame();
        if (layer->getLoadedCount() != before)
            percentages.push_back(layer->getProgressBar()->getPercentage());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With four sheets, each counts as a quarter. The bar reads as if one more sheet had arrived,
    // so the arrivals show 50, then 75, then 100, and the bar stays at 100 for the last.
    EXPECT_EQ(percentages, (std::vector<float>{50, 75, 100, 100}));
}

TEST_F(LayerLoaderTest, LooseImagesLoadOnceTheLayerEnters) {
    LayerLoader* layer = loader({"p.png", "q.png"});
    // The layer is held across the frame, so it stays alive while it has no parent.
    layer->retain();
    frame();
    EXPECT_EQ(textures()->getPendingRequestCount(), 0) << "nothing is asked for before the layer enters";
    // Entering the scene starts the requests, and the scene's reference replaces the test's.
    scene->addChild(layer);
    layer->release();
    runUntilIdle();
    runUntilIdle();
    EXPECT_EQ(callbacks, 1);
    EXPECT_NE(textures()->getTextureForKey("p.png"), nullptr);
    EXPECT_NE(textures()->getTextureForKey("q.png"), nullptr);
}

TEST_F(LayerLoaderTest, LooseImagesAndSheetsLoadTogether) {
    LayerLoader* layer = loader({"p.png"});
    layer->addPlists({{"a.plist", "A"}});
    // Sheets added before the layer enters are only queued; nothing is requested yet.
    EXPECT_EQ(textures()->getPendingRequestCount(), 0) << "the queue was not empty";
    scene->addChild(layer);
    runUntilIdle();
    runUntilIdle();
    EXPECT_EQ(callbacks, 1);
    // The loose image and the sheet each count once.
    EXPECT_EQ(layer->getLoadedCount(), 2);
    EXPECT_TRUE(registered("A::f.png"));
}

TEST_F(LayerLoaderTest, NothingToLoadCallsBackOnceOnTheNextFrame) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    EXPECT_EQ(callbacks, 0);
    // The callback waits for the next frame rather than running inside addChild.
    frame();
    EXPECT_EQ(callbacks, 1);
    // Retained so that removing the layer without cleanup does not free it before it is added
    // again.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    scene->addChild(layer);
    layer->release();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(callbacks, 1) << "entering again calls nothing";
}

TEST_F(LayerLoaderTest, CachedTexturesArriveInsideTheRequest) {
    // Loading both textures synchronously puts them in the cache before the layer asks for them.
    ASSERT_NE(textures()->addImage("a.png"), nullptr);
    ASSERT_NE(textures()->addImage("b.png"), nullptr);
    LayerLoader* layer = loader();
    scene->addChild(layer);
    layer->addPlists({{"a.plist", "A"}, {"b.plist", "B"}});
    // The cached textures arrive inside the requests, so everything, the callback included,
    // finishes before any frame runs.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(registered("B::g.png"));
    EXPECT_EQ(layer->getProgressBar()->getPercentage(), 100);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA8888);
}

TEST_F(LayerLoaderTest, AMissingTextureStillCounts) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    // gone.plist was never written, so its texture fails to load, yet it still counts toward the
    // total.
    layer->addPlists({{"gone.plist", "G"}, {"a.plist", "A"}});
    runUntilIdle();
    runUntilIdle();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(layer->getLoadedCount(), 2);
    EXPECT_TRUE(registered("A::f.png"));
}

TEST_F(LayerLoaderTest, ALayerRemovedMidLoadStopsWithoutCallingBack) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    layer->addPlists({{"a.plist", "A"}, {"b.plist", "B"}});
    // The layer is removed while the request for a.png is already on its way.
    layer->removeFromParent();
    frame();  // the pool lets go: only the request holds the layer now
    runUntilIdle();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_NE(textures()->getTextureForKey("a.png"), nullptr) << "the request in flight finished";
    EXPECT_EQ(textures()->getTextureForKey("b.png"), nullptr) << "and nothing more was asked for";
    EXPECT_FALSE(registered("A::f.png"));
}

TEST_F(LayerLoaderTest, ALayerWhoseParentGoesStops) {
    // The parent is never added to the scene, so only the pool and the test's retain keep it
    // alive.
    Node* parent = Node::create();
    parent->retain();
    LayerLoader* layer = loader();
    parent->addChild(layer);
    layer->addPlists({{"a.plist", "A"}, {"b.plist", "B"}});
    // Dropping the test's reference leaves only the pool's, so the frames of runUntilIdle destroy
    // the parent with its child while a.png is on its way.
    parent->release();
    runUntilIdle();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(textures()->getTextureForKey("b.png"), nullptr);
}

// The layer's request is still pending when the test body ends.
TEST_F(LayerLoaderTest, TheDirectorMayEndWhileATextureIsOnItsWay) {
    LayerLoader* layer = loader();
    scene->addChild(layer);
    layer->addPlists({{"a.plist", "A"}});
    // TearDown purges the Director with the request pending: the cache drops
    // it, and with it the layer's last reference.
}

}  // namespace
}  // namespace engine
