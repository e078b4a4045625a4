// Hears the accelerometer; layers that enable it register one for themselves.
#pragma once

#include <functional>

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    static constexpr const char* kListenerId = "__engine_acceleration";

    using Callback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const Callback& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

private:
    explicit EventListenerAcceleration(const Callback& callback);

    Callback onAccelerationEvent;
};

}  // namespace engine
