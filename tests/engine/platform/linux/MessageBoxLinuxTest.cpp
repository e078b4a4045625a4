/*
 * Calls MessageBox with the video subsystem up and checks that the alert is written to stdout as
 * the title, a colon and the message, and that the call returns. Null text and title are passed
 * too.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/MessageBox.h"

namespace engine {
namespace {

TEST(MessageBoxTest, HeadlessTheAlertIsLoggedAndReturnsAtOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    testing::internal::CaptureStdout();
    MessageBox("level data missing", "Error");
    MessageBox(nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_NE(out.find("Error: level data missing"), std::string::npos) << out;
}

}  // namespace
}  // namespace engine
