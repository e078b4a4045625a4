// The pieces the Director conducts but does not build: the caches above it.
// Each installs its steps on the Director when it exists; until then the
// purge runs without them.
#pragma once

#include <functional>

namespace engine {

// Steps of the Director's purge that belong to the caches above it; an empty
// step is skipped. The purge runs it first among its cache teardowns, before
// the primitive program, the animation and sprite-frame caches and the shader
// and program-state caches go.
struct PurgeSteps {
    // Bitmap-font configurations and the font library.
    std::function<void()> purgeRenderCaches;
};

}  // namespace engine
