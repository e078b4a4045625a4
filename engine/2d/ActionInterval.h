// The timing every action with a duration shares, and the two actions that
// only take time: `DelayTime` and `ExtraAction`.
//
// An interval action turns the frame times it is stepped with into a progress
// between 0 and 1 and hands that to `update`. Its first step after a start
// applies progress 0 and only later steps add their frame time, so an action
// of duration d reaches progress 1 (and ends) at the first step where the
// frame times after the first step add up to d. A duration of 0 is stored as
// kMinDuration: such an action applies 0 at its first step and 1 at its
// second. Composites drive their children through `update` alone; only the
// outermost action receives `step`.
#pragma once

#include "engine/2d/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // What a duration of exactly 0 becomes (2 to the power -23).
    static constexpr float kMinDuration = 1.1920929e-7f;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    // Once the elapsed time has reached the duration.
    bool isDone() const override;
    // Begins anew: elapsed 0, and the next step is the first tick.
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Seconds since the first step; not clamped.
    float getElapsed() const { return _elapsed; }

    // Stores the duration (0 becomes kMinDuration; a negative one stays and
    // ends the action at its first step).
    bool initWithDuration(float duration);

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// Takes its time and changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    DelayTime() = default;
};

// Done at once and does nothing: the second half of a sequence or spawn made
// of one action.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float t) override;

protected:
    ExtraAction() = default;
};

}  // namespace engine
