// The floor under the game's start-up time: a program linked with the
// engine's libraries that opens the same headless window and GLES context,
// clears it once, shows it and exits. bench/startup.sh times it beside the
// game, so the game's own share of its first frame can be read off.
#include <GLES2/gl2.h>

#include <cstdio>

#include "engine/platform/linux/PlatformWindow.h"

int main() {
    using engine::platform::PlatformWindow;
    // The game's own window size and pixel format.
    auto window =
        PlatformWindow::create("startup floor", 1136, 640, engine::GLContextAttrs{8, 8, 8, 8, 24, 8},
                               PlatformWindow::Surface::Offscreen);
    if (!window) {
        std::fprintf(stderr, "startup_floor: no GL context\n");
        return 1;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->swap();
    return 0;
}
