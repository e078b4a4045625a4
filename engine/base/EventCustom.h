// A named event of the engine or the game ("director_after_draw" and the
// like). Listeners filed under the same name hear it.
#pragma once

#include <string>

#include "engine/base/Event.h"

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }

    // Whatever the producer attaches; not owned.
    void* getUserData() const { return _userData; }
    void setUserData(void* userData) { _userData = userData; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

}  // namespace engine
