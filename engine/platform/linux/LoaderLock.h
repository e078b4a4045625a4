// One lock for the code of this program that opens or walks shared libraries
// on more than one thread. The dynamic loader serialises those calls itself,
// but with a lock of its own that ThreadSanitizer cannot see; taking this one
// as well makes the order visible to it, at no cost where nothing overlaps.
#pragma once

#include <mutex>

namespace engine::platform {

inline std::mutex& loaderLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace engine::platform
