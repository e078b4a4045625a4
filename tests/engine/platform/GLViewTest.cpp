/*
 * Tests GLViewImpl on a 1136×640 window with a loaded GL driver. It covers how each resolution
 * policy maps a design size onto the window as scale factors, a viewport and a visible area, and
 * how the touch registry turns platform finger ids into small slot ids and dispatches touch
 * batches through the Director. The fixture creates the view, gives it to the Director and adds a
 * fixed-priority listener that copies every dispatched batch into events, whatever scene is
 * running. TearDown ends the Director, runs one more mainLoop and clears the touch registry, so
 * each test starts with every slot free.
 */
#include "engine/platform/GLView.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

struct Finger {
    int id;
    Vec2 point;  // in the view, design points
};

struct Delivered {
    EventTouch::EventCode code;
    std::vector<Finger> touches;
};

class GLViewTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        // Cleared before the view is made so that slots taken in an earlier test do not carry
        // over.
        GLView::resetTouchRegistry();
        view = GLViewImpl::createWithSize("test", 1136, 640);
        ASSERT_NE(view, nullptr);
        director = Director::getInstance();
        director->setGLView(view);
        // Hears every touch event the view dispatches, whatever the scene.
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Returns a callback bound to one event code, so all four phases share one recording
        // routine.
        auto record = [this](EventTouch::EventCode code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                Delivered delivered{code, {}};
                for (Touch* touch : touches)
                    delivered.touches.push_back({touch->getID(), touch->getLocationInView()});
                events.push_back(delivered);
            };
        };
        listener->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        GLView::resetTouchRegistry();
    }
    GLViewImpl* view = nullptr;
    Director* director = nullptr;
    std::vector<Delivered> events;
};

TEST_F(GLViewTest, ResolutionPoliciesDeriveScaleAndViewport) {
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY, vpX, vpY, vpW, vpH, designW, designH;
    };
    // Fit scales by the tighter ratio, 640/768 ≈ 0.833, where height limits; Fill uses the looser
    // one, 1136/1024 ≈ 1.109, where width limits.
    const float fit = 640.0f / 768;
    const float fill = 1136.0f / 1024;
    // Fit centres a 853.3-wide viewport at x = (1136 − 853.3)/2 ≈ 141.3. Fill centres a 852-high
    // viewport at y ≈ −106. Stretch scales each axis on its own. FixedHeight widens the design to
    // 1364 at the fit scale. FixedWidth shortens it to 577 (640/1.109) at the fill scale.
    const Case cases[] = {
        {ResolutionPolicy::Fit, fit, fit, (1136 - 1024 * fit) / 2, 0, 1024 * fit, 640, 1024, 768},
        {ResolutionPolicy::Fill, fill, fill, 0, (640 - 768 * fill) / 2, 1136, 768 * fill, 1024, 768},
        {ResolutionPolicy::Stretch, fill, fit, 0, 0, 1136, 640, 1024, 768},
        {ResolutionPolicy::FixedHeight, fit, fit, (1136 - 1364 * fit) / 2, 0, 1364 * fit, 640, 1364, 768},
        {ResolutionPolicy::FixedWidth, fill, fill, 0, (640 - 577 * fill) / 2, 1136, 577 * fill, 1024, 577},
    };
    for (const Case& c : cases) {
        view->setDesignResolutionSize(1024, 768, c.policy);
        // Printed with each failure to tell the cases apart.
        const int p = static_cast<int>(c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4) << p;
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4) << p;
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.vpX, 0.01) << p;
        EXPECT_NEAR(view->getViewPortRect().origin.y, c.vpY, 0.01) << p;
        EXPECT_NEAR(view->getViewPortRect().size.width, c.vpW, 0.01) << p;
        EXPECT_NEAR(view->getViewPortRect().size.height, c.vpH, 0.01) << p;
        EXPECT_EQ(view->getDesignResolutionSize().width, c.designW) << p;
        EXPECT_EQ(view->getDesignResolutionSize().height, c.designH) << p;
        EXPECT_EQ(director->getWinSize().width, c.designW) << "the Director follows the design size";
    }
}

TEST_F(GLViewTest, FitOfTabletDesignOntoWideScreenSetsTheCentredViewport) {
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::Fit);
    // Design points 0..1024 × 0..768 map to GL pixels at the fit scale: x 141, width 853 and
    // height 640, from the 141.3 and 853.3 above.
    view->setViewPortInPoints(0, 0, 1024, 768);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 141) << "fit keeps the design aspect and centres it";
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 853);
    EXPECT_EQ(viewport[3], 640);
    EXPECT_EQ(view->getVisibleSize().width, 1024);
    EXPECT_EQ(view->getVisibleOrigin().x, 0);

    view->setScissorInPoints(10, 20, 100, 50);
    const Rect scissor = view->getScissorRect();
    // The scissor passes through whole pixels, so reading it back in points is only accurate to
    // about a pixel at this scale.
    EXPECT_NEAR(scissor.origin.x, 10, 1.5);
    EXPECT_NEAR(scissor.size.width, 100, 1.5);

    view->setDesignResolutionSize(1024, 0, ResolutionPolicy::Fill);
    // The call is ignored as a whole, so the earlier Fit policy remains.
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::Fit) << "a zero design height changes nothing";
}

TEST_F(GLViewTest, FillOnAWiderSurfaceShowsLessThanTheDesign) {
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::Fill);
    // At the fill scale 1.109 only 640/1.109 ≈ 577 design points of height are visible, so the
    // visible origin moves up by about (768 − 577)/2.
    EXPECT_LT(view->getVisibleSize().height, 768);
    EXPECT_NEAR(view->getVisibleSize().width, 1024, 0.01);
    EXPECT_GT(view->getVisibleOrigin().y, 0);
}

TEST_F(GLViewTest, SixteenFingersGiveFifteenSlotsAndFreedSlotsAreReused) {
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::Fit);
    std::vector<std::intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    // Sixteen distinct platform ids, 1000 to 1015, all going down in one batch.
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
        xs.push_back(static_cast<float>(i));
        ys.push_back(0);
    }
    view->handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].touches.size(), 15u) << "the sixteenth finger is dropped";
    // Slots are handed out from 0 in batch order, so the fifteen accepted fingers get ids 0 to 14.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(events[0].touches[static_cast<std::size_t>(i)].id, i);

    const std::intptr_t lifted[] = {1004};
    const float x[] = {1};
    const float y[] = {2};
    // Id 1004 held slot 4; lifting it frees that slot, and the new finger 77 takes it. Events are
    // now the first begin, this end and the new begin.
    view->handleTouchesEnd(1, lifted, x, y);
    const std::intptr_t fresh[] = {77};
    view->handleTouchesBegin(1, fresh, x, y);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].touches[0].id, 4) << "the freed slot is taken again";

    const std::intptr_t unknown[] = {5555};
    // Neither call finds 5555 in the registry, so both batches end up empty and nothing is
    // dispatched.
    view->handleTouchesMove(1, unknown, x, y);
    view->handleTouchesEnd(1, unknown, x, y);
    EXPECT_EQ(events.size(), 3u) << "unknown ids are skipped and an empty list sends nothing";

    // Id 77 is already down, so the registry treats it as no new touch and nothing is dispatched.
    view->handleTouchesBegin(1, fresh, x, y);
    EXPECT_EQ(events.size(), 3u) << "a finger already down does not begin again";
}

TEST_F(GLViewTest, InputFromSDLReachesTheViewAsTouchesInDesignPoints) {
    // The whole path: an SDL finger event, the application's input pump, the
    // view's touch registry, the Director's event dispatcher.
    class Launcher final : public Application {
    public:
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::Fit);
    Launcher application;
    Application::RunOptions options;
    // The run stops by itself after two frames, paced by the virtual clock rather than real time.
    options.frameLimit = 2;
    options.virtualClock = true;
    application.setRunOptions(options);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 3;
    // SDL finger coordinates are fractions of the window, so 0.5, 0.5 is the window centre.
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    // Queued before run(), so the first input pump delivers it.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    director->startAnimation();
    application.run();
    EXPECT_EQ(Director::findInstance(), nullptr) << "a limited run ends by purging the Director";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_NEAR(events[0].touches[0].point.x, 512, 0.5) << "the screen centre is the design centre";
    EXPECT_NEAR(events[0].touches[0].point.y, 384, 0.5);
    // The run purged the Director, so a fresh instance is fetched for TearDown to end.
    director = Director::getInstance();  // for TearDown
}

TEST_F(GLViewTest, EachFingerKeepsOneTouchFromBeganToEnded) {
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::Fit);
    auto* scene = Scene::create();
    director->runWithScene(scene);
    // One mainLoop makes the scene the running one before a listener is tied to it.
    director->mainLoop();
    std::vector<Touch*> seen;
    std::vector<Vec2> starts;
    std::vector<Vec2> points;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t);
        starts.push_back(t->getStartLocationInView());
        points.push_back(t->getLocationInView());
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    const std::intptr_t finger[] = {40};
    // 9999 never began, so it has no slot.
    const std::intptr_t fingerAndStranger[] = {40, 9999};
    const float x[] = {1, 9};
    const float y[] = {1, 9};
    const float movedX[] = {3, 9};
    const float movedY[] = {4, 9};
    const float laterX[] = {5};
    view->handleTouchesBegin(1, finger, x, y);
    // The batch holds the known finger and the stranger. The stranger is skipped, and finger 40
    // still moves to 3, 4.
    view->handleTouchesMove(2, fingerAndStranger, movedX, movedY);
    view->handleTouchesEnd(1, finger, movedX, movedY);
    EXPECT_TRUE(listener->getClaimedTouches().empty()) << "an ended touch is no longer claimed";
    // Finger 40 has ended and freed its slot, so this move dispatches nothing.
    view->handleTouchesMove(1, finger, laterX, laterX);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]) << "the same Touch while the finger is down";
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_EQ(starts, std::vector<Vec2>{Vec2(1, 1)});
    EXPECT_EQ(points, std::vector<Vec2>{Vec2(3, 4)}) << "the unknown id is skipped, the finger still moves";
    // Began, moved and ended only; the move after the end added nothing.
    ASSERT_EQ(events.size(), 3u) << "a finger that ended moves no more";
    EXPECT_EQ(events[1].touches.size(), 1u);
}

}  // namespace
}  // namespace engine
