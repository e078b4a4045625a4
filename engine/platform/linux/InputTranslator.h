// Turns SDL events into the engine's input: each finger is a touch, the left
// mouse button is one more touch (moves count only while it is held), Escape
// is the back key and committed text is typed text. No other key reaches the
// engine. Focus loss and minimising
// send the program to the background once; focus gain and restoring bring it
// back once.
#pragma once

#include <cstdint>

#include "engine/platform/InputSink.h"

union SDL_Event;

namespace engine::platform {

class PlatformWindow;

class InputTranslator {
public:
    // The platform id of the mouse touch; SDL finger ids are never negative.
    static constexpr std::intptr_t kMouseTouchId = -1;

    explicit InputTranslator(InputSink& sink) : _sink(sink) {}

    // Null detaches: events are then drained and dropped.
    void setWindow(PlatformWindow* window) { _window = window; }
    // Handles every pending SDL event.
    void pump();
    void handle(const SDL_Event& event);

private:
    void handleWindowEvent(const SDL_Event& event);
    void handleMouseButton(const SDL_Event& event, bool down);
    void toPixels(float windowX, float windowY, float& x, float& y) const;

    InputSink& _sink;
    PlatformWindow* _window = nullptr;
    bool _mouseTouchDown = false;
    bool _inBackground = false;
};

}  // namespace engine::platform
