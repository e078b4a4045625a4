// A fixture for the framework's widgets: a headless view (64 x 64 unless a
// test asks for another size), a running scene, frames stepped by the
// Director's main loop on a virtual clock, touches injected through the GL
// view in window points (y up), and pixels read back from a drawn frame.
// The search paths hold a scratch directory with "white.png" (8 x 8) and
// the game's own assets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/VirtualClock.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace widgetscene {

using namespace engine;

inline std::string assetsDirectory() {
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(root ? root : ".") + "/assets";
}

class WidgetSceneTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override { setUpScene(kSize, kSize); }

    void setUpScene(int width, int height) {
        setUpView(width, height);
        viewHeight = static_cast<float>(height);
        colouredsheets::writeImage(dir, "white.png", Color4B::WHITE);
        FileUtils::getInstance()->setSearchPaths({dir.path(), assetsDirectory()});
        director->setFrameClock(&clock);
    }

    // Runs `scene` and draws its first frame.
    void run(Scene* scene) {
        director->runWithScene(scene);
        frame();
    }

    // One display refresh: 1/60 s of actions and timers, then a drawing.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.advanceRefresh();
            director->mainLoop();
        }
    }

    using Handler = void (GLView::*)(int, const std::intptr_t[], const float[], const float[]);
    void touch(Handler handler, float x, float y, std::intptr_t id = 1) {
        const float xs[] = {x};
        const float ys[] = {viewHeight - y};
        (view->*handler)(1, &id, xs, ys);
    }
    void begin(float x, float y, std::intptr_t id = 1) { touch(&GLView::handleTouchesBegin, x, y, id); }
    void move(float x, float y, std::intptr_t id = 1) { touch(&GLView::handleTouchesMove, x, y, id); }
    void end(float x, float y, std::intptr_t id = 1) { touch(&GLView::handleTouchesEnd, x, y, id); }
    void cancel(float x, float y, std::intptr_t id = 1) { touch(&GLView::handleTouchesCancel, x, y, id); }
    void tap(float x, float y) {
        begin(x, y);
        end(x, y);
    }

    // Draws one frame of the running scene over black; the pixels at
    // `points` as they were drawn.
    std::vector<Color4B> pixels(const std::vector<std::pair<int, int>>& points) {
        std::vector<Color4B> seen;
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                for (const auto& [x, y] : points)
                    seen.push_back(pixel(x, y));
            });
        glClearColor(0, 0, 0, 1);
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return seen;
    }

    testsupport::TempDirectory dir;
    VirtualClock clock;
    float viewHeight = kSize;
};

}  // namespace widgetscene
