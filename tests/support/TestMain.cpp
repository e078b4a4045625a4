// The one main() of every test suite.
//
// Whoever starts the tests (test.sh, ctest by hand, the binary itself), they
// get a home and a temporary folder of their own under the build folder:
// settings, caches, scratch directories and the sound server's files land
// there, never in the user's HOME or the system's temporary folder (a death
// test's child ends without removing its scratch directory; a CTest run clears
// them at its end). They also run headless unless the caller chose a video or
// audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void useTheBuildFoldersHome() {
    const std::string home = GEARFRONT_TEST_HOME;
    const std::string tmp = GEARFRONT_TEST_TMP;
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    std::filesystem::create_directories(tmp, ignored);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

}  // namespace

int main(int argc, char** argv) {
    useTheBuildFoldersHome();
    testing::InitGoogleTest(&argc, argv);
    // Death tests fork; "threadsafe" re-executes the binary so a test that
    // started threads cannot deadlock the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
