#include <SDL2/SDL.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/linux/PlatformWindow.h"

namespace engine {

void MessageBox(const char* message, const char* title) {
    const std::string text = message ? message : "";
    const std::string caption = title ? title : "";
    log("%s: %s", caption.c_str(), text.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || platform::isHeadlessVideoDriver()) return;
    // Shown on the caller's thread and waited for: SDL's box is modal and must
    // not outlive SDL's video, which a box on a thread of its own could.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace engine
