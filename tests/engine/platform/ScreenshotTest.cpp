/*
 * Checks, on a fresh 64×48 window made in SetUp for each test, that writeFramebufferPNG saves the
 * current GL frame as a PNG with the top row first, and that it returns false for a path it cannot
 * write or for a zero width. The screenshot test draws, writes the file, swaps, then reads the
 * file back and deletes it. The last test checks that extension lookup matches whole listed names
 * only.
 */
#include "engine/platform/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/platform/GL.h"
#include "engine/platform/GLExtensions.h"
#include "engine/platform/linux/PlatformWindow.h"
#include "tests/support/GLDriver.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

// The pixel at (x, y), top row first.
const unsigned char* pixelAt(const testsupport::Image& image, int x, int y) {
    // Each row is width × 4 RGBA bytes. For example, (10, 47) in a 64-wide picture starts at byte
    // (47 × 64 + 10) × 4 = 12072. The row index is widened to size_t before the multiply.
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

class GLSurfaceTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        window = platform::PlatformWindow::create("surface", 64, 48, attrs);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // window.
        ASSERT_NE(window, nullptr);
    }
    std::unique_ptr<platform::PlatformWindow> window;
};

TEST_F(GLSurfaceTest, ScreenshotHoldsTheFrameTopRowFirst) {
    EXPECT_EQ(window->getPixelWidth(), 64);
    EXPECT_EQ(window->getPixelHeight(), 48);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Red over the bottom quarter of the GL frame, which is the bottom of the picture.
    glEnable(GL_SCISSOR_TEST);
    // GL's scissor origin is the lower-left corner, so rows 0 to 11 of 48 are the bottom quarter.
    // In the top-first PNG these become rows 36 to 47.
    glScissor(0, 0, 64, 12);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const auto path = std::filesystem::temp_directory_path() / ("shot-" + std::to_string(getpid()) + ".png");
    // The file is written before the swap, because after a swap the back buffer's contents are
    // undefined.
    ASSERT_TRUE(writeFramebufferPNG(path.string(), 64, 48));
    window->swap();
    testsupport::Image picture;
    ASSERT_TRUE(testsupport::readPNG(path.string(), picture));
    std::filesystem::remove(path);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    // Row 0 is the top of the frame and is still blue; row 47 is the bottom and is red. Byte 0 is
    // red and byte 2 is blue.
    EXPECT_EQ(pixelAt(picture, 10, 0)[2], 255);
    EXPECT_EQ(pixelAt(picture, 10, 0)[0], 0);
    EXPECT_EQ(pixelAt(picture, 10, 47)[0], 255);
    EXPECT_EQ(pixelAt(picture, 10, 47)[2], 0);
}

TEST_F(GLSurfaceTest, ScreenshotFailuresAreReported) {
    // One failure case each: a directory that does not exist, and a zero width.
    EXPECT_FALSE(writeFramebufferPNG("/nonexistent-dir/x.png", 64, 48));
    EXPECT_FALSE(writeFramebufferPNG("/tmp/never.png", 0, 48));
}

TEST_F(GLSurfaceTest, ExtensionsAreFoundOnlyByTheirWholeListedName) {
    ASSERT_TRUE(hasGLExtension("GL_OES_vertex_array_object"));
    EXPECT_FALSE(hasGLExtension("GL_OES_vertex_array")) << "a prefix of a listed name is not listed";
    EXPECT_FALSE(hasGLExtension("vertex_array_object"));
    EXPECT_FALSE(hasGLExtension(""));
    // A function is returned only through a listed extension; the unlisted name below yields null
    // for the same function name.
    EXPECT_NE(getGLExtensionFunction("GL_OES_vertex_array_object", "glGenVertexArraysOES"), nullptr);
    EXPECT_EQ(getGLExtensionFunction("GL_NONEXISTENT_vertex_array", "glGenVertexArraysOES"), nullptr);
}

}  // namespace
}  // namespace engine
