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

// Steps of the Director's purge that belong to the caches above it; an empty
// step is skipped. The purge runs it first among its cache teardowns, before
// the primitive program, the animation and sprite-frame caches and the shader
// and program-state caches go.
struct PurgeSteps {
    // Bitmap-font configurations and the font library.
    std::function<void()> purgeRenderCaches;
};

}  // namespace engine
