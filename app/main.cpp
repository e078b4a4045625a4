// Program entry of gearfront: reads the command line, installs the program's
// delegate and runs the engine's main loop in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "engine/platform/linux/GLViewImpl.h"

namespace {

constexpr int kDesignWidth = 1136;
constexpr int kDesignHeight = 640;
constexpr int kHeadlessFrames = 120;
constexpr const char* kHeadlessScreenshot = "gearfront-last-frame.png";

struct Options {
    std::string resourceRoot;
    int width = kDesignWidth;
    int height = kDesignHeight;
    bool headless = false;
    bool tablet = false;
    engine::Application::RunOptions run;
};

void printHelp() {
    std::printf(
        "usage: gearfront [options]\n"
        "  --resources DIR     resource root (default: $GEARFRONT_ASSETS, else assets/ beside the program, "
        "else the source tree's)\n"
        "  --size WxH          window size in pixels (default %dx%d)\n"
        "  --tablet            report the tablet idiom whatever the window's aspect\n"
        "  --headless          draw offscreen; no display is needed\n"
        "  --frames N          exit after N frames\n"
        "  --screenshot FILE   write the last frame of a --frames run to FILE (PNG)\n"
        "  --virtual-clock     advance exactly 1/60 s per refresh, without waiting\n"
        "  --help              show this text\n"
        "Without a display the program runs headless for %d frames on the virtual clock\n"
        "and writes %s.\n",
        kDesignWidth, kDesignHeight, kHeadlessFrames, kHeadlessScreenshot);
}

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

// Returns 0 to go on, 1 on a bad command line, 2 after --help.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 2;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--tablet") {
            options.tablet = true;
        } else if (arg == "--virtual-clock") {
            options.run.virtualClock = true;
        } else if (arg == "--resources" && hasValue) {
            options.resourceRoot = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], options.run.frameLimit)) {
                std::fprintf(stderr, "gearfront: --frames needs a positive number\n");
                return 1;
            }
        } else if (arg == "--screenshot" && hasValue) {
            options.run.screenshotPath = argv[++i];
        } else if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            if (x == std::string::npos || !parseInt(size.substr(0, x).c_str(), options.width) ||
                !parseInt(size.substr(x + 1).c_str(), options.height)) {
                std::fprintf(stderr, "gearfront: --size needs WIDTHxHEIGHT, e.g. 1136x640\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "gearfront: unknown option %s (see --help)\n", arg.c_str());
            return 1;
        }
    }
    if (!options.run.screenshotPath.empty() && options.run.frameLimit == 0) {
        std::fprintf(stderr, "gearfront: --screenshot needs --frames N\n");
        return 1;
    }
    return 0;
}

class ProgramDelegate final : public engine::Application {
public:
    explicit ProgramDelegate(const Options& options) : _options(options) {}

    void initGLContextAttrs() override { engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDisplayStats(false);
        if (!director->getOpenGLView()) {
            engine::GLViewImpl::setDefaultFrameSize(_options.width, _options.height);
            engine::GLViewImpl* view = engine::GLViewImpl::create("gearfront");
            if (!view) {
                engine::log("gearfront: no OpenGL ES 2.0 surface; try --headless");
                return false;
            }
            director->setGLView(view);
        }
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                           engine::ResolutionPolicy::Fit);
        // The renderer clears with whatever colour the context holds.
        glClearColor(0.11f, 0.24f, 0.16f, 1.0f);
        // An empty scene until the game's screens exist.
        director->runWithScene(engine::Scene::create());
        return true;
    }

    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }

private:
    const Options& _options;
};

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parse(argc, argv, options)) return status == 2 ? 0 : status;
    engine::log("gearfront %s (%s)", GEARFRONT_VERSION, engine::getEngineVersion());

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreenAsked = driver && std::strcmp(driver, "offscreen") == 0;
    if (!options.headless && !offscreenAsked && !hasDisplay()) {
        // A newcomer on a server still sees the program work.
        options.headless = true;
        if (options.run.frameLimit == 0) options.run.frameLimit = kHeadlessFrames;
        if (options.run.screenshotPath.empty()) options.run.screenshotPath = kHeadlessScreenshot;
        options.run.virtualClock = true;
        engine::log("gearfront: no display; running headless for %d frames", options.run.frameLimit);
    }
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!options.resourceRoot.empty()) engine::FileUtilsLinux::setResourceRoot(options.resourceRoot);
    auto* files = static_cast<engine::FileUtilsLinux*>(engine::FileUtils::getInstance());
    engine::log("gearfront: resources in %s", files->getResourceRoot().c_str());
    engine::Device::setTabletIdiom(options.tablet);

    int status = 0;
    {
        ProgramDelegate delegate(options);
        delegate.setRunOptions(options.run);
        status = delegate.run();
        if (!delegate.ranMainLoop()) {
            engine::log("gearfront: the game did not start");
            status = 1;
        } else if (!options.run.screenshotPath.empty()) {
            if (delegate.wroteScreenshot()) {
                std::error_code error;
                const auto where = std::filesystem::absolute(options.run.screenshotPath, error);
                engine::log("gearfront: last frame written to %s", where.string().c_str());
            } else {
                engine::log("gearfront: the last frame could not be written to %s",
                            options.run.screenshotPath.c_str());
                status = 1;
            }
        }
    }
    return status;
}
