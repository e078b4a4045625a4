#include "engine/platform/linux/PlatformWindow.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/linux/LoaderLock.h"

namespace engine::platform {

namespace {

// The drivers that show a window, in SDL's own order of preference.
constexpr const char* kOnScreenDrivers = "x11,wayland";

const char* userVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver ? driver : nullptr;
}

// "DISPLAY=:0, WAYLAND_DISPLAY unset": where SDL looked for a display.
std::string displaysNamed() {
    std::string text;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!text.empty()) text += ", ";
        text += variable;
        text += value && *value ? std::string("=") + value : std::string(" unset");
    }
    return text;
}

// Settles which drivers SDL may try; the driver list is read when the video
// subsystem starts.
void chooseVideoDrivers(PlatformWindow::Surface surface) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (surface == PlatformWindow::Surface::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else if (!userVideoDriver())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kOnScreenDrivers, SDL_HINT_OVERRIDE);
}

// Mesa's driver, once a context has loaded it, stays until the process ends:
// unloading it at exit only costs time, and takes the driver's global state
// out from under leak checkers, which then report it as lost.
void keepGLDriverLoaded() {
    const std::lock_guard<std::mutex> lock(loaderLock());
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            const std::size_t length = name ? std::strlen(name) : 0;
            constexpr char kDriverSuffix[] = "_dri.so";
            constexpr std::size_t kSuffixLength = sizeof(kDriverSuffix) - 1;
            if (length > kSuffixLength && std::strcmp(name + length - kSuffixLength, kDriverSuffix) == 0)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Starts SDL's video for the surface; false with the reason logged.
bool startVideo(PlatformWindow::Surface surface) {
    chooseVideoDrivers(surface);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (surface == PlatformWindow::Surface::Offscreen) {
        logError("window: the offscreen video driver cannot start: %s", SDL_GetError());
    } else {
        const char* drivers = userVideoDriver() ? userVideoDriver() : kOnScreenDrivers;
        logError("window: no display could be reached (%s; tried %s): %s", displaysNamed().c_str(), drivers,
                 SDL_GetError());
    }
    return false;
}

}  // namespace

bool isHeadlessVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool PlatformWindow::canReachDisplay() {
    if (!startVideo(Surface::OnScreen)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<PlatformWindow> PlatformWindow::create(const std::string& title, int width, int height,
                                                       const GLContextAttrs& attrs, Surface surface) {
    if (width <= 0 || height <= 0) {
        logError("window: invalid size %dx%d", width, height);
        return nullptr;
    }
    if (!startVideo(surface)) return nullptr;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    std::unique_ptr<PlatformWindow> window(new PlatformWindow());
    window->_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->_window) {
        logError("window: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        logError("window: cannot make an OpenGL ES 2.0 context: %s", SDL_GetError());
        return nullptr;
    }
    keepGLDriverLoaded();
    window->_headless = isHeadlessVideoDriver();
    // Vsync paces a windowed run where the driver allows it; the display link
    // sleeps to the next refresh anyway, so a refusal is harmless.
    if (!window->_headless) SDL_GL_SetSwapInterval(1);
    return window;
}

PlatformWindow::~PlatformWindow() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void PlatformWindow::makeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

void PlatformWindow::swap() {
    SDL_GL_SwapWindow(_window);
}

int PlatformWindow::getPixelWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int PlatformWindow::getPixelHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

unsigned PlatformWindow::getWindowId() const {
    return SDL_GetWindowID(_window);
}

}  // namespace engine::platform
