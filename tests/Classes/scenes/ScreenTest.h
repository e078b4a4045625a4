// The fixture of the screen tests: the game launched for real, in-process,
// on an offscreen 1136 x 640 view with the shipped assets, a fresh save file
// and the virtual clock. A test plays a script: at the frames it names it
// taps the nodes it finds by path (fingers pushed into SDL's queue, so they
// come through the platform layer like a player's), or does anything else
// with the running game; `eachFrame` watches every frame, for what comes at
// no fixed frame (a preload done). The run ends after its last frame with
// the Director purged; the last frame is kept, and the test compares a small
// copy of it with a golden and reads the save file.
//
// The game opens on the main menu; a test of the level scene sets
// `startInLevelOne` to have level 1 from the first frame, as the loading
// scene would make it, without the menu's preload.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/scenes/MainGS.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/map/MapLayer.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/PlatformWindow.h"
#include "qk/ImageManager.h"
#include "qk/SmartScene.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/Classes/SaveFileFixture.h"
#include "tests/Classes/scenes/LevelLaunch.h"
#include "tests/support/GLDriver.h"
#include "tests/support/Golden.h"

namespace testsupport {

class ScreenTest : public SaveFileFixture {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;
    // Goldens are the last frame shrunk by this factor on each side.
    static constexpr int kGoldenShrink = 4;

    using Step = std::function<void()>;

    ScreenTest() {
        keepGLDriverLoaded();
        useShippedAssets();
        engine::GLViewImpl::setHeadless(true);
        engine::GLViewImpl::setDefaultFrameSize(kWidth, kHeight);
    }

    // What the launch should do on top of the game's own, once the Director
    // runs the first scene (recording facades, hooks to watch).
    std::function<void()> afterLaunch;
    // Called after each drawn frame (after that frame's script step) with the
    // frame's number.
    std::function<void(int frame)> eachFrame;
    // Level 1 (or the level of that index) in normal mode over the menu,
    // from the first frame on.
    bool startInLevelOne = false;
    int startLevelIndex = 0;

    // Frames to wait for the background loader, which decodes on real time
    // while frames step on the virtual clock: generous, so a loaded machine
    // does not fail a test a quiet one passes.
    static constexpr int kBackgroundLoadFrames = 6000;

    // The main menu when it is the running screen.
    static MainGS* runningMenu() {
        auto* scene = dynamic_cast<engine::SmartScene*>(engine::Director::getInstance()->getRunningScene());
        return scene ? dynamic_cast<MainGS*>(scene->getMainLayer()) : nullptr;
    }

    // The world map when it is the running screen.
    static engine::MapLayer* runningMap() {
        auto* scene = dynamic_cast<engine::SmartScene*>(engine::Director::getInstance()->getRunningScene());
        return scene ? dynamic_cast<engine::MapLayer*>(scene->getMainLayer()) : nullptr;
    }

    // A player's way from the main menu into level 1 in normal mode: Play,
    // then the first flag once it has risen, then the choose window's normal
    // button (with the fuel for it). Called after each frame, it makes the
    // next tap once its button is there; true once the level runs.
    bool walkIntoLevelOne() {
        if (engine::GameGS* level = engine::GameGS::getInstance(); level && level->isRunning()) return true;
        MainGS* menu = runningMenu();
        engine::MapLayer* map = runningMap();
        engine::Node* normal = nodeAt("choose/normal/menu/game");
        if (_walk == Walk::Menu && menu && menu->getMenu()->isEnabled()) {
            tap(menu->getMenu()->getChildByName("play"));
            _walk = Walk::Map;
        } else if (_walk == Walk::Map && map) {
            engine::Node* flag = map->getLocationsMenu()->getItemByName("flag0");
            if (flag && flag->getScale() == 1.0f) {
                tap(flag);
                _walk = Walk::Choose;
            }
        } else if (_walk == Walk::Choose && normal) {
            engine::ScoreCounter& counters = *engine::ScoreCounter::shared();
            if (counters.get(engine::ScoreCounter::kFuel) < 1)
                counters.set(engine::ScoreCounter::kFuel, 1, true);
            tap(normal);
            _walk = Walk::Level;
        }
        return false;
    }

    // A player who has answered the tutorials' question with "no": no
    // window covers the level.
    void declineTutorials() {
        save().write("tutoriallevel1_ask", 2);
        save().write("usetutorial", 0);
    }
    // The addresses the game asked the application to open, in order; none
    // is opened.
    std::vector<std::string> openedURLs;

    // Launches the game and runs `frames` frames; `script` holds the steps to
    // run after the frame of each number (from 1) is drawn. False when the
    // game did not start.
    bool play(int frames, std::map<int, Step> script = {}) {
        _walk = Walk::Menu;
        Launch app(*this, std::move(script));
        engine::Application::RunOptions options;
        options.frameLimit = frames;
        options.virtualClock = true;
        options.screenshotPath = lastFramePath();
        app.setRunOptions(options);
        engine::Director::getInstance()->startAnimation();
        app.run();
        engine::ScoreByTime::shared()->setClock(engine::ScoreByTime::localNow);
        return app.ranMainLoop() && app.wroteScreenshot();
    }

    // Plays until `step` says after a frame that it is done, at most `limit`
    // frames: for what takes its time on the loader thread (the preloads),
    // however loaded the machine is. True when it was done; the run ends
    // there, without a last frame.
    bool playUntil(int limit, const std::function<bool(int frame)>& step) {
        bool done = false;
        eachFrame = [&](int frame) {
            if (done) return;
            done = step(frame);
            if (done) engine::Director::getInstance()->end();
        };
        play(limit);
        eachFrame = nullptr;
        return done;
    }

    std::string lastFramePath() const { return files / "last-frame.png"; }

    // The shipped assets seen through links, so that a test may take a file
    // away or put a damaged one in its place without touching the assets.
    void mirrorAssets() {
        namespace fs = std::filesystem;
        const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
        const fs::path assets = fs::path(source ? source : ".") / "assets";
        for (const auto& entry : fs::recursive_directory_iterator(assets)) {
            if (!entry.is_regular_file()) continue;
            const fs::path link = fs::path(files / "assets") / fs::relative(entry.path(), assets);
            fs::create_directories(link.parent_path());
            fs::create_symlink(fs::absolute(entry.path()), link);
        }
        engine::FileUtilsLinux::setResourceRoot(files / "assets");
    }
    // Only after mirrorAssets: the link goes, never the shipped file.
    void removeAsset(const std::string& relative) { std::filesystem::remove(files / ("assets/" + relative)); }
    // A file of the mirrored assets as text.
    std::string readAsset(const std::string& relative) const {
        std::ifstream file(files / ("assets/" + relative));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void replaceAsset(const std::string& relative, const std::string& content) {
        removeAsset(relative);
        files.write("assets/" + relative, content);
    }

    // The last frame of `play`, shrunk for a golden.
    testing::AssertionResult lastFrameMatches(const std::string& golden, int tolerance = 3) const {
        return frameMatches(lastFramePath(), golden, tolerance);
    }
    // A frame kept with `captureNextFrame`, the same way.
    testing::AssertionResult frameMatches(const std::string& path, const std::string& golden,
                                          int tolerance = 3) const {
        Image frame;
        if (!readPNG(path, frame)) return testing::AssertionFailure() << "no frame was written to " << path;
        return matchesGolden(golden, shrink(frame), tolerance);
    }
    // The frame drawn next goes to `path` as it is drawn.
    static void captureNextFrame(const std::string& path) { view()->captureNextFrame(path); }

    // The running scene's node at the path of names ("gamelayer/mainlayer");
    // null when there is none.
    static engine::Node* nodeAt(const std::string& path) {
        engine::Node* node = engine::Director::getInstance()->getRunningScene();
        std::size_t start = 0;
        while (node && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? slash : slash - start);
            node = node->getChildByName(name);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return node;
    }

    // A finger down and up on the node's anchor point, seen from the next frame.
    void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 anchor(node->getContentSize().width * node->getAnchorPoint().x,
                                  node->getContentSize().height * node->getAnchorPoint().y);
        tapAt(node->convertToWorldSpace(anchor));
    }
    // The same at a point of the design area.
    void tapAt(const engine::Vec2& point) {
        finger(SDL_FINGERDOWN, point);
        finger(SDL_FINGERUP, point);
    }

    // A finger down at `from`, moved to `to` and up there, seen from the
    // next frame.
    void drag(const engine::Vec2& from, const engine::Vec2& to) {
        finger(SDL_FINGERDOWN, from);
        finger(SDL_FINGERMOTION, to);
        finger(SDL_FINGERUP, to);
    }
    // One finger event at a point of the design area, seen from the next
    // frame: down, motion or up.
    void finger(Uint32 type, const engine::Vec2& point) {
        const engine::GLView* glView = view();
        const engine::Rect& viewport = glView->getViewPortRect();
        const engine::Size& frame = glView->getFrameSize();
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 1;
        event.tfinger.x = (viewport.origin.x + point.x * glView->getScaleX()) / frame.width;
        event.tfinger.y = 1.0f - (viewport.origin.y + point.y * glView->getScaleY()) / frame.height;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // A key pressed and released in the game's window.
    static void key(SDL_Keycode code) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = view()->getWindow()->getWindowId();
            event.key.keysym.sym = code;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }

    // A window event (minimise, restore) for the game's window.
    static void windowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = view()->getWindow()->getWindowId();
        event.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static engine::GLViewImpl* view() {
        return static_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
    }

private:
    enum class Walk { Menu, Map, Choose, Level };
    Walk _walk = Walk::Menu;

    // The game's application with the script run after each drawn frame.
    class Launch final : public AppDelegate {
    public:
        Launch(ScreenTest& test, std::map<int, Step> script) : _test(test), _script(std::move(script)) {}
        bool applicationDidFinishLaunching() override {
            if (!AppDelegate::applicationDidFinishLaunching()) return false;
            // Whatever the platform queued by itself is not the test's input.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            // The menu under it never enters, so its preload never starts.
            if (_test.startInLevelOne) levellaunch::pushLevel(_test.startLevelIndex);
            // Fuel comes back by the wall clock, which frames on the virtual
            // clock do not move: here the frames are the clock.
            engine::ScoreByTime::shared()->setClock([this] { return localTimeAt(_frame); });
            if (_test.afterLaunch) _test.afterLaunch();
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                "director_after_draw", [this](engine::EventCustom*) {
                    const auto step = _script.find(++_frame);
                    if (step != _script.end()) step->second();
                    if (_test.eachFrame) _test.eachFrame(_frame);
                });
            return true;
        }
        bool openURL(const std::string& url) override {
            _test.openedURLs.push_back(url);
            return true;
        }

    private:
        // Noon of a fixed day, `frame` frames of 1/60 s later.
        static engine::ScoreByTime::LocalTime localTimeAt(int frame) {
            const int seconds = frame / 60;
            return {seconds % 60, seconds / 60 % 60, 12 + seconds / 3600, 100, 2026};
        }

        ScreenTest& _test;
        std::map<int, Step> _script;
        int _frame = 0;
    };

    static Image shrink(const Image& image) { return shrinkImage(image, kGoldenShrink); }
};

}  // namespace testsupport
