/*
 * Derives the time from the refresh count alone: 1 refresh gives 16666 µs, and 90 refreshes give
 * 1500000 µs, that is 1 s and 500000 µs.
 */
#include "engine/platform/VirtualClock.h"

namespace engine {

bool VirtualClock::read(ClockTime& out) {
    const std::uint64_t micros = _refreshes * 1000000u / kRefreshRate;
    out.seconds = static_cast<std::int64_t>(micros / 1000000u);
    out.microseconds = static_cast<std::int64_t>(micros % 1000000u);
    return true;
}

}  // namespace engine
