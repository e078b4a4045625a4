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
    // Where a window may open. On screen, only a driver that shows it counts
    // (x11 or wayland) unless the user named one in SDL_VIDEODRIVER; SDL's
    // silent fallback to a driver that shows nothing would leave the player
    // looking at no window with no reason given. Offscreen is SDL's offscreen
    // driver, whatever SDL_VIDEODRIVER says.
    enum class Surface { OnScreen, Offscreen };

    // Opens a resizable window of the given size in pixels with a current GLES
    // 2.0 context. Null (with a logged reason, naming the display that could
    // not be reached) when SDL, the window or the context cannot be made.
    static std::unique_ptr<PlatformWindow> create(const std::string& title, int width, int height,
                                                  const GLContextAttrs& attrs,
                                                  Surface surface = Surface::OnScreen);
    // Whether a window could open on screen, asked before anything else is
    // loaded; false with the same logged reason as create.
    static bool canReachDisplay();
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
