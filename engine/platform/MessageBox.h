// A platform alert with a title, a message and one "OK" button. It returns at
// once; the alert is not waited for.
#pragma once

namespace engine {

// Always logs "title: message"; shows an alert only in a run with a visible
// window.
void MessageBox(const char* message, const char* title);

}  // namespace engine
