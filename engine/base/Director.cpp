/*
 * Runs the frame loop and owns the engine's per-run services: the scheduler, action manager, event
 * dispatcher, renderer, texture cache, console and the three matrix stacks. A single shared
 * instance is created lazily as a DisplayLinkDirector. Each drawn frame measures elapsed time,
 * updates the scheduler, switches to a pending scene, renders and emits after-update, after-visit
 * and after-draw events. Scene changes only record the next scene, and the switch happens at the
 * next frame. Purging tears the services down in dependency order and then drops the Director's
 * own reference.
 */
#include "engine/base/Director.h"

#include <algorithm>
#include <utility>

#include "engine/2d/ActionManager.h"
#include "engine/2d/AnimationCache.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Assert.h"
#include "engine/base/AsyncTaskPool.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/DisplayLinkDirector.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GL.h"
#include "engine/platform/GLView.h"
#include "engine/platform/RealClock.h"
#include "engine/renderer/BMFontConfiguration.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

Director* sharedDirector = nullptr;
RealClock machineClock;

// How many scenes the stack holds before it grows.
constexpr std::size_t kSceneStackReserve = 15;

// A function-local static is built on first use, so hooks can be registered from other files'
// static initialisers whatever order those run in.
std::vector<std::function<void()>>& purgeHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

Director* Director::getInstance() {
    if (!sharedDirector) {
        // The instance is stored before init() runs, so code reached from init() that calls
        // getInstance() gets this object instead of building a second one.
        sharedDirector = new DisplayLinkDirector();
        sharedDirector->init();
    }
    return sharedDirector;
}

Director* Director::findInstance() {
    return sharedDirector;
}

// Empty functions are dropped here, so purgeDirector can call every stored hook without checking
// it.
void Director::addPurgeHook(std::function<void()> hook) {
    if (hook) purgeHooks().push_back(std::move(hook));
}

Director::Director() : _clock(&machineClock) {}

bool Director::init() {
    Configuration* configuration = Configuration::getInstance();
    // A zero or negative rate falls back to 60 per second. For example, an fps of 30 gives an
    // interval of 1/30, about 0.0333 s.
    const double fps = configuration->getValue("engine.fps", Value(60)).asDouble();
    _animationInterval = _oldAnimationInterval = fps > 0 ? 1.0 / fps : 1.0 / 60;
    const std::string projection = configuration->getValue("engine.gl.projection", Value("3d")).asString();
    _displayStats = configuration->getValue("engine.display_fps", Value(false)).asBool();
    Image::setPVRImagesHavePremultipliedAlpha(
        configuration->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
    // Only the exact strings "2d" and "custom" choose those modes; any other string, including a
    // misspelling, gives the 3D projection.
    _projection = projection == "2d"       ? Projection::_2D
                  : projection == "custom" ? Projection::CUSTOM
                                           : Projection::_3D;
    const std::string pixelFormat =
        configuration->getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    // The same pattern applies here: unrecognised format names give RGBA8888.
    Texture2D::setDefaultAlphaPixelFormat(pixelFormat == "rgba4444"   ? Texture2D::PixelFormat::RGBA4444
                                          : pixelFormat == "rgba5551" ? Texture2D::PixelFormat::RGB5A1
                                                                      : Texture2D::PixelFormat::RGBA8888);

    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(kSceneStackReserve);
    _totalFrames = 0;
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _winSizeInPoints = Size();
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;

    // The console is registered for logging right away, so lines logged while the remaining
    // services are built can already reach it.
    _console = new Console();
    setLogConsole(_console);
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // The action manager advances through the scheduler at system priority, so actions step only
    // when the scheduler is updated, which drawScene skips while paused.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::kPrioritySystem, false);
    _eventDispatcher = new EventDispatcher();
    _eventAfterDraw = new EventCustom("director_after_draw");
    // Each frame event carries the Director as user data, so listeners can reach it from the event
    // alone.
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = new EventCustom("director_after_visit");
    _eventAfterVisit->setUserData(this);
    _eventAfterUpdate = new EventCustom("director_after_update");
    _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged = new EventCustom("director_projection_changed");
    _eventProjectionChanged->setUserData(this);
    _textureCache = new TextureCache();
    // This must run before anything reads a matrix: getMatrix and loadMatrix use top(), which
    // needs a non-empty stack.
    resetMatrixStack();
    _renderer = new Renderer();
    return true;
}

// After purgeDirector the texture cache and renderer are already null and the scene stack is
// empty, so this releases only what is left. The texture cache waits for its loader before it is
// released.
Director::~Director() {
    if (_textureCache) {
        _textureCache->waitForQuit();
        _textureCache->release();
    }
    for (Scene* scene : _scenesStack)
        scene->release();
    if (_runningScene) _runningScene->release();
    if (_scheduler) _scheduler->release();
    if (_actionManager) _actionManager->release();
    for (EventCustom* event :
         {_eventAfterDraw, _eventAfterVisit, _eventAfterUpdate, _eventProjectionChanged}) {
        if (event) event->release();
    }
    if (_eventDispatcher) _eventDispatcher->release();
    delete _renderer;
    if (_console) {
        // Logging is detached before the console is released, so no later log line is passed to
        // it.
        setLogConsole(nullptr);
        _console->release();
    }
    Configuration::destroyInstance();
    if (sharedDirector == this) sharedDirector = nullptr;
}

void Director::setFrameClock(FrameClock* clock) {
    // Passing null restores the built-in machine clock, so _clock is never null.
    _clock = clock ? clock : &machineClock;
}

void Director::setGLView(GLView* view) {
    // Setting the same view again does nothing. The new view is retained before the old one is
    // released. A null view only drops the old one and keeps the last window size.
    if (view == _openGLView) return;
    Configuration::getInstance()->gatherGPUInfo();
    if (view) view->retain();
    if (_openGLView) _openGLView->release();
    _openGLView = view;
    if (!view) return;
    _winSizeInPoints = view->getDesignResolutionSize();
    _stats.requestRebuild();
    setGLDefaultValues();
    _renderer->initGLView();
    _eventDispatcher->setEnabled(true);
}

void Director::onDesignResolutionChanged() {
    if (!_openGLView) return;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    setGLDefaultValues();
}

void Director::setGLDefaultValues() {
    // Through the cache: a direct call would leave it believing in factors GL
    // no longer holds, and the next draw with those would be skipped.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _renderer->setDepthTest(false);
    setProjection(_projection);
}

float Director::getZEye() const {
    // This is the window height divided by a fixed constant. For a height of 640 it gives about
    // 553.3, which also places the 3D far plane at 553.3 + 320 = 873.3.
    return _winSizeInPoints.height / 1.1566f;
}

void Director::setProjection(Projection projection) {
    const Size size = _winSizeInPoints;
    // The viewport always covers the full window, whichever projection is chosen.
    if (_openGLView) _openGLView->setViewPortInPoints(0, 0, size.width, size.height);
    switch (projection) {
        case Projection::_2D: {
            Mat4 orthographic;
            Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
            loadMatrix(MatrixStackType::PROJECTION, orthographic);
            loadMatrix(MatrixStackType::MODELVIEW, Mat4::IDENTITY);
            break;
        }
        case Projection::_3D: {
            const float zeye = getZEye();
            Mat4 perspective;
            Mat4 lookAt;
            // For a 960×640 window the aspect is 1.5. A zero height falls back to 1 instead of
            // dividing by zero.
            const float aspect = size.height > 0 ? size.width / size.height : 1.0f;
            Mat4::createPerspective(60, aspect, 10, zeye + size.height / 2, &perspective);
            Mat4::createLookAt(Vec3(size.width / 2, size.height / 2, zeye),
                               Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0), &lookAt);
            Mat4 matrix = Mat4::IDENTITY;
            matrix.multiply(perspective);
            matrix.multiply(lookAt);
            loadMatrix(MatrixStackType::PROJECTION, matrix);
            loadMatrix(MatrixStackType::MODELVIEW, Mat4::IDENTITY);
            break;
        }
        // A custom projection loads no matrices and keeps whatever the stacks hold. It is still
        // recorded and still announced to listeners.
        case Projection::CUSTOM:
            break;
    }
    _projection = projection;
    GL::setProjectionMatrixDirty();
    dispatchFrameEvent(_eventProjectionChanged);
}

Size Director::getWinSizeInPixels() const {
    // For example, a 480×320 point size with a factor of 2 gives 960×640 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2();
}

// Maps a point in design-resolution units with y pointing down into the current projection and
// model-view space. For example, (0,0) on a 960×640 design maps to clip x −1 and y 1, the top-left
// corner. Every point is taken at one fixed depth from the combined matrix, and the result is
// divided by w. A design size that is zero, negative or NaN returns the point unchanged.
Vec2 Director::convertToGL(const Vec2& point) {
    Mat4 transform;
    Mat4::multiply(getMatrix(MatrixStackType::PROJECTION), getMatrix(MatrixStackType::MODELVIEW), &transform);
    const Mat4 inverse = transform.getInversed();
    const float zClip = transform.m[14] / transform.m[15];
    const Size design = _openGLView ? _openGLView->getDesignResolutionSize() : _winSizeInPoints;
    if (!(design.width > 0) || !(design.height > 0)) return point;
    const Vec4 clip(2 * point.x / design.width - 1, 1 - 2 * point.y / design.height, zClip, 1);
    Vec4 glPoint;
    inverse.transformVector(clip, &glPoint);
    return Vec2(glPoint.x / glPoint.w, glPoint.y / glPoint.w);
}

void Director::runWithScene(Scene* scene) {
    ENGINE_ASSERT_MSG(scene, "runWithScene needs a scene");
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    ENGINE_ASSERT_MSG(scene, "pushScene needs a scene");
    // The stack holds its own reference. The switch itself waits for setNextScene in the next
    // drawn frame.
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    ENGINE_ASSERT_MSG(!_scenesStack.empty(), "popScene with no scene");
    _scenesStack.back()->release();
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        // The popped scene may be gone with the stack's reference.
        _nextScene = nullptr;
        // With nothing left to show, the Director is ended and no scene is set to run.
        end();
        return;
    }
    _nextScene = _scenesStack.back();
}

void Director::pause() {
    // The guard keeps a second pause from saving the paused rate of 0.25 s as the rate to restore.
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(1 / 4.0);
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    // The first frame after resuming gets no time, so the paused span is never fed to the
    // scheduler as one long step.
    _deltaTime = 0;
    _nextDeltaTimeZero = true;
}

void Director::calculateDeltaTime() {
    ClockTime now;
    // On a failed read the step is 0 and _lastUpdate is left as it was, so the next good read
    // spans the whole gap.
    if (!_clock->read(now)) {
        _deltaTime = 0;
        return;
    }
    if (_nextDeltaTimeZero) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
    } else {
        // Seconds and microseconds are subtracted separately. From 10 s 900000 µs to 11 s 100000
        // µs this gives 1 + (−800000 / 1000000) = 0.2 s.
        _deltaTime = static_cast<float>(now.seconds - _lastUpdate.seconds) +
                     static_cast<float>(now.microseconds - _lastUpdate.microseconds) / 1000000.0f;
        // A clock that steps back gives no time, never a negative step.
        if (!(_deltaTime > 0)) _deltaTime = 0;
    }
    _lastUpdate = now;
}

void Director::dispatchFrameEvent(EventCustom* event) {
    // The same event object goes out every frame: a listener that stopped it
    // last time must not silence it for good.
    event->resumePropagation();
    _eventDispatcher->dispatchEvent(event);
}

void Director::drawScene() {
    calculateDeltaTime();
    // Input is polled before the scheduler update, so updates in the same frame already see this
    // frame's events.
    if (_openGLView) _openGLView->pollEvents();
    if (!_paused) {
        _scheduler->update(_deltaTime);
        dispatchFrameEvent(_eventAfterUpdate);
    }
    _renderer->clear();
    // The scene switch comes after the update and before rendering, so the new scene draws in the
    // very frame it becomes current.
    if (_nextScene) setNextScene();
    // The model-view matrix is pushed for the frame and popped after the draw event, so changes a
    // scene makes to it do not carry over to the next frame.
    pushMatrix(MatrixStackType::MODELVIEW);
    if (_runningScene) {
        _renderer->setDrawnBatches(0);
        _renderer->setDrawnVertices(0);
        _runningScene->render(_renderer);
        dispatchFrameEvent(_eventAfterVisit);
    }
    if (_displayStats) _stats.updateAndDraw(_renderer, _deltaTime, _secondsPerFrame);
    _renderer->render();
    // The counters are complete only now: the display shows them next frame.
    if (_displayStats) _stats.recordDrawCounts(_renderer->getDrawnBatches(), _renderer->getDrawnVertices());
    dispatchFrameEvent(_eventAfterDraw);
    popMatrix(MatrixStackType::MODELVIEW);
    ++_totalFrames;
    if (_openGLView) _openGLView->swapBuffers();
    if (_displayStats) {
        ClockTime now;
        if (_clock->read(now)) {
            // The time is measured from the _lastUpdate set at the start of this frame, so it
            // covers this frame's update, draw and buffer swap.
            const float frameSeconds =
                static_cast<float>(now.seconds - _lastUpdate.seconds) +
                static_cast<float>(now.microseconds - _lastUpdate.microseconds) / 1000000.0f;
            _secondsPerFrame = _stats.smoothFrameTime(frameSeconds);
        }
    }
}

void Director::setNextScene() {
    // A push and a pop in one frame lead back to the running scene, which
    // stays as it is: exiting and re-entering it would drop its actions and
    // timers.
    if (_nextScene == _runningScene) {
        _nextScene = nullptr;
        return;
    }
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // Several pushes and pops may come between two frames: only a scene
        // that left the stack is done for; one still covered by another keeps
        // its actions and timers for when it comes back.
        const bool stillStacked =
            std::find(_scenesStack.begin(), _scenesStack.end(), _runningScene) != _scenesStack.end();
        // Whether or not it is still stacked, the outgoing scene always gets its exit hooks and
        // loses the running reference.
        if (!stillStacked) _runningScene->cleanup();
        _runningScene->release();
    }
    // The exit hooks may have changed the stack: the scene to switch to is its
    // top as they left it, and a stack they emptied has ended the Director
    // (popScene asked for the purge) with nothing left to run.
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (!_runningScene) return;
    // The new scene is retained before its enter hooks run, so those hooks cannot destroy it by
    // popping it off the stack.
    _runningScene->retain();
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::purgeDirector() {
    // By index and by copy: a hook may add another, which runs in this purge too.
    for (std::size_t i = 0; i < purgeHooks().size(); ++i) {
        const std::function<void()> hook = purgeHooks()[i];
        hook();
    }
    // The running scene gets onExit and cleanup. Covered scenes only lose their stack reference
    // below, after their actions are removed.
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scheduler->unscheduleAll();
    // Each node with actions is held by the manager and holds it in turn:
    // unless the actions go, covered scenes and the manager outlive the purge.
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    for (Scene* scene : _scenesStack)
        scene->release();
    _scenesStack.clear();
    stopAnimation();
    _stats.release();

    // The caches and shared singletons go first. The GL state cache is invalidated after them, so
    // nothing relies on state remembered from before the purge.
    BMFontConfiguration::purgeCachedData();
    FontFreeType::shutdownFreeType();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    // The loader reads through the file utilities: it stops before they go.
    _textureCache->waitForQuit();
    FileUtils::destroyInstance();
    AsyncTaskPool::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();
    _textureCache->release();
    _textureCache = nullptr;

    // Its GL objects go while their context is still there.
    delete _renderer;
    _renderer = nullptr;
    if (_openGLView) {
        GLView* view = _openGLView;
        _openGLView = nullptr;
        view->end();
    }
    // This drops the Director's own reference and must stay last: nothing after it may touch
    // members. Once the object is destroyed, the destructor clears the shared pointer so
    // getInstance builds a new one.
    release();
}

void Director::pushMatrix(MatrixStackType type) {
    switch (type) {
        case MatrixStackType::MODELVIEW:
            // A push duplicates the current top, so changes made after it are undone by the
            // matching pop.
            _modelViewMatrixStack.push(_modelViewMatrixStack.top());
            break;
        case MatrixStackType::PROJECTION:
            _projectionMatrixStack.push(_projectionMatrixStack.top());
            break;
        case MatrixStackType::TEXTURE:
            _textureMatrixStack.push(_textureMatrixStack.top());
            break;
    }
}

void Director::popMatrix(MatrixStackType type) {
    auto& stack = type == MatrixStackType::PROJECTION ? _projectionMatrixStack
                  : type == MatrixStackType::TEXTURE  ? _textureMatrixStack
                                                      : _modelViewMatrixStack;
    // The last matrix of a stack is its base; popping it would leave
    // getMatrix nothing to return.
    ENGINE_ASSERT_MSG(stack.size() > 1, "popMatrix without a matching pushMatrix");
    stack.pop();
}

void Director::loadMatrix(MatrixStackType type, const Mat4& mat) {
    switch (type) {
        case MatrixStackType::MODELVIEW:
            _modelViewMatrixStack.top() = mat;
            break;
        case MatrixStackType::PROJECTION:
            _projectionMatrixStack.top() = mat;
            break;
        case MatrixStackType::TEXTURE:
            _textureMatrixStack.top() = mat;
            break;
    }
}

// Each stack keeps at least its base matrix, set up by resetMatrixStack and protected by
// popMatrix's check, so top() always has an element.
const Mat4& Director::getMatrix(MatrixStackType type) const {
    if (type == MatrixStackType::PROJECTION) return _projectionMatrixStack.top();
    if (type == MatrixStackType::TEXTURE) return _textureMatrixStack.top();
    return _modelViewMatrixStack.top();
}

void Director::resetMatrixStack() {
    // Each stack ends with exactly one identity matrix, whatever it held before.
    for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        while (!stack->empty())
            stack->pop();
        stack->push(Mat4::IDENTITY);
    }
}

void DisplayLinkDirector::setAnimationInterval(double seconds) {
    _animationInterval = seconds;
    // While stopped, only the value is stored, and the next startAnimation applies it. While
    // running, the stop and start apply it now and also zero the next step.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation() {
    // This only sets a flag. mainLoop stops drawing but still handles a pending purge.
    _invalid = true;
}

void DisplayLinkDirector::startAnimation() {
    // A failed read starts from a zeroed time. The first frame's step is zero in either case,
    // because of the flag set below.
    if (!_clock->read(_lastUpdate)) _lastUpdate = ClockTime{};
    _invalid = false;
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(_animationInterval);
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::mainLoop() {
    // A requested purge is handled even while the animation is stopped, and it ends this call
    // before any drawing or pool clearing.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_invalid) return;
    drawScene();
    // Objects autoreleased during the frame are released once it is drawn. A stopped loop leaves
    // the pool untouched.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace engine
