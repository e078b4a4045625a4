// The battle model's event commands by the keys unit files name them with:
// "createunit", "createunit_reverseroute" and "areadamage".
#pragma once

namespace engine {

// Books the keys not booked yet: start-up calls it, and so does any program
// that loads unit files without the application.
void bookGameEventCommands();

}  // namespace engine
