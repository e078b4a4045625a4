/*
 * Implements blinking, fading and tinting. Each action records the node's starting visibility,
 * opacity or colour in startWithTarget. In update it interpolates from that start toward the goal
 * by progress t, and each colour or opacity result goes through toChannel. A FadeIn and a FadeOut
 * made as each other's reverse keep the source action retained and read its start opacity when
 * they start, so the pair brings the node back to where it began. Factories return autoreleased
 * objects.
 */
#include "engine/2d/ActionAppearance.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/2d/internal/Autoreleased.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Cut toward zero and held to 0..255: eased progress can overshoot, and a
// float outside the byte's range must never be converted to it.
std::uint8_t toChannel(float value) {
    // The test is written as not-greater-than-zero so that a NaN also gives 0; for example, -3.7
    // gives 0, 300 gives 255 and 127.9 gives 127.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

std::int16_t negated(std::int16_t delta) {
    // The negation is done in int because -32768 would become 32768, which does not fit in int16;
    // it is held at 32767, and every other value just changes sign.
    return static_cast<std::int16_t>(std::min(-static_cast<int>(delta), 32767));
}

// Retaining is bookkeeping, not a change of the action: a reverse made from a
// const action may hold on to it.
FadeTo* retainedSource(const FadeTo* source) {
    auto* held = const_cast<FadeTo*>(source);
    held->retain();
    return held;
}

}  // namespace

// Blink ----------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    if (blinks < 0) {
        log("Blink: %d blinks is not a blink count; the node stays hidden for the duration", blinks);
    } else {
        action->_times = blinks;
    }
    return autoreleased(action);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}

// The reverse is built with the same duration and count as the original.
Blink* Blink::reverse() const {
    return create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without a target nothing is recorded, and update and stop then do nothing.
    if (target) _originalState = target->isVisible();
}

void Blink::update(float t) {
    // The last step sets nothing: stop restores the visibility at start.
    if (!_target || isDone()) return;
    if (_times == 0) {
        _target->setVisible(false);
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    // For example, 2 blinks give slices of 0.5: at t = 0.3 the remainder 0.3 is above 0.25, so the
    // node is shown; at t = 0.6 the remainder 0.1 is not, so it is hidden.
    _target->setVisible(std::fmod(t, slice) > slice / 2.0f);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

// FadeTo, FadeIn, FadeOut ----------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->_toOpacity = opacity;
    return autoreleased(action);
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    const float from = _fromOpacity;
    // For example, fading from 200 to 0 at t = 0.25 gives 150; an ease that pushes t past 1 would
    // go below 0, and toChannel holds that at 0.
    _target->setOpacity(toChannel(from + (static_cast<float>(_toOpacity) - from) * t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->_toOpacity = 255;
    return autoreleased(action);
}

FadeIn::~FadeIn() {
    if (_reverseSource) _reverseSource->release();
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    FadeOut* action = FadeOut::create(_duration);
    // The new FadeOut keeps this FadeIn alive until the FadeOut's destructor releases it.
    action->_reverseSource = retainedSource(this);
    return action;
}

void FadeIn::startWithTarget(Node* target) {
    // The goal is chosen before the base start reads the node's opacity. As a reverse, the goal is
    // the opacity the source recorded at its latest start, which stays 0 until the source has
    // started once.
    _toOpacity = _reverseSource ? _reverseSource->_fromOpacity : 255;
    FadeTo::startWithTarget(target);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->_toOpacity = 0;
    return autoreleased(action);
}

FadeOut::~FadeOut() {
    if (_reverseSource) _reverseSource->release();
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    FadeIn* action = FadeIn::create(_duration);
    action->_reverseSource = retainedSource(this);
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    // This mirrors FadeIn: as a reverse, it fades to the source's recorded start opacity instead
    // of 0.
    _toOpacity = _reverseSource ? _reverseSource->_fromOpacity : 0;
    FadeTo::startWithTarget(target);
}

// TintTo, TintBy -------------------------------------------------------------

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = Color3B(red, green, blue);
    return autoreleased(action);
}

TintTo* TintTo::clone() const {
    return create(_duration, _to.r, _to.g, _to.b);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    const auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // The difference to - from is computed in int after promotion, so a falling channel goes
        // negative; for example, 255 to 0 at t = 0.5 gives 127.5, cut to 127.
        return toChannel(static_cast<float>(from) + static_cast<float>(to - from) * t);
    };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                       std::int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->_deltaR = deltaRed;
    action->_deltaG = deltaGreen;
    action->_deltaB = deltaBlue;
    return autoreleased(action);
}

TintBy* TintBy::clone() const {
    return create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    // The reverse negates each delta, with -32768 held at 32767 by negated.
    return create(_duration, negated(_deltaR), negated(_deltaG), negated(_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    // The start channels are kept as int16 so that from + delta * t is computed in the signed
    // range.
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    const auto channel = [t](std::int16_t from, std::int16_t delta) {
        // For example, from 200 with delta 100 at t = 1 gives 300, held at 255; with delta -250 it
        // gives -50, held at 0.
        return toChannel(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    _target->setColor(Color3B(channel(_fromR, _deltaR), channel(_fromG, _deltaG), channel(_fromB, _deltaB)));
}

}  // namespace engine
