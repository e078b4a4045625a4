// Paths of the committed test sounds (made by tools/make-test-sounds.sh) and a
// wait for state that the mixer's thread changes.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace audiotest {

inline std::string soundDir() {
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/fixtures/audio/";
}

inline std::string sound(const char* name) {
    return soundDir() + name;
}

// Polls until `done` holds or `limit` passes; returns the last answer.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace audiotest
