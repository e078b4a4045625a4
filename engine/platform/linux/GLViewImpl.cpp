/*
 * Backs the engine's GL view with a PlatformWindow whose size comes from stored defaults and which
 * draws on or off screen according to a file-scope flag. Creation refuses sides above
 * kMaxFrameSide, then sets the frame size from the window's actual pixel size rather than the size
 * asked for. swapBuffers writes a pending PNG capture before presenting. Resizes and scale changes
 * draw one frame through the Director, but only when this view is the Director's view.
 */
#include "engine/platform/linux/GLViewImpl.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/FFmpegLibrary.h"
#include "engine/platform/linux/PlatformWindow.h"

namespace engine {

namespace {

int defaultWidth = 1136;
int defaultHeight = 640;
bool headlessViews = false;

}  // namespace

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithSize(viewName, defaultWidth, defaultHeight);
}

GLViewImpl* GLViewImpl::createWithSize(const std::string& viewName, int width, int height) {
    // Only the upper bound is checked here.
    if (width > kMaxFrameSide || height > kMaxFrameSide) {
        logError("GL view: %dx%d is beyond what the GL surface allows (at most %dx%d)", width, height,
                 kMaxFrameSide, kMaxFrameSide);
        return nullptr;
    }
    using Surface = platform::PlatformWindow::Surface;
    auto window = platform::PlatformWindow::create(viewName, width, height, getGLContextAttrs(),
                                                   headlessViews ? Surface::Offscreen : Surface::OnScreen);
    if (!window) return nullptr;
    // With the GL driver in place, the sound decoder's libraries load while
    // the first screen is built: the first ".m4a" track would otherwise wait
    // for the dynamic loader on the main thread.
    FFmpegLibrary::loadInBackground();
    auto* view = new GLViewImpl();
    view->_window = std::move(window);
    view->setViewName(viewName);
    view->setFrameSize(static_cast<float>(view->_window->getPixelWidth()),
                       static_cast<float>(view->_window->getPixelHeight()));
    view->autorelease();
    return view;
}

void GLViewImpl::setDefaultFrameSize(int width, int height) {
    // Sizes that are not positive are logged, and the previous default stays.
    if (width <= 0 || height <= 0) {
        log("GL view: ignoring frame size %dx%d", width, height);
        return;
    }
    defaultWidth = width;
    defaultHeight = height;
}

void GLViewImpl::setHeadless(bool headless) {
    headlessViews = headless;
}

GLViewImpl::~GLViewImpl() = default;

void GLViewImpl::end() {
    // The main loop is asked to stop and the window is destroyed. From then on swapBuffers returns
    // early because _window is null, and release drops this view's reference.
    if (Application* application = Application::getInstance()) application->stopMainLoop();
    _window.reset();
    release();
}

void GLViewImpl::swapBuffers() {
    if (!_window) return;
    // The frame is read before the swap, while the back buffer still holds it. The request is
    // one-shot: it is cleared whether or not the write succeeded.
    if (!_capturePath.empty()) {
        _captured = writeFramebufferPNG(_capturePath, _window->getPixelWidth(), _window->getPixelHeight());
        _capturePath.clear();
    }
    _window->swap();
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    if (open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void GLViewImpl::onSurfaceResized(int pixelWidth, int pixelHeight) {
    // Empty sizes are ignored, so the screen size never becomes zero.
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    _screenSize = Size(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    // Under the None policy the design size follows the screen one-to-one. Other policies keep
    // their design size and rescale it to the new screen.
    if (_resolutionPolicy == ResolutionPolicy::None) _designResolutionSize = _screenSize;
    updateDesignResolutionSize();
    drawAfterLayout();
}

bool GLViewImpl::setContentScaleFactor(float factor) {
    // !(factor > 0) also rejects NaN, and isfinite rejects infinity.
    if (!(factor > 0) || !std::isfinite(factor)) {
        log("GL view: ignoring content scale factor %g", static_cast<double>(factor));
        return false;
    }
    _scaleX = _scaleY = factor;
    drawAfterLayout();
    return true;
}

void GLViewImpl::drawAfterLayout() {
    Director* director = Director::findInstance();
    // Nothing is drawn unless a Director exists, this view is the Director's view and the window
    // is alive. makeCurrent comes first because drawing targets the current GL context.
    if (!director || director->getOpenGLView() != this || !_window) return;
    _window->makeCurrent();
    director->drawScene();
}

}  // namespace engine
