// The machine's monotonic clock: it never steps when the wall clock is set.
#pragma once

#include "engine/platform/FrameClock.h"

namespace engine {

class RealClock final : public FrameClock {
public:
    bool read(ClockTime& out) override;
};

}  // namespace engine
