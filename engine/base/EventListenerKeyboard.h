// Hears key presses and releases; screens bind the back key through it.
#pragma once

#include <functional>

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* kListenerId = "__engine_keyboard";

    static EventListenerKeyboard* create();

    // Available once either callback is set.
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard();
};

}  // namespace engine
