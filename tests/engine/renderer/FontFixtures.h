// Where the font tests find their files: the hand-written fixtures under
// tests/fixtures/fonts/ and the game's committed fonts under assets/fonts/.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::string sourceDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return source != nullptr ? source : std::filesystem::current_path().string();
}

inline std::string fontFixture(const std::string& name) {
    return sourceDir() + "/tests/fixtures/fonts/" + name;
}

inline std::string gameFont(const std::string& name) {
    return sourceDir() + "/assets/fonts/" + name;
}

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace testsupport
