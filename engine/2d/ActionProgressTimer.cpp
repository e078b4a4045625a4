/*
 * Builds actions that carry a start and an end percentage. On start each action keeps the target
 * as a progress timer when the cast succeeds. Each update then sets the timer's percentage by
 * straight-line interpolation. Clone keeps the pair and reverse swaps it.
 */
#include "engine/2d/ActionProgressTimer.h"

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/internal/Autoreleased.h"
#include "engine/base/Log.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->_from = fromPercentage;
    action->_to = toPercentage;
    return autoreleased(action);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The dynamic_cast gives null for any other node type, and update then returns at once.
    _timer = dynamic_cast<ProgressTimer*>(target);
    if (target && !_timer) log("ProgressFromTo: the target is not a progress timer; nothing changes");
}

void ProgressFromTo::update(float t) {
    if (!_target || !_timer) return;
    // Going from 20 to 60, at t = 0.25 the percentage is 20 + 40 x 0.25 = 30.
    _timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace engine
