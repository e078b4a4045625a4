// The GL view on an SDL window. It presents frames, can write the next frame
// to a PNG before presenting it, and follows the window's size.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/GLView.h"

namespace engine {

namespace platform {
class PlatformWindow;
}

class GLViewImpl final : public GLView {
public:
    // A window of the default frame size (autoreleased); null when no GL
    // surface can be made.
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithSize(const std::string& viewName, int width, int height);
    // The size `create` uses; 1136 x 640 unless set.
    static void setDefaultFrameSize(int width, int height);
    // Views made from now on draw offscreen, with no display, when true. When
    // false (the default) they need a display the player sees: a run where
    // none can be reached fails rather than drawing where nobody looks.
    static void setHeadless(bool headless);
    // The largest frame side in pixels: SDL opens no larger window, and GL ES
    // drivers cap their surfaces about there.
    static constexpr int kMaxFrameSide = 16384;

    ~GLViewImpl() override;

    void end() override;
    bool isOpenGLReady() override { return _window != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    float getContentScaleFactor() const override { return 1.0f; }
    // Scales both axes by `factor` and draws once; false (nothing changed)
    // unless the factor is a positive number.
    bool setContentScaleFactor(float factor) override;

    // The next swapBuffers writes the frame to `path` first.
    void captureNextFrame(const std::string& path) {
        _capturePath = path;
        _captured = false;
    }
    // Whether the last frame asked for was written.
    bool capturedFrame() const { return _captured; }
    // The window's drawable changed size: the design resolution and policy
    // stay, and the frame is drawn again at once.
    void onSurfaceResized(int pixelWidth, int pixelHeight);
    platform::PlatformWindow* getWindow() const { return _window.get(); }

private:
    GLViewImpl() = default;
    // One frame at the new layout, without waiting for the next refresh; the
    // autorelease pool is left to the main loop.
    void drawAfterLayout();

    std::unique_ptr<platform::PlatformWindow> _window;
    std::string _capturePath;
    bool _captured = false;
};

}  // namespace engine
