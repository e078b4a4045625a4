/*
 * An interval action that sets a label's text on every step to a number between the one the label
 * showed at the start and the target. `clone` and `reverse` build fresh autoreleased actions
 * through one helper. `startWithTarget` must run before `update`, because it records the starting
 * value.
 */
#include "Classes/support/ActionText.h"

#include "Classes/support/Truncate.h"
#include "engine/2d/LabelProtocol.h"
#include "engine/2d/Node.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

namespace {

// Both `startWithTarget` and `update` fetch the label through here, so a target that is not a
// label fails this assertion.
LabelProtocol* labelOf(Node* target) {
    auto* label = dynamic_cast<LabelProtocol*>(target);
    ENGINE_ASSERT(label);
    return label;
}

}  // namespace

bool ActionText::init(float duration, float target, bool wholeNumber) {
    if (!initWithDuration(duration)) return false;
    _to = target;
    _wholeNumber = wholeNumber;
    return true;
}

ActionText* ActionText::autoreleasedCopy(float duration, float target, bool wholeNumber) {
    auto* action = new ActionText();
    action->init(duration, target, wholeNumber);
    action->autorelease();
    return action;
}

ActionText* ActionText::clone() const {
    return autoreleasedCopy(_duration, _to, _wholeNumber);
}

// Counts back to `_from`, which only `startWithTarget` sets, so a reverse taken before any start
// counts to 0.
ActionText* ActionText::reverse() const {
    return autoreleasedCopy(_duration, _from, _wholeNumber);
}

void ActionText::startWithTarget(Node* target) {
    LabelProtocol* label = labelOf(target);
    ActionInterval::startWithTarget(target);
    // Read on every start, so a reused action counts from whatever the label shows at that moment.
    _from = strToFloat(label->getString());
}

void ActionText::update(float t) {
    LabelProtocol* label = labelOf(_target);
    // A straight line from the start to the target: from 10 to 20 at t = 0.25 gives 12.5, shown as
    // 12 when whole numbers are asked for.
    const float value = _from + (_to - _from) * t;
    label->setString(_wholeNumber ? toStr(truncateToInt(value)) : toStr(value));
}

}  // namespace engine
