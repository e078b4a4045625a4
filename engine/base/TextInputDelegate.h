// What receives typed text: the one attached delegate gets the text and the
// delete key, every registered delegate hears when the on-screen keyboard
// shows or hides. Delegates are registered with the TextInputDispatcher.
#pragma once

#include <cstddef>

#include "engine/math/Rect.h"

namespace engine {

// Where the on-screen keyboard was and will be, and how long it moves.
struct KeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    // `length` bytes of UTF-8, not zero-terminated.
    virtual void insertText(const char* text, std::size_t length) = 0;
    virtual void deleteBackward() = 0;
    virtual void keyboardWillShow(KeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidShow(KeyboardNotificationInfo& info) = 0;
    virtual void keyboardWillHide(KeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidHide(KeyboardNotificationInfo& info) = 0;
};

}  // namespace engine
