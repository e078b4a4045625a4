// What the platform's input reaches: touches in pixels with the origin at the
// top left, the back key, typed text, surface size changes, going to and
// returning from the background, and a request to quit.
#pragma once

#include <cstdint>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void onTouch(TouchPhase phase, std::intptr_t id, float x, float y) = 0;
    virtual void onBackKey(bool pressed) = 0;
    // Committed text, zero-terminated UTF-8.
    virtual void onTextInput(const char* text) = 0;
    virtual void onSurfaceResized(int pixelWidth, int pixelHeight) = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void onQuitRequested() = 0;
};

}  // namespace engine
