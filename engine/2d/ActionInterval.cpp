/*
 * Interval actions turn stepped frame times into a clamped progress for `update`. DelayTime spends
 * its duration doing nothing, and ExtraAction ignores both step and update.
 */
#include "engine/2d/ActionInterval.h"

#include <algorithm>

#include "engine/2d/internal/Autoreleased.h"

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    // A duration of 0 becomes kMinDuration. A negative duration is kept as it is.
    _duration = duration == 0.0f ? kMinDuration : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // The `max` keeps a negative or tiny duration from being used as the divisor. For example,
    // with duration 2 and steps of 0.5, the updates are 0, 0.25, 0.5, 0.75 and then 1 at the fifth
    // step. A NaN fails every comparison below, so it maps to 1.
    const float t = _elapsed / std::max(_duration, kMinDuration);
    // A progress that is not a number counts as the end.
    update(t > 0.0f && t < 1.0f ? t : (t <= 0.0f ? 0.0f : 1.0f));
}

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    // A delay reverses to a delay of the same stored duration.
    return create(_duration);
}

void DelayTime::update(float) {}

ExtraAction* ExtraAction::create() {
    return autoreleased(new ExtraAction());
}

ExtraAction* ExtraAction::clone() const {
    return create();
}

ExtraAction* ExtraAction::reverse() const {
    return create();
}

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

}  // namespace engine
