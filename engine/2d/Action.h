// The base of every timed effect on a node.
//
// An action is started on a node (its target) and then stepped once per frame
// by the action manager until `isDone` says it has finished. `Action` holds
// the target, the owner (the node the action was started on, which the
// manager files it under; it survives `stop`) and a tag by which callers find
// or stop the action. `FiniteTimeAction` adds the duration that instant and
// interval actions and the composites built from them share.
//
// Targets are not retained: the action manager keeps a node alive while it
// has actions. An action object runs on one target at a time; to run the same
// description again, or on another node, run a clone.
#pragma once

#include <string>

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref, public Clonable {
public:
    // The tag of an action that was given none.
    static constexpr int INVALID_TAG = -1;

    // "<Action | Tag = N", deliberately without a closing bracket.
    virtual std::string getDescription() const;

    // A new, autoreleased, not yet started action of the same type and
    // parameters; null in the base.
    Action* clone() const override;
    // A new, autoreleased action that plays this one backwards; null when
    // there is none.
    virtual Action* reverse() const;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Clears the target; the owner stays.
    virtual void stop();
    // Called by the action manager once per frame with the frame time.
    virtual void step(float dt);
    // Applies progress t: 0 at the start, 1 at the end.
    virtual void update(float t);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Action() = default;

    Node* _owner = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

    // Seconds.
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

}  // namespace engine
