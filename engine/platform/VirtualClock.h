// A clock that stands still until told to move one display refresh (1/60 s).
// Times are derived from the refresh count, so rounding never accumulates.
#pragma once

#include <cstdint>

#include "engine/platform/FrameClock.h"

namespace engine {

class VirtualClock final : public FrameClock {
public:
    static constexpr int kRefreshRate = 60;

    bool read(ClockTime& out) override;
    void advanceRefresh() { ++_refreshes; }
    std::uint64_t getRefreshCount() const { return _refreshes; }

private:
    std::uint64_t _refreshes = 0;
};

}  // namespace engine
