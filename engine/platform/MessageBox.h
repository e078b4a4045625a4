// A platform alert with a title, a message and one "OK" button.
#pragma once

namespace engine {

// Always logs "title: message". In a run with a visible window it also shows
// a modal alert and returns once the player dismissed it; headless it returns
// at once.
void MessageBox(const char* message, const char* title);

}  // namespace engine
