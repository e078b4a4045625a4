// The pieces the Director conducts but does not build: the caches above it.
// Each installs its steps on the Director when it exists; until then the
// purge runs without them.
#pragma once

#include <functional>

namespace engine {

// Steps of the Director's purge that belong to the caches above it, in the
// order the purge runs them; an empty step is skipped. The purge drops the
// bitmap-font configurations and closes the font library just before
// purgeRenderCaches, frees the primitive program and the shader and
// program-state caches right after it, tears down the file utilities right
// after stopTextureLoader (the loader reads through them), then the task pool
// and the settings store, and invalidates the GL state cache before
// releaseTextureCache.
struct PurgeSteps {
    // The animation and sprite-frame caches.
    std::function<void()> purgeRenderCaches;
    std::function<void()> stopTextureLoader;
    std::function<void()> releaseTextureCache;
};

}  // namespace engine
