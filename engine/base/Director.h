// The conductor of the engine: it owns the Scheduler, the action manager, the
// event dispatcher, the renderer and the texture cache,
// keeps the stack of scenes and the running scene, holds the GL view and the
// matrix stacks, and
// once per display refresh its main loop measures the frame time, runs the
// Scheduler, switches scenes, has the running scene queue its drawing, draws,
// presents the frame and empties the autorelease pool. Reached everywhere
// through getInstance; the only concrete kind is DisplayLinkDirector.
#pragma once

#include <functional>
#include <stack>
#include <vector>

#include "engine/base/DirectorStats.h"
#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FrameClock.h"

namespace engine {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director : public Ref {
public:
    enum class Projection { _2D = 0, _3D = 1, CUSTOM = 2 };
    enum class MatrixStackType { MODELVIEW = 0, PROJECTION = 1, TEXTURE = 2 };

    // Makes the Director on first use.
    static Director* getInstance();
    // The Director if one is alive, without making one.
    static Director* findInstance();
    // Called first thing in every purge, in the order they were added, while
    // the scenes, the texture cache and the GL view are still there: services
    // that live for the process let go of engine objects here, so none
    // outlives the engine. A hook stays for every later Director.
    static void addPurgeHook(std::function<void()> hook);

    ~Director() override;
    virtual bool init();
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    // Made by init; owned by the Director, enabled once a GL view is set.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Made by init; set up for GL by setGLView.
    Renderer* getRenderer() const { return _renderer; }
    // Where frame times are read; null returns to the machine's clock.
    void setFrameClock(FrameClock* clock);
    FrameClock* getFrameClock() const { return _clock; }

    GLView* getOpenGLView() const { return _openGLView; }
    // The same view under the name the game's scenes ask for it by; null
    // before setGLView.
    GLView* getGLView() const { return _openGLView; }
    void setGLView(GLView* view);
    // The view's design resolution changed: window size, GL defaults and
    // projection follow it.
    void onDesignResolutionChanged();
    void setGLDefaultValues();
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    float getZEye() const;

    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // A view point (design points, origin top left) in GL coordinates.
    Vec2 convertToGL(const Vec2& point);

    Scene* getRunningScene() const { return _runningScene; }
    // Starts the animation with `scene` pushed as the first scene.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the Director.
    void popScene();
    std::size_t getSceneCount() const { return _scenesStack.size(); }
    // The next tick purges the Director.
    void end() { _purgeDirectorInNextLoop = true; }
    // end() was asked for, or the last scene left: the next tick purges.
    bool isEnding() const { return _purgeDirectorInNextLoop; }
    // A push or pop asked for a scene the next frame switches to.
    bool isSceneSwitchPending() const { return _nextScene != nullptr; }

    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    Scheduler* getScheduler() const { return _scheduler; }
    // Stepped by the Scheduler before every other per-frame update.
    ActionManager* getActionManager() const { return _actionManager; }
    Console* getConsole() const { return _console; }
    // Made by init; stopped and released by the purge.
    TextureCache* getTextureCache() const { return _textureCache; }
    // Whether the frame-rate statistics are wanted; the game turns them off.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    const DirectorStats& getStats() const { return _stats; }
    double getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    std::uint32_t getTotalFrames() const { return _totalFrames; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    const Mat4& getMatrix(MatrixStackType type) const;
    void resetMatrixStack();

    // One frame without input, the Scheduler's pool clear or the purge check:
    // what the main loop runs while the animation is on.
    void drawScene();

protected:
    Director();

    void purgeDirector();
    void setNextScene();
    void calculateDeltaTime();
    // Hands one of the Director's own events to the dispatcher.
    void dispatchFrameEvent(EventCustom* event);

    bool _purgeDirectorInNextLoop = false;
    std::stack<Mat4, std::vector<Mat4>> _modelViewMatrixStack;
    std::stack<Mat4, std::vector<Mat4>> _projectionMatrixStack;
    std::stack<Mat4, std::vector<Mat4>> _textureMatrixStack;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    Console* _console = nullptr;
    TextureCache* _textureCache = nullptr;
    bool _displayStats = false;
    EventDispatcher* _eventDispatcher = nullptr;
    // Built once by init and reused every frame, each with the Director as
    // user data.
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    double _animationInterval = 1.0 / 60;
    double _oldAnimationInterval = 1.0 / 60;
    bool _paused = false;
    std::uint32_t _totalFrames = 0;
    float _secondsPerFrame = 1.0f;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;       // not retained: the scene stack holds it
    std::vector<Scene*> _scenesStack;  // each retained
    ClockTime _lastUpdate;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::_3D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;

    FrameClock* _clock = nullptr;
    DirectorStats _stats;
};

}  // namespace engine
