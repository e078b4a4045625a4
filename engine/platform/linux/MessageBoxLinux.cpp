#include <SDL2/SDL.h>

#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/linux/PlatformWindow.h"

namespace engine {

void MessageBox(const char* message, const char* title) {
    const std::string text = message ? message : "";
    const std::string caption = title ? title : "";
    log("%s: %s", caption.c_str(), text.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || platform::isHeadlessVideoDriver()) return;
    // SDL's alert blocks until dismissed; it runs on its own thread so the
    // caller goes on at once, as on the phone.
    std::thread([text, caption] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
    }).detach();
}

}  // namespace engine
