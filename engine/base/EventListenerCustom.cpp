/*
 * Builds custom listeners whose base-class handler casts each event to EventCustom and forwards it
 * to the public callback. The callback is checked on every call, so one cleared after creation is
 * skipped. Creation autoreleases the listener, and cloning rebuilds one through create.
 */
#include "engine/base/EventListenerCustom.h"

#include <new>

namespace engine {

EventListenerCustom::EventListenerCustom(const std::string& eventName,
                                         const std::function<void(EventCustom*)>& callback)
    : EventListener(Type::CUSTOM, eventName,
                    [this](Event* event) {
                        // The static cast relies on every event reaching this handler being an
                        // EventCustom.
                        if (onCustomEvent) onCustomEvent(static_cast<EventCustom*>(event));
                    }),
      onCustomEvent(callback) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    // With nothrow, a failed allocation yields null. Only a built listener goes to the current
    // autorelease pool, so a caller that keeps it must retain it.
    auto* listener = new (std::nothrow) EventListenerCustom(eventName, callback);
    if (listener != nullptr) listener->autorelease();
    return listener;
}

bool EventListenerCustom::checkAvailable() {
    return EventListener::checkAvailable() && onCustomEvent != nullptr;
}

EventListenerCustom* EventListenerCustom::clone() {
    // The copy gets the callback as it is now, not as it was at creation.
    return create(getListenerID(), onCustomEvent);
}

}  // namespace engine
