// The SDL window and its OpenGL ES 2.0 context: the surface the GL view draws
// into. With SDL's "offscreen" video driver the same code runs without an X
// server; such a run is headless and never shows anything on screen.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/GLContextAttrs.h"

struct SDL_Window;

namespace engine::platform {

class PlatformWindow {
public:
    // Opens a resizable window of the given size in pixels with a current GLES
    // 2.0 context. Null (with a logged reason) when SDL, the window or the
    // context cannot be made.
    static std::unique_ptr<PlatformWindow> create(const std::string& title, int width, int height,
                                                  const GLContextAttrs& attrs);
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    void makeCurrent();
    void swap();
    // The drawable size in pixels.
    int getPixelWidth() const;
    int getPixelHeight() const;
    // True under a video driver that shows nothing (offscreen, dummy).
    bool isHeadless() const { return _headless; }
    unsigned getWindowId() const;
    SDL_Window* getSDLWindow() const { return _window; }

private:
    PlatformWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _headless = false;
};

// True when the running SDL video driver shows nothing on screen.
bool isHeadlessVideoDriver();

}  // namespace engine::platform
