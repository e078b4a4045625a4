/*
 * Loads the first software-rasterizer driver found at a few known paths, once per process, with
 * RTLD_NODELETE so it stays mapped after the last GL context closes.
 */
#include "tests/support/GLDriver.h"

#include <dlfcn.h>

namespace testsupport {

void keepGLDriverLoaded() {
    static const bool loaded = [] {
        const char* candidates[] = {
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/dri/swrast_dri.so",
        };
        for (const char* path : candidates) {
            if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return true;
        }
        return false;
    }();
    (void)loaded;
}

}  // namespace testsupport
