/*
 * Builds the keyboard listener. Its single base-class handler splits each event by isPressed and
 * calls the press or the release callback with the key code and the event. Either callback may be
 * left unset and is then skipped. Cloning copies both callbacks into a new autoreleased listener.
 */
#include "engine/base/EventListenerKeyboard.h"

#include <new>

namespace engine {

EventListenerKeyboard::EventListenerKeyboard()
    : EventListener(Type::KEYBOARD, kListenerId, [this](Event* event) {
          auto* keyEvent = static_cast<EventKeyboard*>(event);
          // A released key with no onKeyReleased does nothing, and a pressed key with no
          // onKeyPressed likewise.
          if (keyEvent->isPressed()) {
              if (onKeyPressed) onKeyPressed(keyEvent->getKeyCode(), event);
          } else if (onKeyReleased) {
              onKeyReleased(keyEvent->getKeyCode(), event);
          }
      }) {}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener != nullptr) listener->autorelease();
    return listener;
}

bool EventListenerKeyboard::checkAvailable() {
    return onKeyPressed != nullptr || onKeyReleased != nullptr;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* listener = create();
    // Null only when the allocation in create failed.
    if (listener == nullptr) return nullptr;
    listener->onKeyPressed = onKeyPressed;
    listener->onKeyReleased = onKeyReleased;
    return listener;
}

}  // namespace engine
