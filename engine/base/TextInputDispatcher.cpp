/*
 * Keeps a registration list and one attached receiver. Text and delete go only to the receiver,
 * which attachDelegate picks from the registered delegates. Keyboard notifications fan out through
 * notifyAll to every registered delegate. Removing a delegate also detaches it, so the receiver is
 * always null or registered.
 */
#include "engine/base/TextInputDispatcher.h"

#include <algorithm>

namespace engine {

TextInputDispatcher* TextInputDispatcher::getInstance() {
    // A function-local static, built on the first call and kept until program exit.
    static TextInputDispatcher instance;
    return &instance;
}

void TextInputDispatcher::addDelegate(TextInputDelegate* delegate) {
    // Null and repeated delegates are ignored, so each delegate appears at most once and
    // removeDelegate's erase removes that single entry.
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) return;
    _delegates.push_back(delegate);
}

void TextInputDispatcher::removeDelegate(TextInputDelegate* delegate) {
    std::erase(_delegates, delegate);
    detachDelegate(delegate);
}

bool TextInputDispatcher::attachDelegate(TextInputDelegate* delegate) {
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        return false;
    _attached = delegate;
    return true;
}

void TextInputDispatcher::detachDelegate(TextInputDelegate* delegate) {
    if (_attached == delegate) _attached = nullptr;
}

void TextInputDispatcher::insertText(const char* text, std::size_t length) {
    // A zero length returns before the call, so the attached delegate never receives empty text.
    if (!text || length == 0 || !_attached) return;
    _attached->insertText(text, length);
}

void TextInputDispatcher::deleteBackward() {
    if (_attached) _attached->deleteBackward();
}

template <class Notify>
void TextInputDispatcher::notifyAll(const Notify& notify) {
    // A delegate may add or remove delegates while it hears: the ones
    // registered when the notification started hear it, unless removed first.
    const std::vector<TextInputDelegate*> delegates = _delegates;
    for (TextInputDelegate* delegate : delegates) {
        // Each delegate costs a linear search of the live list, so one pass over n delegates takes
        // time quadratic in n.
        if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) notify(delegate);
    }
}

void TextInputDispatcher::dispatchKeyboardWillShow(KeyboardNotificationInfo& info) {
    notifyAll([&info](TextInputDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void TextInputDispatcher::dispatchKeyboardDidShow(KeyboardNotificationInfo& info) {
    notifyAll([&info](TextInputDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void TextInputDispatcher::dispatchKeyboardWillHide(KeyboardNotificationInfo& info) {
    notifyAll([&info](TextInputDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void TextInputDispatcher::dispatchKeyboardDidHide(KeyboardNotificationInfo& info) {
    notifyAll([&info](TextInputDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace engine
