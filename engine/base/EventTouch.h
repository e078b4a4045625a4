// A touch event: one phase (began, moved, ended or cancelled) of the fingers
// it carries. The GL view fills the touches and dispatches it.
#pragma once

#include <vector>

#include "engine/base/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    static constexpr int kMaxTouches = 15;

    enum class EventCode { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    EventTouch() : Event(Type::TOUCH) { _touches.reserve(kMaxTouches); }

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace engine
