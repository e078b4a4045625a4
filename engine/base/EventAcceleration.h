// An accelerometer reading, as the device service reports it.
#pragma once

#include "engine/base/Event.h"

namespace engine {

// Acceleration along the device's axes in g, and when it was measured.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

}  // namespace engine
