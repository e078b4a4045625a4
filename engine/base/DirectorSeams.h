// The pieces the Director conducts but does not build: the renderer and the
// caches above it. Each installs its seam on the Director when it exists;
// until then the Director's frame runs without it (nothing cleared or drawn,
// nothing torn down).
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The renderer's part of a frame.
class RenderSeam {
public:
    virtual ~RenderSeam() = default;
    // Sets up the renderer's GL objects once a GL view is installed.
    virtual void initGLView() = 0;
    // Clears the colour and depth buffers.
    virtual void clear() = 0;
    virtual void resetDrawCounters() = 0;
    // Sorts and draws the queued commands.
    virtual void render() = 0;
    // Draws made outside the queued commands (a texture atlas drawing itself)
    // count too; a renderer that keeps no counters ignores them.
    virtual void addDrawnBatches(std::int64_t) {}
    virtual void addDrawnVertices(std::int64_t) {}
};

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
