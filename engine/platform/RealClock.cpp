/*
 * Reads CLOCK_MONOTONIC as whole seconds plus microseconds; a failing clock_gettime gives false
 * and leaves out untouched.
 */
#include "engine/platform/RealClock.h"

#include <ctime>

namespace engine {

bool RealClock::read(ClockTime& out) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    out.seconds = now.tv_sec;
    // Truncates: 999999 ns gives 999 µs.
    out.microseconds = now.tv_nsec / 1000;
    return true;
}

}  // namespace engine
