#include "engine/platform/GLView.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

struct Delivered {
    TouchPhase phase;
    std::vector<TouchUpdate> touches;
};

class TouchJournal final : public EventSeam {
public:
    std::vector<Delivered> events;
    void dispatchDirectorEvent(DirectorEvent) override {}
    void dispatchTouches(TouchPhase phase, const std::vector<TouchUpdate>& touches) override {
        events.push_back({phase, touches});
    }
    void dispatchBackKey(bool) override {}
    void setEnabled(bool) override {}
    void removeAllEventListeners() override {}
};

class GLViewTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        GLView::resetTouchRegistry();
        view = GLViewImpl::createWithSize("test", 1136, 640);
        ASSERT_NE(view, nullptr);
        director = Director::getInstance();
        director->setEventSeam(&journal);
        director->setGLView(view);
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        GLView::resetTouchRegistry();
    }
    GLViewImpl* view = nullptr;
    Director* director = nullptr;
    TouchJournal journal;
};

TEST_F(GLViewTest, ResolutionPoliciesDeriveScaleAndViewport) {
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY, vpX, vpY, vpW, vpH, designW, designH;
    };
    const float fit = 640.0f / 768;
    const float fill = 1136.0f / 1024;
    const Case cases[] = {
        {ResolutionPolicy::Fit, fit, fit, (1136 - 1024 * fit) / 2, 0, 1024 * fit, 640, 1024, 768},
        {ResolutionPolicy::Fill, fill, fill, 0, (640 - 768 * fill) / 2, 1136, 768 * fill, 1024, 768},
        {ResolutionPolicy::Stretch, fill, fit, 0, 0, 1136, 640, 1024, 768},
        {ResolutionPolicy::FixedHeight, fit, fit, (1136 - 1364 * fit) / 2, 0, 1364 * fit, 640, 1364, 768},
        {ResolutionPolicy::FixedWidth, fill, fill, 0, (640 - 577 * fill) / 2, 1136, 577 * fill, 1024, 577},
    };
    for (const Case& c : cases) {
        view->setDesignResolutionSize(1024, 768, c.policy);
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
    EXPECT_NEAR(scissor.origin.x, 10, 1.5);
    EXPECT_NEAR(scissor.size.width, 100, 1.5);

    view->setDesignResolutionSize(1024, 0, ResolutionPolicy::Fill);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::Fit) << "a zero design height changes nothing";
}

TEST_F(GLViewTest, FillOnAWiderSurfaceShowsLessThanTheDesign) {
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::Fill);
    EXPECT_LT(view->getVisibleSize().height, 768);
    EXPECT_NEAR(view->getVisibleSize().width, 1024, 0.01);
    EXPECT_GT(view->getVisibleOrigin().y, 0);
}

TEST_F(GLViewTest, SixteenFingersGiveFifteenSlotsAndFreedSlotsAreReused) {
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::Fit);
    std::vector<std::intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
        xs.push_back(static_cast<float>(i));
        ys.push_back(0);
    }
    view->handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
    ASSERT_EQ(journal.events.size(), 1u);
    ASSERT_EQ(journal.events[0].touches.size(), 15u) << "the sixteenth finger is dropped";
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(journal.events[0].touches[static_cast<std::size_t>(i)].id, i);

    const std::intptr_t lifted[] = {1004};
    const float x[] = {1};
    const float y[] = {2};
    view->handleTouchesEnd(1, lifted, x, y);
    const std::intptr_t fresh[] = {77};
    view->handleTouchesBegin(1, fresh, x, y);
    ASSERT_EQ(journal.events.size(), 3u);
    EXPECT_EQ(journal.events[2].touches[0].id, 4) << "the freed slot is taken again";

    const std::intptr_t unknown[] = {5555};
    view->handleTouchesMove(1, unknown, x, y);
    view->handleTouchesEnd(1, unknown, x, y);
    EXPECT_EQ(journal.events.size(), 3u) << "unknown ids are skipped and an empty list sends nothing";

    view->handleTouchesBegin(1, fresh, x, y);
    EXPECT_EQ(journal.events.size(), 3u) << "a finger already down does not begin again";
}

TEST_F(GLViewTest, InputFromSDLReachesTheViewAsTouchesInDesignPoints) {
    // The whole path: an SDL finger event, the application's input pump, the
    // view's touch registry, the event seam.
    class Launcher final : public Application {
    public:
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::Fit);
    Launcher application;
    Application::RunOptions options;
    options.frameLimit = 2;
    options.virtualClock = true;
    application.setRunOptions(options);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 3;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    director->startAnimation();
    application.run();
    EXPECT_EQ(Director::findInstance(), nullptr) << "a limited run ends by purging the Director";
    ASSERT_EQ(journal.events.size(), 1u);
    EXPECT_EQ(journal.events[0].phase, TouchPhase::Began);
    EXPECT_NEAR(journal.events[0].touches[0].point.x, 512, 0.5) << "the screen centre is the design centre";
    EXPECT_NEAR(journal.events[0].touches[0].point.y, 384, 0.5);
    director = Director::getInstance();  // for TearDown
}

}  // namespace
}  // namespace engine
