// The pieces the Director conducts but does not build: the scene graph, the
// event dispatcher, the renderer and the caches above it. Each installs its
// seam on the Director when it exists; until then the Director's frame runs
// without it (no scene drawn, no event heard, nothing torn down).
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/platform/InputSink.h"

namespace engine {

class Ref;

// What the Director does to the scenes it holds. A scene is a Ref the Director
// retains while it is running or stacked.
class SceneSeam {
public:
    virtual ~SceneSeam() = default;
    virtual void onEnter(Ref* scene) = 0;
    virtual void onEnterTransitionDidFinish(Ref* scene) = 0;
    virtual void onExitTransitionDidStart(Ref* scene) = 0;
    virtual void onExit(Ref* scene) = 0;
    virtual void cleanup(Ref* scene) = 0;
    // The scene visits its tree and queues its render commands.
    virtual void render(Ref* scene) = 0;
};

enum class DirectorEvent { AfterUpdate, AfterVisit, AfterDraw, ProjectionChanged };

// One finger of a touch event: its slot (0 to 14) and its point in view
// coordinates (design points, origin top left, y down).
struct TouchUpdate {
    int id = 0;
    Vec2 point;
};

// The event dispatcher as the Director and the GL view reach it.
class EventSeam {
public:
    virtual ~EventSeam() = default;
    // "director_after_update", "director_after_visit", "director_after_draw",
    // "director_projection_changed", each with the Director as user data.
    virtual void dispatchDirectorEvent(DirectorEvent event) = 0;
    virtual void dispatchTouches(TouchPhase phase, const std::vector<TouchUpdate>& touches) = 0;
    virtual void dispatchBackKey(bool pressed) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void removeAllEventListeners() = 0;
};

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
};

// Steps of the Director's purge that belong to the caches above it, in the
// order the purge runs them; an empty step is skipped. The texture loader is
// stopped before the file utilities it reads through go away.
struct PurgeSteps {
    // Bitmap-font configurations, the font library, the primitive program,
    // the animation and sprite-frame caches, the shader and program-state
    // caches.
    std::function<void()> purgeRenderCaches;
    std::function<void()> stopTextureLoader;
    std::function<void()> destroyTaskPool;
    std::function<void()> invalidateGLStateCache;
    std::function<void()> releaseTextureCache;
    // Told whenever the projection matrix changes.
    std::function<void()> projectionChanged;
};

}  // namespace engine
