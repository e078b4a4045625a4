/*
 * Answers whether the current GL context lists an extension, and fetches an extension's function
 * through SDL only when the extension is listed.
 */
#include "engine/platform/GLExtensions.h"

#include <cstring>

#include <SDL2/SDL_video.h>

#include "engine/platform/GL.h"

namespace engine {

bool hasGLExtension(const char* extension) {
    if (!extension || !*extension) return false;
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t length = std::strlen(extension);
    // strstr alone would match prefixes, for example GL_OES_texture inside GL_OES_texture_npot. So
    // each hit must sit between spaces or the list's ends, and the search resumes one past each
    // rejected hit.
    for (const char* at = std::strstr(list, extension); at; at = std::strstr(at + 1, extension)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

void* getGLExtensionFunction(const char* extension, const char* function) {
    if (!hasGLExtension(extension)) return nullptr;
    return function ? SDL_GL_GetProcAddress(function) : nullptr;
}

}  // namespace engine
