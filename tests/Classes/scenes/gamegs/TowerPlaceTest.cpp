// Build slots in the headless GL view: the tap ellipse, the still picture of
// an inactive place, the blinking of an active one at a speed of its own, the
// switch when a place is dug, and the faults that stop the game.
#include "Classes/scenes/gamegs/TowerPlace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/ActionManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

// The colour written into the still picture; a drawn inactive place shows it.
const Color4B kStill(255, 0, 0, 255);
// The clear colour set in useScene, which is what a place without a texture leaves at its centre.
const Color4B kBackground(0, 0, 0, 255);
constexpr float kTick = 0.001f;

// The number is zero-padded to two digits, so 7 gives active_slot_07.png; shownFrame looks
// textures up in the cache under these same paths.
std::string framePath(int number) {
    char name[80];
    std::snprintf(name, sizeof name, "images/gamescene/active_slot/active_slot_%02d.png", number);
    return name;
}

// Frame n is green with blue n x 16, so a drawn frame tells its number.
Color4B frameColour(int number) {
    // Frame 1 gets blue 16 and frame 15 gets blue 240, so every frame stays below 255 and no two
    // frames share a colour.
    return Color4B(0, 255, static_cast<GLubyte>(number * 16), 255);
}

class TowerPlaceTest : public testing_gl::GLContextTest {
protected:
    // The pictures are written before the resource root points at the directory, so each texture
    // the place loads is one of these coloured images.
    void SetUp() override {
        GLContextTest::SetUp();
        colouredsheets::writeImage(dir, "images/gamescene/unactive_slot.png", kStill);
        for (int n = 1; n <= 15; ++n)
            colouredsheets::writeImage(dir, framePath(n), frameColour(n));
        FileUtilsLinux::setResourceRoot(dir.path());
        useScene();
    }

    // The actions run only when a test steps them, never by the clock.
    void useScene() {
        scene = Scene::create();
        director->runWithScene(scene);
        // Pausing before the first draw lets drawScene render without running actions, and step is
        // then the only thing that moves them.
        director->pause();
        director->drawScene();
        glClearColor(0, 0, 0, 1);
    }

    // A failed create counts as a test failure and returns null without being added to the scene,
    // leaving the caller's ASSERT to decide whether to go on.
    IntrusivePtr<TowerPlace> place(bool active, float x = 32, float y = 32) {
        IntrusivePtr<TowerPlace> made = TowerPlace::create(TowerPlaseDef{x, y, active});
        EXPECT_TRUE(made);
        if (made) scene->addChild(made.ptr());
        return made;
    }

    // Only the action manager advances. step(0) applies an action's first frame without any time
    // passing, which the tests do right after setActive.
    void step(float dt = kTick) { director->getActionManager()->update(dt); }

    // 1 to 15 for a blink frame, 0 for the still picture, -1 for anything else.
    int shownFrame(const TowerPlace* shown) const {
        TextureCache* cache = director->getTextureCache();
        if (shown->getTexture() == cache->getTextureForKey("images/gamescene/unactive_slot.png")) return 0;
        for (int n = 1; n <= 15; ++n) {
            if (shown->getTexture() == cache->getTextureForKey(framePath(n))) return n;
        }
        return -1;
    }

    // The colour at the place's centre, drawn in one frame.
    Color4B drawnColour(const TowerPlace* shown) {
        const Vec2 at = shown->getPosition();
        Color4B seen;
        // The pixel is read when the after-draw event fires. The listener is removed straight away
        // so that later draws never write into seen, which is a local of this call.
        EventListenerCustom* listener = director->getEventDispatcher()->addCustomEventListener(
            "director_after_draw",
            [&](EventCustom*) { seen = pixel(static_cast<int>(at.x), static_cast<int>(at.y)); });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return seen;
    }

    // The ticks from the first showing of frame 1 to its next, stepping every
    // place of the scene together.
    std::vector<int> loopTicks(const std::vector<TowerPlace*>& places) {
        // started and ticks stay -1 until frame 1 is seen for the first and second time. last
        // starts at 0, so a place that is already on frame 1 at tick 0 counts as showing it. For
        // example, frame 1 at tick 3 and again at tick 503 gives 500. A place that never loops
        // keeps -1 and fails the range check.
        std::vector<int> started(places.size(), -1);
        std::vector<int> ticks(places.size(), -1);
        std::vector<int> last(places.size(), 0);
        for (int tick = 0; tick < 2000; ++tick) {
            step();
            for (std::size_t i = 0; i < places.size(); ++i) {
                const int frame = shownFrame(places[i]);
                // Only a change into frame 1 counts, so several ticks resting on frame 1 mark a
                // single showing.
                if (frame == 1 && last[i] != 1) {
                    if (started[i] < 0) {
                        started[i] = tick;
                    } else if (ticks[i] < 0) {
                        ticks[i] = tick - started[i];
                    }
                }
                last[i] = frame;
            }
        }
        return ticks;
    }

    testsupport::TempDirectory dir;
    Scene* scene = nullptr;
};

TEST_F(TowerPlaceTest, ATapHitsInsideAnEllipseHalfAsTallAsItIsWide) {
    const IntrusivePtr<TowerPlace> slot = place(false, 300, 200);
    // The ellipse has half-width 50 and half-height 25. At (30, 15): 0.36 + 0.36 = 0.72, which
    // hits. At (30, 21): 0.36 + 0.7056 = 1.0656, which misses. The distance is the plain length,
    // for example √(900 + 225) ≈ 33.54.
    const struct {
        const char* what;
        Vec2 offset;
        bool hit;
        float distance;
    } cases[] = {
        {"40 right", {40, 0}, true, 40},
        {"40 above", {0, 40}, false, 40},
        {"40 left", {-40, 0}, true, 40},
        {"the right edge", {50, 0}, true, 50},
        {"past the right edge", {50.5f, 0}, false, 50.5f},
        {"the lower edge", {0, -25}, true, 25},
        {"past the lower edge", {0, -25.5f}, false, 25.5f},
        {"on the place", {0, 0}, true, 0},
        {"a diagonal inside", {30, 15}, true, 33.5410196f},
        {"a diagonal outside", {30, 21}, false, 36.6196668f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset to -1 so that a call which never writes the out-parameter fails the comparison.
        float distance = -1;
        EXPECT_EQ(slot->checkTouch(Vec2(300, 200) + c.offset, distance), c.hit);
        EXPECT_FLOAT_EQ(distance, c.distance) << "the plain distance, whether it hits or not";
    }
}

TEST_F(TowerPlaceTest, AnInactivePlaceStandsStillUntilItIsDug) {
    const IntrusivePtr<TowerPlace> slot = place(false);
    EXPECT_FALSE(slot->getActive());
    EXPECT_EQ(slot->getPosition(), Vec2(32, 32));
    EXPECT_EQ(slot->getContentSize(), Size(8, 8));
    step(1.0f);
    EXPECT_EQ(drawnColour(slot.ptr()), kStill) << "nothing moves an inactive place";

    slot->setActive();
    EXPECT_TRUE(slot->getActive());
    step(0);
    EXPECT_EQ(drawnColour(slot.ptr()), frameColour(1)) << "the dug place blinks from its first frame";

    std::vector<int> order = {1};
    // One loop lasts at most 0.6 seconds, so 700 ticks are enough to see all 15 frames and the
    // return to frame 1. Collection stops once 16 entries are recorded.
    for (int tick = 0; tick < 700 && order.size() < 16; ++tick) {
        step();
        const int frame = shownFrame(slot.ptr());
        if (frame != order.back()) order.push_back(frame);
    }
    std::vector<int> expected;
    for (int n = 1; n <= 15; ++n)
        expected.push_back(n);
    expected.push_back(1);
    EXPECT_EQ(order, expected) << "frames 01 to 15 in turn, then again from 01";
}

TEST_F(TowerPlaceTest, ActivePlacesBlinkEachAtItsOwnSpeed) {
    // Each create draws its speed from rand. Reseeding and creating in the same order must
    // therefore reproduce the same ticks.
    std::srand(22);
    const IntrusivePtr<TowerPlace> a = place(true, 10, 10);
    const IntrusivePtr<TowerPlace> b = place(true, 50, 50);
    const std::vector<int> first = loopTicks({a.ptr(), b.ptr()});
    for (int ticks : first) {
        EXPECT_GE(ticks, 399) << "a loop lasts 0.4 to 0.6 seconds";
        EXPECT_LE(ticks, 601) << "a loop lasts 0.4 to 0.6 seconds";
    }
    // More than five ticks apart, that is, more than 5 milliseconds per loop.
    EXPECT_GT(std::abs(first[0] - first[1]), 5) << "the two places drew different speeds";

    scene->removeAllChildren();
    std::srand(22);
    const IntrusivePtr<TowerPlace> c = place(true, 10, 10);
    const IntrusivePtr<TowerPlace> d = place(true, 50, 50);
    EXPECT_EQ(loopTicks({c.ptr(), d.ptr()}), first) << "the speeds come from rand alone";
}

TEST_F(TowerPlaceTest, AMissingStillPictureIsLoggedAndThePlaceStillWorks) {
    // The picture is deleted before create, so loading it fails inside create.
    std::filesystem::remove(dir / "images/gamescene/unactive_slot.png");
    testing::internal::CaptureStdout();
    const IntrusivePtr<TowerPlace> slot = place(false);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(slot);
    EXPECT_NE(log.find("images/gamescene/unactive_slot.png"), std::string::npos) << log;
    EXPECT_EQ(drawnColour(slot.ptr()), kBackground);
    float distance = 0;
    // 70 lies 38 to the right of the centre at 32, which is inside the half-width of 50.
    EXPECT_TRUE(slot->checkTouch(Vec2(70, 32), distance)) << "taps do not need the picture";
    slot->setActive();
    step(0);
    EXPECT_EQ(drawnColour(slot.ptr()), frameColour(1));
}

TEST_F(TowerPlaceTest, TheShippedPicturesMakeBothViews) {
    // Reads the real assets under the source directory from the environment, or under the working
    // directory when the variable is unset.
    FileUtilsLinux::setResourceRoot(std::string(std::getenv("GEARFRONT_SOURCE_DIR") ?: ".") + "/assets");
    const IntrusivePtr<TowerPlace> still = place(false);
    const IntrusivePtr<TowerPlace> blinking = place(true);
    step(0);
    EXPECT_EQ(still->getContentSize(), Size(112, 60));
    EXPECT_EQ(blinking->getContentSize(), Size(112, 60));
    EXPECT_EQ(blinking->getTexture(), director->getTextureCache()->getTextureForKey(framePath(1)));
}

using TowerPlaceDeathTest = TowerPlaceTest;

TEST_F(TowerPlaceDeathTest, ActivatingAnActivePlaceIsFatal) {
    const IntrusivePtr<TowerPlace> active = place(true);
    // EXPECT_DEATH runs the call in a child process and matches its message as a pattern. Both a
    // place created active and a dug place hit the same assertion.
    EXPECT_DEATH(active->setActive(), "Assertion failed: _active == false");
    const IntrusivePtr<TowerPlace> dug = place(false);
    dug->setActive();
    EXPECT_DEATH(dug->setActive(), "Assertion failed: _active == false");
}

TEST_F(TowerPlaceDeathTest, AMissingBlinkFrameIsFatal) {
    // With frame 7 missing, an inactive place is still created, so the frames are needed only when
    // blinking starts.
    std::filesystem::remove(dir / framePath(7));
    const IntrusivePtr<TowerPlace> inactive = place(false);
    EXPECT_DEATH(TowerPlace::create(TowerPlaseDef{32, 32, true}), "Assertion failed: anim,");
    EXPECT_DEATH(inactive->setActive(), "Assertion failed: anim,");
}

}  // namespace
}  // namespace engine
