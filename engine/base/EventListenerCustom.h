// Hears the custom events of one name: the Director's frame notifications,
// the projection change and the game's own events.
#pragma once

#include <functional>
#include <string>

#include "engine/base/EventCustom.h"
#include "engine/base/EventListener.h"

namespace engine {

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // Available when the callback is set.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> onCustomEvent;

private:
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
};

}  // namespace engine
