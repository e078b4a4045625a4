// Actions that complete in the single step after they start: show or hide the
// target, remove it from its parent, call a function.
//
// An instant action ignores the frame time and applies itself once with
// progress 1. Inside a sequence or a spawn its parent decides when that
// happens (at the step the previous child ends, or at the first step).
#pragma once

#include <functional>

#include "engine/2d/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

// Removes the target from its parent; with cleanup, the target's actions and
// timers go too. The action manager holds the node until the end of its turn,
// so the step that removes it finishes safely.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}

    bool _cleanup;
};

// Holds its own copy of the callable.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;
    // Calls the callable; nothing when it is empty.
    virtual void execute();

protected:
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}

    std::function<void()> _function;
};

}  // namespace engine
