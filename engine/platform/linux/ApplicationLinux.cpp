/*
 * Runs the application on Linux. run() installs the optional virtual clock and calls the launch
 * hook. If the launch left a GLViewImpl on the Director, run() hands it to MainLoop, whose display
 * link pumps window input and then calls frame() on each tick until it is stopped. MainLoop turns
 * platform input into view touches, Back key events, text insertion and lifecycle calls, and keeps
 * a retained pointer to whatever view the Director holds. frame() also enforces an optional frame
 * limit and captures a screenshot of the last frame.
 */
#include <cctype>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/base/ScriptEngineManager.h"
#include "engine/base/TextInputDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/DisplayLink.h"
#include "engine/platform/VirtualClock.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/InputTranslator.h"
#include "engine/platform/linux/PlatformWindow.h"

namespace engine {

namespace {

Application* sharedApplication = nullptr;

}  // namespace

// The platform side of the application: the display link, the clock a
// limited run uses, and the input that reaches the view and the delegate.
class Application::MainLoop final : public InputSink {
public:
    // The link's first callback pumps input and the second draws a frame; both capture this.
    explicit MainLoop(Application& application)
        : _application(application), _link([this] { _input.pump(); }, [this] { frame(); }) {}

    ~MainLoop() override {
        // A run that ended without a purge leaves the Director alive; it must
        // not go on reading a clock that dies with this loop.
        Director* director = Director::findInstance();
        if (director && director->getFrameClock() == &_clock) director->setFrameClock(nullptr);
    }

    void run(GLViewImpl* view) {
        bindView(view);
        if (_application._options.virtualClock) _link.setVirtualClock(&_clock);
        // The link starts at the interval the Director holds now; later changes arrive through
        // setAnimationInterval.
        _link.setAnimationInterval(Director::getInstance()->getAnimationInterval());
        _link.run();
        // Reached once the link stops; it releases the view retained for the run.
        bindView(nullptr);
    }

    void stop() {
        _link.stop();
        bindView(nullptr);
    }

    void setAnimationInterval(double seconds) { _link.setAnimationInterval(seconds); }
    VirtualClock& clock() { return _clock; }

    void onTouch(TouchPhase phase, std::intptr_t id, float x, float y) override {
        // Touches that arrive while no view is bound are dropped.
        if (!_view) return;
        switch (phase) {
            case TouchPhase::Began:
                // Each event carries one touch, passed as arrays of length 1 that point at the
                // arguments themselves.
                _view->handleTouchesBegin(1, &id, &x, &y);
                break;
            case TouchPhase::Moved:
                _view->handleTouchesMove(1, &id, &x, &y);
                break;
            case TouchPhase::Ended:
                _view->handleTouchesEnd(1, &id, &x, &y);
                break;
            case TouchPhase::Cancelled:
                _view->handleTouchesCancel(1, &id, &x, &y);
                break;
        }
    }

    void onBackKey(bool pressed) override {
        Director* director = Director::findInstance();
        if (!director) return;
        // Every screen answers Back by leaving: one already on its way out
        // (a switch pending, the program ending) would leave a second time,
        // popping a scene that is not its own or one that is not there.
        if (director->isEnding() || director->isSceneSwitchPending()) return;
        EventKeyboard event(EventKeyboard::KeyCode::KEY_BACK, pressed);
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    void onTextInput(const char* text) override {
        // text must be NUL-terminated, since its byte length is taken with strlen.
        TextInputDispatcher::getInstance()->insertText(text, std::strlen(text));
    }

    void onSurfaceResized(int pixelWidth, int pixelHeight) override {
        // The view hears the new size before the application's hook does.
        if (_view) _view->onSurfaceResized(pixelWidth, pixelHeight);
        _application.applicationScreenSizeChanged(pixelWidth, pixelHeight);
    }

    void onEnterBackground() override { _application.applicationDidEnterBackground(); }
    void onEnterForeground() override { _application.applicationWillEnterForeground(); }

    void onQuitRequested() override {
        // With no Director, the request is dropped.
        if (Director* director = Director::findInstance()) director->end();
    }

private:
    // The loop holds its own reference to the view it feeds, so a view the
    // Director lets go of (setGLView, purge) stays valid until the loop
    // follows the Director at the next frame.
    void bindView(GLViewImpl* view) {
        // Rebinding the same view does nothing, so calling this every frame keeps exactly one
        // retain.
        if (view == _view) return;
        if (view) view->retain();
        if (_view) _view->release();
        _view = view;
        // The input translator follows the bound view's window, or none when unbound.
        _input.setWindow(view ? view->getWindow() : nullptr);
    }

    void followDirectorsView(Director* director) {
        // A view that is not a GLViewImpl counts as none and unbinds the loop.
        bindView(director ? dynamic_cast<GLViewImpl*>(director->getOpenGLView()) : nullptr);
    }

    void frame() {
        Director* director = Director::findInstance();
        followDirectorsView(director);
        if (!director) {
            stop();
            return;
        }
        // Example: frameLimit 3 makes last true when _frames is 2, on the third drawn frame. A
        // limit of 0 or less means no limit.
        const int limit = _application._options.frameLimit;
        const bool last = limit > 0 && _frames + 1 == limit;
        const bool capture = last && !_application._options.screenshotPath.empty();
        // Capture is armed before mainLoop, so the frame about to be drawn is the one captured.
        if (capture && _view) _view->captureNextFrame(_application._options.screenshotPath);
        // Makes the window's context current, so this frame's GL calls go to it.
        if (_view && _view->getWindow()) _view->getWindow()->makeCurrent();
        const std::uint32_t drawnBefore = director->getTotalFrames();
        // A purge releases the Director inside this call, and ends the view
        // (which stops the link) when there is one.
        director->mainLoop();
        // Looked up again because mainLoop may have purged the Director.
        director = Director::findInstance();
        followDirectorsView(director);
        if (!director) {
            stop();
            return;
        }
        // A link stopped during mainLoop ends the frame without counting it.
        if (!_link.isRunning()) return;
        // A tick of a stopped animation draws nothing and does not count.
        if (director->getTotalFrames() == drawnBefore) return;
        // An undrawn tick returns before this point, so the last frame is retried on the next
        // tick, with its capture armed again.
        ++_frames;
        if (last) {
            // True only when a view is still bound and it reports the frame as captured.
            if (capture) _application._wroteScreenshot = _view && _view->capturedFrame();
            director->end();
        }
    }

    Application& _application;
    VirtualClock _clock;
    platform::InputTranslator _input{*this};
    // Declared after _clock and _input, so it is built after them and destroyed before them.
    DisplayLink _link;
    GLViewImpl* _view = nullptr;
    int _frames = 0;
};

// Destroys the script engine before the pool manager.
ApplicationProtocol::~ApplicationProtocol() {
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application::Application() : _mainLoop(std::make_unique<MainLoop>(*this)) {
    // Only one Application may exist; the constructor publishes this as the shared instance.
    ENGINE_ASSERT_MSG(!sharedApplication, "only one application object may exist");
    sharedApplication = this;
}

Application::~Application() {
    // Clears the shared pointer only if it still names this object.
    if (sharedApplication == this) sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return sharedApplication;
}

int Application::run() {
    initGLContextAttrs();
    // The clock goes to the Director before the launch hook runs, so any time read during launch
    // is already virtual.
    if (_options.virtualClock) Director::getInstance()->setFrameClock(&_mainLoop->clock());
    // A failed launch returns 0 without running the loop, as does a launch that left no
    // GLViewImpl.
    if (!applicationDidFinishLaunching()) return 0;
    Director* director = Director::findInstance();
    auto* view = director ? dynamic_cast<GLViewImpl*>(director->getOpenGLView()) : nullptr;
    if (!view) {
        logError("application: the launch installed no GL view; nothing to run");
        return 0;
    }
    // Set only when the loop really runs.
    _ranMainLoop = true;
    _mainLoop->run(view);
    return 0;
}

void Application::stopMainLoop() {
    _mainLoop->stop();
}

void Application::setAnimationInterval(double seconds) {
    _mainLoop->setAnimationInterval(seconds);
}

// Lower-cases everything up to the first _, -, . or @. For example, "pt_BR.UTF-8" gives "pt",
// "EN-us" gives "en", and "" gives "".
std::string Application::languageCodeOf(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

LanguageType Application::languageOf(const std::string& code) {
    static const struct {
        const char* code;
        LanguageType language;
    } table[] = {
        {"zh", LanguageType::CHINESE},   {"en", LanguageType::ENGLISH},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
        {"bg", LanguageType::BULGARIAN},
    };
    for (const auto& entry : table) {
        if (code == entry.code) return entry.language;
    }
    // Any code not in the table, "" included, falls back to English.
    return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage() {
    return languageOf(languageCodeOf(Device::getPreferredLanguage()));
}

const char* Application::getCurrentLanguageCode() {
    const std::string code = languageCodeOf(Device::getPreferredLanguage());
    // Keeps at most the first two letters, in a member buffer that each call overwrites: "fil"
    // gives "fi", and "" gives "".
    _languageCode[0] = code.size() > 0 ? code[0] : '\0';
    _languageCode[1] = code.size() > 1 ? code[1] : '\0';
    _languageCode[2] = '\0';
    return _languageCode;
}

TargetPlatform Application::getTargetPlatform() {
    Director* director = Director::findInstance();
    const GLView* view = director ? director->getOpenGLView() : nullptr;
    // With no Director or no view, Device is asked about a 0 × 0 frame.
    const int width = view ? static_cast<int>(view->getFrameSize().width) : 0;
    const int height = view ? static_cast<int>(view->getFrameSize().height) : 0;
    return Device::isTabletIdiom(width, height) ? TargetPlatform::Tablet : TargetPlatform::Phone;
}

bool Application::openURL(const std::string& url) {
    return Device::openURL(url);
}

}  // namespace engine
