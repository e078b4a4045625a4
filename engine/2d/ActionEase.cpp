/*
 * Wraps one interval action so that it runs for the inner action's duration but receives a curve
 * value of the wrapper's progress instead of the progress itself. Every create function builds a
 * wrapper, and `initialised` either releases it or hands it back autoreleased. Set-up retains the
 * inner action, and the destructor releases it. Start, stop and update are forwarded to the inner
 * action, which is never stepped. Clone and reverse rebuild the wrapper around the inner action's
 * own clone or reverse. If that is null, the result is null too.
 */
#include "engine/2d/ActionEase.h"

#include "engine/2d/TweenCurves.h"
#include "engine/2d/internal/Autoreleased.h"

namespace engine {

namespace {

// The end of every create function: a wrapper whose set-up fails (no inner
// action, as in the reverse of an action that has none) is released and null
// is returned.
template <class Ease, class... Rate>
Ease* initialised(Ease* ease, ActionInterval* inner, Rate... rate) {
    // A false result means there is no inner action. The freshly made wrapper has no other holder,
    // so releasing it here ends it.
    if (!ease->initWithAction(inner, rate...)) {
        ease->release();
        return nullptr;
    }
    return autoreleased(ease);
}

}  // namespace

// ActionEase, EaseRateAction ---------------------------------------------------

ActionEase::~ActionEase() {
    // `_inner` is null only for a wrapper whose set-up failed, and such a wrapper is released by
    // `initialised` before it ever holds an inner action.
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    // The wrapper's duration equals the inner action's, so a progress of 1 here is also the inner
    // action's end. A duration of 0 is stored as kMinDuration.
    initWithDuration(inner->getDuration());
    // The inner action usually comes from an autoreleasing create function. The wrapper keeps its
    // own reference until its destructor.
    inner->retain();
    _inner = inner;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    // The base call comes first because it sets `_target` and resets the elapsed time. The inner
    // action is then started on that same target.
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    // The inner action is stopped before the wrapper's own stop, the reverse of the order used at
    // start.
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Subclasses replace this pass-through with a curve of `t`.
    _inner->update(t);
}

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
    // The rate is stored only once an inner action has been accepted.
    if (!ActionEase::initWithAction(inner)) return false;
    _rate = rate;
    return true;
}

// Rate curves ----------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return initialised(new EaseIn(), inner, rate);
}

EaseIn* EaseIn::clone() const {
    // If the inner action's clone is null, `create` returns null through `initialised`.
    return EaseIn::create(_inner->clone(), _rate);
}

EaseIn* EaseIn::reverse() const {
    // Both the inner action and the rate are reversed. For example, a rate of 2 gives a reversed
    // wrapper with rate 0.5.
    return EaseIn::create(_inner->reverse(), 1.0f / _rate);
}

void EaseIn::update(float t) {
    _inner->update(curveRateIn(t, _rate));
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return initialised(new EaseOut(), inner, rate);
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(_inner->clone(), _rate);
}

EaseOut* EaseOut::reverse() const {
    return EaseOut::create(_inner->reverse(), 1.0f / _rate);
}

void EaseOut::update(float t) {
    _inner->update(curveRateOut(t, _rate));
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return initialised(new EaseInOut(), inner, rate);
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(_inner->clone(), _rate);
}

EaseInOut* EaseInOut::reverse() const {
    // Unlike EaseIn and EaseOut, the in-out form keeps the same rate when reversed.
    return EaseInOut::create(_inner->reverse(), _rate);
}

void EaseInOut::update(float t) {
    _inner->update(curveRateInOut(t, _rate));
}

// Sine curves ----------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return initialised(new EaseSineIn(), inner);
}

EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(_inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    // The reverse switches the curve form. A sine-in becomes a sine-out around the reversed inner
    // action, and EaseSineOut does the opposite.
    return EaseSineOut::create(_inner->reverse());
}

void EaseSineIn::update(float t) {
    _inner->update(curveSineIn(t));
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return initialised(new EaseSineOut(), inner);
}

EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(_inner->clone());
}

ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(_inner->reverse());
}

void EaseSineOut::update(float t) {
    _inner->update(curveSineOut(t));
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    return initialised(new EaseSineInOut(), inner);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(_inner->clone());
}

EaseSineInOut* EaseSineInOut::reverse() const {
    return EaseSineInOut::create(_inner->reverse());
}

void EaseSineInOut::update(float t) {
    _inner->update(curveSineInOut(t));
}

// Bounce curves --------------------------------------------------------------

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) {
    return initialised(new EaseBounceIn(), inner);
}

EaseBounceIn* EaseBounceIn::clone() const {
    return EaseBounceIn::create(_inner->clone());
}

ActionEase* EaseBounceIn::reverse() const {
    // Like the sine forms, bounce-in and bounce-out reverse into each other, and so do back-in and
    // back-out.
    return EaseBounceOut::create(_inner->reverse());
}

void EaseBounceIn::update(float t) {
    _inner->update(curveBounceIn(t));
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return initialised(new EaseBounceOut(), inner);
}

EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(_inner->clone());
}

ActionEase* EaseBounceOut::reverse() const {
    return EaseBounceIn::create(_inner->reverse());
}

void EaseBounceOut::update(float t) {
    _inner->update(curveBounceOut(t));
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) {
    return initialised(new EaseBounceInOut(), inner);
}

EaseBounceInOut* EaseBounceInOut::clone() const {
    return EaseBounceInOut::create(_inner->clone());
}

EaseBounceInOut* EaseBounceInOut::reverse() const {
    return EaseBounceInOut::create(_inner->reverse());
}

void EaseBounceInOut::update(float t) {
    _inner->update(curveBounceInOut(t));
}

// Back curves ----------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return initialised(new EaseBackIn(), inner);
}

EaseBackIn* EaseBackIn::clone() const {
    return EaseBackIn::create(_inner->clone());
}

ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(_inner->reverse());
}

void EaseBackIn::update(float t) {
    _inner->update(curveBackIn(t));
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return initialised(new EaseBackOut(), inner);
}

EaseBackOut* EaseBackOut::clone() const {
    return EaseBackOut::create(_inner->clone());
}

ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(_inner->reverse());
}

void EaseBackOut::update(float t) {
    _inner->update(curveBackOut(t));
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    return initialised(new EaseBackInOut(), inner);
}

EaseBackInOut* EaseBackInOut::clone() const {
    return EaseBackInOut::create(_inner->clone());
}

EaseBackInOut* EaseBackInOut::reverse() const {
    return EaseBackInOut::create(_inner->reverse());
}

void EaseBackInOut::update(float t) {
    _inner->update(curveBackInOut(t));
}

}  // namespace engine
