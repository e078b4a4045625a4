// The application's input pump end to end: events pushed into SDL's queue
// reach the engine's dispatchers during a short run.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ScriptEngineManager.h"
#include "engine/base/TextInputDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/PlatformWindow.h"
#include "tests/engine/base/TextInputDelegateRecorder.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

// Accepts the launch and does nothing on background or foreground, so a run is shaped only by its
// RunOptions and the queued events.
class Launcher final : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class ApplicationLinuxTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        // The view is handed to the Director, and runWith's run later purges the Director together
        // with it.
        GLViewImpl* view = GLViewImpl::createWithSize("input", 320, 200);
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setGLView(view);
        // Pumping first brings any events from the window's creation into the queue, so the flush
        // drops them instead of letting them reach the listeners during the run.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever the driver queued on its own
    }
    void TearDown() override {
        // findInstance returns null rather than making a Director, so after a run that already
        // purged one, TearDown does nothing.
        if (Director* director = Director::findInstance()) {
            // end() only asks for the purge; the following mainLoop call carries it out, which
            // also leaves findInstance null in the refused-launch test.
            director->end();
            director->mainLoop();
        }
    }

    // Runs two frames with `events` queued; the run ends by purging the
    // Director.
    void runWith(const std::vector<SDL_Event>& events) {
        // Events are queued before run starts. A failed push returns from this helper only, and
        // the run is then skipped.
        for (SDL_Event event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Launcher application;
        Application::RunOptions options;
        options.frameLimit = 2;
        options.virtualClock = true;
        application.setRunOptions(options);
        // Only drawn frames count toward frameLimit, so the animation is started before the run.
        Director::getInstance()->startAnimation();
        application.run();
        // Reaching the frame limit ends the run with the Director purged, so no Director outlives
        // runWith.
        EXPECT_EQ(Director::findInstance(), nullptr);
    }
};

TEST_F(ApplicationLinuxTest, TypedTextReachesTheAttachedDelegate) {
    std::vector<std::string> heard;
    testsupport::TextInputDelegateRecorder field(&heard);
    TextInputDispatcher* dispatcher = TextInputDispatcher::getInstance();
    dispatcher->addDelegate(&field);
    ASSERT_TRUE(dispatcher->attachDelegate(&field));
    Director::getInstance()->getOpenGLView()->setIMEKeyboardState(true);

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "Gear 7", sizeof(typed.text.text));
    runWith({typed});
    // The delegate is removed before the check, so the dispatcher keeps no pointer to the
    // stack-local field once the test ends.
    dispatcher->removeDelegate(&field);
    // The recorder logs each insert as "insert <text>". One entry means the text arrived once and
    // whole, space included.
    EXPECT_EQ(heard, std::vector<std::string>{"insert Gear 7"});
}

TEST_F(ApplicationLinuxTest, EscapeReachesKeyboardListenersAsTheBackKey) {
    std::vector<std::string> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        heard.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        heard.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    // A fixed-priority listener needs no scene node, so it hears keys with no scene running.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_Event other = down;
    other.key.keysym.sym = SDLK_b;
    // The b press is pushed first and must yield nothing the listener hears. Escape's down and up
    // must then arrive in that order as key code 6.
    runWith({other, down, up});
    EXPECT_EQ(heard, (std::vector<std::string>{"pressed 6", "released 6"}));
}

TEST_F(ApplicationLinuxTest, AViewTakenAwayAndAPurgeOnTheLastFrameTouchNothingFreed) {
    Director* director = Director::getInstance();
    int frames = 0;
    director->getScheduler()->schedulePerFrame(
        [&](float) {
            // Only the first frame acts. Because frames ends at 1, the frame callback never ran
            // again before the purge.
            if (++frames != 1) return;
            // The view goes with the frame's autorelease pool; the purge
            // comes on the run's last frame and has no view to stop the loop.
            director->setGLView(nullptr);
            director->end();
        },
        this, 0, false);
    Launcher application;
    Application::RunOptions options;
    options.frameLimit = 2;
    options.virtualClock = true;
    // A screenshot path is set so the last check can show that nothing is written when no view
    // drew the last frame.
    options.screenshotPath = "never-written.png";
    application.setRunOptions(options);
    director->startAnimation();
    application.run();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Director::findInstance(), nullptr);
    EXPECT_FALSE(application.wroteScreenshot()) << "no view drew the last frame";
}

TEST_F(ApplicationLinuxTest, EachFrameDrawsInTheContextOfTheDirectorsView) {
    Director* director = Director::getInstance();
    SDL_Window* window = static_cast<GLViewImpl*>(director->getOpenGLView())->getWindow()->getSDLWindow();
    // Making another surface leaves its context current.
    GLViewImpl* other = GLViewImpl::createWithSize("other", 64, 64);
    ASSERT_NE(other, nullptr);
    // create's result goes with an autorelease pool, so retain keeps the second view alive through
    // the run's frames until the release below.
    other->retain();
    // Precondition: the other surface's context must be current, or the final check would pass
    // without the run ever switching contexts.
    ASSERT_NE(SDL_GL_GetCurrentWindow(), window);
    SDL_Window* drawnIn = nullptr;
    director->getScheduler()->schedulePerFrame([&](float) { drawnIn = SDL_GL_GetCurrentWindow(); }, this, 0,
                                               false);
    runWith({});
    // The frame's scheduled work ran with the Director's window current, not the window made last.
    EXPECT_EQ(drawnIn, window);
    other->release();
}

// Goes to the background as the game does: the animation stops until the
// program comes back.
class PausingLauncher final : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    // Stopping the animation halts drawing while in the background. inBackground is atomic because
    // the user thread polls it.
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        inBackground = true;
    }
    // Coming back to the foreground restarts drawing, so the remaining frames can be drawn.
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
    std::atomic<bool> inBackground{false};
};

TEST_F(ApplicationLinuxTest, ALimitedRunCountsOnlyDrawnFrames) {
    Director* director = Director::getInstance();
    // Window events name their target by SDL window id, so both pushed events carry the Director's
    // window id.
    const unsigned window = static_cast<GLViewImpl*>(director->getOpenGLView())->getWindow()->getWindowId();
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.windowID = window;
    int frames = 0;
    director->getScheduler()->schedulePerFrame(
        [&](float) {
            if (++frames != 1) return;
            // Queued on the first frame only, so the move to the background happens during the
            // run, after one frame is drawn.
            minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
            SDL_PushEvent(&minimise);
        },
        this, 0, false);
    PausingLauncher application;
    // The window comes back while the stopped loop ticks on; the events of one
    // refresh are all handled at once, so it has to come from elsewhere.
    std::thread user([&] {
        // Polls for up to about 5 s (5000 × 1 ms) for the background state, then waits 50 ms more
        // before sending the restore.
        for (int i = 0; i < 5000 && !application.inBackground; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Copying minimise keeps the window id; only the event kind changes to restored.
        SDL_Event back = minimise;
        back.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&back);
    });
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("limited-run-" + std::to_string(getpid()) + ".png"))
            .string();
    Application::RunOptions options;
    // Three frames however many refreshes pass while minimised. The screenshot path holds the
    // process id, so runs in separate processes do not share a file.
    options.frameLimit = 3;
    options.virtualClock = true;
    options.screenshotPath = shot;
    application.setRunOptions(options);
    director->startAnimation();
    application.run();
    // Joined before the checks, because the thread reads application and minimise, which live on
    // this stack.
    user.join();
    EXPECT_TRUE(application.inBackground);
    EXPECT_EQ(frames, 3) << "three frames drawn, however many refreshes it took";
    EXPECT_TRUE(application.wroteScreenshot());
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
}

class RefusingLauncher final : public Application {
public:
    // Returning false refuses the launch, so run returns 0 without entering the main loop.
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(ApplicationLifeTest, ARefusedLaunchRunsNothingAndLeavesTheDirectorAUsableClock) {
    {
        RefusingLauncher application;
        Application::RunOptions options;
        options.virtualClock = true;
        application.setRunOptions(options);
        EXPECT_EQ(application.run(), 0);
        EXPECT_FALSE(application.ranMainLoop());
    }
    Director* director = Director::findInstance();
    ASSERT_NE(director, nullptr) << "the launch made the Director and nothing purged it";
    // Reads the clock: it must not be the virtual clock of the gone loop.
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    // This test has no fixture, so it purges the Director itself with end followed by mainLoop.
    director->end();
    director->mainLoop();
    EXPECT_EQ(Director::findInstance(), nullptr);
}

// Reports its own destruction through the given flag, so the test can see whether the manager
// deleted it.
class WatchedScriptEngine final : public ScriptEngineProtocol {
public:
    explicit WatchedScriptEngine(bool* deleted) : _deleted(deleted) {}
    // The flag must outlive this object; the test's local bool does.
    ~WatchedScriptEngine() override { *_deleted = true; }
    void sendNodeEvent(Node*, NodeScriptEvent) override {}
    bool isCalledFromScript() const override { return false; }

private:
    bool* _deleted;
};

TEST(ApplicationLifeTest, TheApplicationTakesTheScriptEngineManagerWithIt) {
    bool deleted = false;
    {
        RefusingLauncher application;
        // The test never deletes the engine, so deleted can only become true if destroying the
        // application deletes it.
        ScriptEngineManager::getInstance()->setScriptEngine(new WatchedScriptEngine(&deleted));
    }
    EXPECT_TRUE(deleted);
    // Whatever manager getInstance gives afterwards has no engine set.
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
}

TEST(ApplicationLifeTest, LocalesMapToTheGamesLanguageNumbers) {
    struct Case {
        const char* locale;
        const char* code;
        LanguageType language;
    };
    // languageCodeOf keeps the part before '_' (or the whole string) in lower case: "NB_no@euro"
    // gives "nb" and "C" gives "c". languageOf maps codes with no game language, such as "sv", "c"
    // and "", to ENGLISH.
    for (const Case& c :
         {Case{"pt_BR.UTF-8", "pt", LanguageType::PORTUGUESE}, Case{"sv_SE", "sv", LanguageType::ENGLISH},
          Case{"zh_CN", "zh", LanguageType::CHINESE}, Case{"bg", "bg", LanguageType::BULGARIAN},
          Case{"NB_no@euro", "nb", LanguageType::NORWEGIAN}, Case{"C", "c", LanguageType::ENGLISH},
          Case{"", "", LanguageType::ENGLISH}}) {
        EXPECT_EQ(Application::languageCodeOf(c.locale), c.code) << c.locale;
        EXPECT_EQ(Application::languageOf(Application::languageCodeOf(c.locale)), c.language) << c.locale;
    }
    // Pins PORTUGUESE to 11, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(LanguageType::PORTUGUESE), 11);

    // The old value is copied out first, because setenv may overwrite the string getenv returned.
    // Restoring also unsets the variable when it was unset.
    const char* old = std::getenv("LANGUAGE");
    const std::string saved = old ? old : "";
    RefusingLauncher application;
    // With a colon list, the first entry decides: "pt_BR.UTF-8" gives PORTUGUESE and "pt".
    setenv("LANGUAGE", "pt_BR.UTF-8:en", 1);
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::PORTUGUESE);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "pt");
    // "sv" has a code but no game language. The code still reads "sv" while the language falls
    // back to ENGLISH.
    setenv("LANGUAGE", "sv_SE", 1);
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::ENGLISH);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "sv");
    if (old)
        setenv("LANGUAGE", saved.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

}  // namespace
}  // namespace engine
