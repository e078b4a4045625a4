// A text-input delegate that writes down what it hears, for tests.
#pragma once

#include <string>
#include <vector>

#include "engine/base/TextInputDelegate.h"

namespace testsupport {

// Turns each delegate callback into one line appended to a journal the test owns, so the calls of
// several recorders sharing one journal keep their order.
class TextInputDelegateRecorder final : public engine::TextInputDelegate {
public:
    explicit TextInputDelegateRecorder(std::vector<std::string>* journal, std::string name = "")
        : _journal(journal), _name(std::move(name)) {}

    void insertText(const char* text, std::size_t length) override {
        write("insert " + std::string(text, length));
    }
    void deleteBackward() override { write("delete"); }
    void keyboardWillShow(engine::KeyboardNotificationInfo&) override { write("will show"); }
    void keyboardDidShow(engine::KeyboardNotificationInfo&) override { write("did show"); }
    void keyboardWillHide(engine::KeyboardNotificationInfo&) override { write("will hide"); }
    void keyboardDidHide(engine::KeyboardNotificationInfo&) override { write("did hide"); }

private:
    // Prefixes the recorder's name and a space when one was given, as in second delete.
    void write(const std::string& line) { _journal->push_back(_name.empty() ? line : _name + " " + line); }

    // Not owned; the journal must outlive the recorder.
    std::vector<std::string>* _journal;
    std::string _name;
};

}  // namespace testsupport
