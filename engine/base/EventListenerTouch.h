// Touch listeners. A one-by-one listener hears each touch on its own: it
// claims a touch by returning true from `onTouchBegan`, hears only the touches
// it claimed afterwards, and may swallow them from the listeners below it. An
// all-at-once listener hears every touch of an event that no one-by-one
// listener swallowed, as one list.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* kListenerId = "__engine_touch_one_by_one";

    static EventListenerTouchOneByOne* create();

    // Keeps a claimed touch from the listeners that hear after this one.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    // The touches this listener claimed at began and that have not ended yet.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    // Available once onTouchBegan is set.
    bool checkAvailable() override;
    // Keeps the callbacks, the claimed touches and the swallow flag.
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    EventListenerTouchOneByOne();

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static constexpr const char* kListenerId = "__engine_touch_all_at_once";

    static EventListenerTouchAllAtOnce* create();

    // Available once any of the four callbacks is set.
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce();
};

}  // namespace engine
