/*
 * Pushes hand-built SDL events into the queue and checks what InputTranslator makes of them,
 * through a sink that records each call as a string. One 400x200 window serves the whole suite.
 * SetUp points the translator at it and drains whatever the driver queued, so each test sees only
 * its own events. pump() then turns the queue into sink calls in order: fingers and the left
 * button become pixel touches, Escape becomes the back key, text passes through, and window events
 * become resize, background, foreground or quit.
 */
#include "engine/platform/linux/InputTranslator.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/linux/PlatformWindow.h"
#include "tests/support/GLDriver.h"

namespace engine::platform {
namespace {

class RecordingSink : public InputSink {
public:
    std::vector<std::string> calls;

    void onTouch(TouchPhase phase, std::intptr_t id, float x, float y) override {
        // Indexed by the phase's value, so this order gives each phase its name.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        // Coordinates are cut to whole pixels so the expected strings are exact.
        calls.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
                        std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    void onBackKey(bool pressed) override { calls.push_back(pressed ? "back down" : "back up"); }
    void onTextInput(const char* text) override { calls.push_back(std::string("text ") + text); }
    void onSurfaceResized(int w, int h) override {
        calls.push_back("resized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    void onQuitRequested() override { calls.push_back("quit"); }
};

class InputTranslatorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::keepGLDriverLoaded();
        // The unique_ptr is released into a static pointer so the window outlives every test and
        // is deleted once, in TearDownTestSuite.
        window = PlatformWindow::create("input", 400, 200, GLContextAttrs{}).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        translator.setWindow(window);
        translator.pump();  // whatever the driver queued on its own
        sink.calls.clear();
    }

    // SDL_PushEvent returns 1 when the event was queued.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // Uses the shared window's id. Tests change it to show that events for another window are
        // dropped.
        e.window.windowID = window->getWindowId();
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }

    static inline PlatformWindow* window = nullptr;
    RecordingSink sink;
    InputTranslator translator{sink};
};

TEST_F(InputTranslatorTest, FingersBecomePixelTouchesFromTheTopLeft) {
    // Normalised positions scale by the 400x200 window: 0.5,0.25 gives 200,50 and 0,1 gives 0,200.
    // The finger id becomes the touch id.
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 8, 0.0f, 1.0f));
    push(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
    push(finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    translator.pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began 7 200,50", "began 8 0,200", "moved 7 300,100",
                                                    "ended 7 300,100"}));
}

TEST_F(InputTranslatorTest, LeftMouseIsOneTouchThatMovesOnlyWhileHeld) {
    // Traced: the motion before any press, the right button and the second left press give
    // nothing. The first left press begins touch -1, motion while held moves it, and release ends
    // it. The later motion and the press marked SDL_TOUCH_MOUSEID are dropped.
    push(mouseMotion(5, 5));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));  // a repeated press is not a new touch
    push(mouseMotion(30, 40));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41));
    push(mouseMotion(50, 50));
    SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3);
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // a finger already reported as a finger
    push(synthetic);
    translator.pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began -1 10,20", "moved -1 30,40", "ended -1 31,41"}));
}

TEST_F(InputTranslatorTest, EscapeIsTheBackKeyAndNoOtherKeyGetsThrough) {
    // Letters, function keys, digits, space and SDLK_AC_BACK reach the sink neither down nor up.
    for (SDL_Keycode sym : {SDLK_a, SDLK_F1, SDLK_1, SDLK_SPACE, SDLK_AC_BACK}) {
        push(key(SDL_KEYDOWN, sym));
        push(key(SDL_KEYUP, sym));
    }
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    // Auto-repeat of a held key is not a second back press.
    repeat.key.repeat = 1;
    push(repeat);
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    translator.pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"back down", "back up"}));
}

TEST_F(InputTranslatorTest, CommittedTextIsForwardedAsIs) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // Bytes above 0x7F must reach the sink unchanged.
    SDL_strlcpy(typed.text.text, "h\xC3\xA9", sizeof(typed.text.text));
    push(typed);
    translator.pump();
    EXPECT_EQ(sink.calls, std::vector<std::string>{"text h\xC3\xA9"});
}

// A window behind another one still plays and draws; only one nobody can
// see (minimised, hidden) goes to the background, once each way.
TEST_F(InputTranslatorTest, OnlyAWindowNobodySeesGoesToTheBackgroundOnceEachWay) {
    // Focus changes alone give nothing. Traced: minimising goes to the background, and the hidden
    // after it adds nothing. Restoring comes back, and the focus gain after it adds nothing.
    // Hidden and shown go back and forth again. After the last minimise, a focus gain brings the
    // window back, and the minimise for another window id is ignored.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // already in the foreground
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));    // another window clicked
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event other = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    other.window.windowID = window->getWindowId() + 100;  // not our window
    push(other);
    translator.pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground",
                                                    "background", "foreground"}));
}

TEST_F(InputTranslatorTest, ResizeReportsTheDrawableSizeAndQuitIsForwarded) {
    // The real window is resized and its own events drained first, so the pushed SIZE_CHANGED is
    // the only resize the sink records.
    SDL_SetWindowSize(window->getSDLWindow(), 320, 240);
    translator.pump();
    sink.calls.clear();
    push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    translator.pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"resized 320x240", "quit"}));
    // The size is put back to 400x200 because the window is shared and the finger test's pixel
    // math depends on it.
    SDL_SetWindowSize(window->getSDLWindow(), 400, 200);
    translator.pump();
}

TEST_F(InputTranslatorTest, WithoutAWindowInputIsDropped) {
    // With no window, touches and keys are dropped. The next SetUp gives the translator the window
    // back.
    translator.setWindow(nullptr);
    push(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    translator.pump();
    EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
}  // namespace engine::platform
