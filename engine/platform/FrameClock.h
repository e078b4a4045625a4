// Where the Director reads the time of a frame. The real clock follows the
// machine; the virtual clock moves only when the display link advances it, so
// a run of N frames on it is the same on every machine.
#pragma once

#include <cstdint>

namespace engine {

struct ClockTime {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Reads the current time; false when the clock cannot be read.
    virtual bool read(ClockTime& out) = 0;
};

}  // namespace engine
