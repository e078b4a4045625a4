// Which video driver the window start-up lets SDL use.
#include "engine/platform/linux/PlatformWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GLDriver.h"
#include "tests/support/ScopedEnv.h"

namespace engine::platform {
namespace {

using testsupport::ScopedEnv;

TEST(PlatformWindowTest, AnUnreachableDisplayIsNamedAndOpensNothing) {
    // Left to itself, SDL would fall back to a driver that shows nothing.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    // Both display variables point nowhere, so neither X11 nor Wayland can open. Creation must
    // return null and print both values to standard error.
    ScopedEnv x11("DISPLAY", ":99");
    ScopedEnv wayland("WAYLAND_DISPLAY", "gearfront-no-such-socket");
    testing::internal::CaptureStderr();
    auto window = PlatformWindow::create("unreachable", 64, 48, GLContextAttrs{});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(said.find("DISPLAY=:99"), std::string::npos) << "an error, on standard error: " << said;
    EXPECT_NE(said.find("WAYLAND_DISPLAY=gearfront-no-such-socket"), std::string::npos) << said;
}

TEST(PlatformWindowTest, OffscreenIsHeadlessWhateverTheUserNamed) {
    testsupport::keepGLDriverLoaded();
    // SDL_VIDEODRIVER names x11 and DISPLAY points nowhere, yet an Offscreen surface must open and
    // report itself headless.
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv x11("DISPLAY", ":99");
    auto window =
        PlatformWindow::create("offscreen", 64, 48, GLContextAttrs{}, PlatformWindow::Surface::Offscreen);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isHeadless());
}

}  // namespace
}  // namespace engine::platform
