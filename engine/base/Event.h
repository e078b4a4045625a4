// The base of every event the dispatcher delivers: touches, keys, the
// accelerometer and named custom events.
//
// Events are short-lived: the producer builds one (or reuses its own), hands
// it to the dispatcher, which calls the listeners synchronously. The
// dispatcher keeps no reference to an event.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    enum class Type {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6
    };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }

    // Stops delivery to the listeners that have not heard the event yet.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // For a producer that reuses one event object: delivers it in full again.
    void resumePropagation() { _isStopped = false; }

    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
