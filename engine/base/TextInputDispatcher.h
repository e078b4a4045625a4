// Hands the text the platform receives to the text-input delegates: typed
// text and the delete key to the attached delegate only, the keyboard's show
// and hide notifications to every registered delegate in registration order.
// Main thread only; delegates are not owned and must remove themselves before
// they die.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/TextInputDelegate.h"

namespace engine {

class TextInputDispatcher {
public:
    static TextInputDispatcher* getInstance();

    // Appends a delegate; one already registered keeps its place.
    void addDelegate(TextInputDelegate* delegate);
    // Also detaches it when it is the attached one.
    void removeDelegate(TextInputDelegate* delegate);
    // Makes a registered delegate the receiver of typed text; false (and no
    // change) for one that is not registered.
    bool attachDelegate(TextInputDelegate* delegate);
    // Detaches `delegate` if it is the attached one.
    void detachDelegate(TextInputDelegate* delegate);
    TextInputDelegate* getAttachedDelegate() const { return _attached; }

    // Ignored without bytes or with a length of 0.
    void insertText(const char* text, std::size_t length);
    void deleteBackward();

    void dispatchKeyboardWillShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(KeyboardNotificationInfo& info);

private:
    TextInputDispatcher() = default;

    template <class Notify>
    void notifyAll(const Notify& notify);

    std::vector<TextInputDelegate*> _delegates;
    TextInputDelegate* _attached = nullptr;
};

}  // namespace engine
