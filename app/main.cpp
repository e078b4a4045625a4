// Program entry of gearfront: reads the command line, chooses a window or an
// offscreen view and runs the game's application until it ends.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/plugins/AppController.h"
#include "Classes/plugins/DeploymentSettings.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/PlatformWindow.h"

namespace {

// The window size used when --size is absent; the help text prints it as the default.
constexpr int kWindowWidth = 1136;
constexpr int kWindowHeight = 640;
// Applies only when the program finds no display and was given no --frames of its own.
constexpr int kHeadlessFrames = 120;
constexpr const char* kHeadlessScreenshot = "gearfront-last-frame.png";
// Both sides of --size must be at most this; `parse` refuses a larger side.
constexpr int kMaxSide = engine::GLViewImpl::kMaxFrameSide;

// Filled by `parse`; `main` may then turn on `headless` and fill `run` for a machine without a
// display. `Program` keeps a reference to it, so it must outlive the delegate.
struct Options {
    std::string resourceRoot;
    std::string deploymentPath;
    int width = kWindowWidth;
    int height = kWindowHeight;
    bool headless = false;
    bool tablet = false;
    engine::Application::RunOptions run;
};

// The arguments follow the placeholders in order: the default size, the largest size, the largest
// frame count, then the headless frame count and screenshot name.
void printHelp() {
    std::printf(
        "usage: gearfront [options]\n"
        "  --resources DIR     resource root (default: $GEARFRONT_ASSETS, else assets/ beside the program, "
        "else the source tree's)\n"
        "  --deployment FILE   the deployment's ad ids and page addresses (default: "
        "$XDG_CONFIG_HOME/gearfront/deployment.ini, if it exists)\n"
        "  --size WxH          window size in pixels (default %dx%d, at most %dx%d)\n"
        "  --tablet            report the tablet idiom whatever the window's aspect\n"
        "  --headless          draw offscreen; no display is needed\n"
        "  --frames N          exit after N frames (N from 1 to %d)\n"
        "  --screenshot FILE   write the last frame of a --frames run to FILE (PNG)\n"
        "  --virtual-clock     advance exactly 1/60 s per refresh, without waiting\n"
        "  --help              show this text\n"
        "Relative paths are taken from the current directory.\n"
        "Without a display the program runs headless: %d frames on the virtual clock,\n"
        "then the last frame goes to %s (or to the --screenshot FILE).\n",
        kWindowWidth, kWindowHeight, kMaxSide, kMaxSide, std::numeric_limits<int>::max(), kHeadlessFrames,
        kHeadlessScreenshot);
}

// A whole number from 1 to INT_MAX, the whole text.
bool parsePositive(const std::string& text, int& out) {
    int value = 0;
    // `from_chars` takes no leading "+" or space, and a number too large for int is an error. So
    // "+5", " 5" and "99999999999" fail, and so does "12x", whose parse ends before the text does.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    // `out` is set only on success, so a refused value leaves the option as it was.
    out = value;
    return true;
}

// The path as the user meant it: relative to where they ran the command.
std::string fromHere(const std::string& path) {
    std::error_code error;
    // The overload with `error_code` does not throw. On failure the path is kept as given;
    // otherwise "./shots/../a.png" run in /home/u becomes "/home/u/a.png".
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Returns 0 to go on, 1 on a bad command line, 2 after --help.
int parse(int argc, char** argv, Options& options) {
    // Holds every argument starting with "--", so "--size 10x10 --size 20x20" is refused. Values
    // are skipped by `++i` and never entered.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The second of two would silently win over the first.
        if (arg.rfind("--", 0) == 0 && !given.insert(arg).second) {
            std::fprintf(stderr, "gearfront: %s is given twice (see --help)\n", arg.c_str());
            return 1;
        }
        // Returns before later arguments are read, so `--help` after a bad option still reports
        // the bad option (exit 1), while `--help` first shows the text even if errors follow.
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 2;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--tablet") {
            options.tablet = true;
        } else if (arg == "--virtual-clock") {
            options.run.virtualClock = true;
        } else if (arg == "--resources" || arg == "--deployment" || arg == "--frames" ||
                   arg == "--screenshot" || arg == "--size") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gearfront: %s needs a value (see --help)\n", arg.c_str());
                return 1;
            }
            // Takes the next argument whatever it is, so `--screenshot --headless` names a file
            // "--headless".
            const std::string value = argv[++i];
            if (arg == "--resources") {
                options.resourceRoot = fromHere(value);
            } else if (arg == "--deployment") {
                options.deploymentPath = fromHere(value);
            } else if (arg == "--screenshot") {
                options.run.screenshotPath = fromHere(value);
            } else if (arg == "--frames") {
                if (!parsePositive(value, options.run.frameLimit)) {
                    std::fprintf(stderr, "gearfront: --frames needs a whole number from 1 to %d, not '%s'\n",
                                 std::numeric_limits<int>::max(), value.c_str());
                    return 1;
                }
            } else {
                // Splits at the first "x": "1136x640" gives 1136 and 640. "x640" fails on the
                // empty width, and "1136x640x2" fails because "640x2" is not a whole number.
                const auto x = value.find('x');
                if (x == std::string::npos || !parsePositive(value.substr(0, x), options.width) ||
                    !parsePositive(value.substr(x + 1), options.height)) {
                    std::fprintf(stderr,
                                 "gearfront: --size needs WIDTHxHEIGHT in pixels, e.g. 1136x640, not '%s'\n",
                                 value.c_str());
                    return 1;
                }
                // Width and height are already stored by then, but the return of 1 ends the
                // program, so they are never used.
                if (options.width > kMaxSide || options.height > kMaxSide) {
                    std::fprintf(
                        stderr, "gearfront: --size %s is beyond what the GL surface allows (at most %dx%d)\n",
                        value.c_str(), kMaxSide, kMaxSide);
                    return 1;
                }
            }
        } else if (arg.rfind('-', 0) == 0) {
            std::fprintf(stderr, "gearfront: unknown option %s (see --help)\n", arg.c_str());
            return 1;
        } else {
            std::fprintf(stderr,
                         "gearfront: unexpected argument '%s': the program takes only options (see --help)\n",
                         arg.c_str());
            return 1;
        }
    }
    return 0;
}

// The platform's side of the application: the game's launch, then what the
// platform starts once the game runs.
class Program final : public AppDelegate {
public:
    explicit Program(const Options& options) : _options(options) {}

    bool applicationDidFinishLaunching() override {
        // Set before the base launch runs, so that launch sees the size from --size.
        engine::GLViewImpl::setDefaultFrameSize(_options.width, _options.height);
        // On failure the message depends on `headless`: in a window it points to --headless as the
        // way around a missing display.
        if (!AppDelegate::applicationDidFinishLaunching()) {
            // The reason is the platform's line just above.
            engine::logError(_options.headless
                                 ? "gearfront: no OpenGL ES 2.0 surface, even offscreen"
                                 : "gearfront: no OpenGL ES 2.0 surface; --headless needs no display");
            return false;
        }
        // The platform starts the ads once the game runs, before its first frame.
        _controller.startAds(DeploymentSettings::current());
        return true;
    }

private:
    const Options& _options;
    AppController _controller;
};

// A variable that is set but empty counts as absent.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The resource root must be a folder; says which one is missing and who named it.
bool resourceRootExists(const Options& options, const std::string& root) {
    std::error_code error;
    // With an `error_code`, a failed check returns false instead of throwing.
    if (std::filesystem::is_directory(root, error)) return true;
    const char* env = std::getenv("GEARFRONT_ASSETS");
    // Blames whoever chose the root: --resources first, then a non-empty GEARFRONT_ASSETS, else
    // the default root itself.
    if (!options.resourceRoot.empty()) {
        std::fprintf(stderr, "gearfront: --resources %s is not a folder\n", options.resourceRoot.c_str());
    } else if (env && *env) {
        std::fprintf(stderr, "gearfront: GEARFRONT_ASSETS=%s is not a folder\n", env);
    } else {
        std::fprintf(stderr, "gearfront: the resource root %s is not a folder\n", root.c_str());
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // `parse` gives 2 after --help, which ends the program with 0; a bad command line ends it with
    // 1.
    if (const int status = parse(argc, argv, options)) return status == 2 ? 0 : status;
    engine::log("gearfront %s (%s)", GEARFRONT_VERSION, engine::getEngineVersion());

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER=offscreen counts as a request for offscreen drawing, so both the switch to
    // headless and the display check below are skipped.
    const bool offscreenAsked = driver && std::strcmp(driver, "offscreen") == 0;
    // Switches to headless only when neither --headless nor the offscreen driver was asked for. It
    // fills in only the frame count and screenshot the user left unset, and always turns on the
    // virtual clock.
    if (!options.headless && !offscreenAsked && !hasDisplay()) {
        // A newcomer on a server still sees the program work.
        options.headless = true;
        // A frame limit of 0 means no limit; the headless branch below logs that as running until
        // interrupted.
        if (options.run.frameLimit == 0) options.run.frameLimit = kHeadlessFrames;
        if (options.run.screenshotPath.empty()) options.run.screenshotPath = kHeadlessScreenshot;
        options.run.virtualClock = true;
        engine::log("gearfront: no display; running headless for %d frame%s", options.run.frameLimit,
                    options.run.frameLimit == 1 ? "" : "s");
    } else if (options.headless && options.run.frameLimit == 0) {
        engine::log("gearfront: headless without --frames: running until interrupted (Ctrl+C)");
    }
    // Runs after the headless switch above, so a screenshot filled in there always comes with its
    // frame count; only a --screenshot without --frames is refused.
    if (!options.run.screenshotPath.empty() && options.run.frameLimit == 0) {
        std::fprintf(stderr, "gearfront: --screenshot needs --frames N (the last of N frames is written)\n");
        return 1;
    }
    // A display that no server answers is said before the data loads, not
    // after seconds of loading the player waits through for nothing.
    if (!options.headless && !offscreenAsked && !engine::platform::PlatformWindow::canReachDisplay()) {
        engine::logError("gearfront: no OpenGL ES 2.0 surface; --headless needs no display");
        return 1;
    }
    engine::GLViewImpl::setHeadless(options.headless);
    // The root is set before `FileUtils` is first asked for here, and `getResourceRoot` then
    // reports the root in use, whether given or default.
    if (!options.resourceRoot.empty()) engine::FileUtilsLinux::setResourceRoot(options.resourceRoot);
    auto* files = static_cast<engine::FileUtilsLinux*>(engine::FileUtils::getInstance());
    if (!resourceRootExists(options, files->getResourceRoot())) return 1;
    engine::log("gearfront: resources in %s", files->getResourceRoot().c_str());
    engine::Device::setTabletIdiom(options.tablet);
    // An empty path loads the default file. The state counts as an error only when --deployment
    // named a file, so a missing default file is not an error.
    const DeploymentSettings::FileState deployment = DeploymentSettings::loadCurrent(options.deploymentPath);
    if (!options.deploymentPath.empty() && deployment != DeploymentSettings::FileState::Loaded) {
        std::fprintf(
            stderr, "gearfront: --deployment %s %s\n", options.deploymentPath.c_str(),
            deployment == DeploymentSettings::FileState::Missing ? "does not exist" : "cannot be read");
        return 1;
    }

    int status = 0;
    {
        Program delegate(options);
        delegate.setRunOptions(options.run);
        status = delegate.run();
        // Overrides the status `run` returned: a run whose main loop never started, or that could
        // not write its screenshot, ends with 1.
        if (!delegate.ranMainLoop()) {
            engine::logError("gearfront: the game did not start");
            status = 1;
        } else if (!options.run.screenshotPath.empty()) {
            if (delegate.wroteScreenshot()) {
                // `fromHere` makes the default relative screenshot name absolute in the log; a
                // path from --screenshot is already absolute.
                engine::log("gearfront: last frame written to %s",
                            fromHere(options.run.screenshotPath).c_str());
            } else {
                engine::logError("gearfront: the last frame could not be written to %s",
                                 options.run.screenshotPath.c_str());
                status = 1;
            }
        }
    }
    return status;
}
