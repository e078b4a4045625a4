/*
 * Stores a listener's kind, id and generic callback; the listener is available only while that
 * callback is set.
 */
#include "engine/base/EventListener.h"

namespace engine {

EventListener::EventListener(Type type, const ListenerID& listenerID, std::function<void(Event*)> onEvent)
    : _onEvent(std::move(onEvent)), _type(type), _listenerID(listenerID) {}

bool EventListener::checkAvailable() {
    return _onEvent != nullptr;
}

}  // namespace engine
