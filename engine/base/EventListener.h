// The base of every listener: how the dispatcher files it (its listener id),
// orders it (a fixed priority, or the node it belongs to) and calls it.
//
// A listener is made by its kind's `create`, given callbacks, and registered
// with the EventDispatcher, which retains it while it is registered. A new
// listener is paused: the dispatcher resumes it when its node runs (or at
// once for a fixed priority). Callbacks may be replaced at any time; they are
// read when the event arrives.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type {
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        ACCELERATION = 5,
        CUSTOM = 8
    };
    using ListenerID = std::string;

    // True when the listener has what it needs to be called; the dispatcher
    // refuses a listener that is not available.
    virtual bool checkAvailable() = 0;
    // A new autoreleased listener of the same kind with the same callbacks;
    // null if it cannot be made.
    virtual EventListener* clone() = 0;

    // A disabled listener is skipped; it keeps its place.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }
    // 0 for a listener ordered by its node.
    int getFixedPriority() const { return _fixedPriority; }
    // Not retained; null for a fixed-priority listener.
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener(Type type, const ListenerID& listenerID, std::function<void(Event*)> onEvent);

    void setPaused(bool paused) { _paused = paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }

    // How the dispatcher calls every kind but the touch kinds, whose callbacks
    // it calls directly.
    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    Type _type;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

}  // namespace engine
