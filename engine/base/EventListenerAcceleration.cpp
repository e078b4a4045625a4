/*
 * Builds acceleration listeners whose generic callback copies the event's acceleration and hands
 * it to a user callback, read anew on each event.
 */
#include "engine/base/EventListenerAcceleration.h"

#include <new>

namespace engine {

EventListenerAcceleration::EventListenerAcceleration(const Callback& callback)
    : EventListener(Type::ACCELERATION, kListenerId,
                    [this](Event* event) {
                        // The cast assumes only acceleration events are filed under kListenerId.
                        auto* accEvent = static_cast<EventAcceleration*>(event);
                        Acceleration acc = accEvent->getAcceleration();
                        // An empty callback is skipped, so checkAvailable can report true
                        // regardless.
                        if (onAccelerationEvent) onAccelerationEvent(&acc, event);
                    }),
      onAccelerationEvent(callback) {}

EventListenerAcceleration* EventListenerAcceleration::create(const Callback& callback) {
    // On allocation failure null is returned without autoreleasing.
    auto* listener = new (std::nothrow) EventListenerAcceleration(callback);
    if (listener != nullptr) listener->autorelease();
    return listener;
}

bool EventListenerAcceleration::checkAvailable() {
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    return create(onAccelerationEvent);
}

}  // namespace engine
