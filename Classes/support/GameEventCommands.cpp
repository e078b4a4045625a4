/*
 * Registers the three event command classes with the shared factory under the keys unit files use.
 * Keys already booked are skipped, so repeated calls add nothing.
 */
#include "Classes/support/GameEventCommands.h"

#include "Classes/support/EventAreaDamage.h"
#include "Classes/support/EventCreateUnit.h"
#include "qk/ObjectFactory.h"

namespace engine {

namespace {

template <class Command>
void bookOnce(const char* key) {
    Factory* factory = Factory::shared();
    if (!factory->isBooked(key)) factory->book<Command>(key);
}

}  // namespace

void bookGameEventCommands() {
    bookOnce<EventCreateUnit>("createunit");
    bookOnce<EventCreateUnitReverseRoute>("createunit_reverseroute");
    bookOnce<EventAreaDamage>("areadamage");
}

}  // namespace engine
