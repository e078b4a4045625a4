/*
 * Constructs the one-by-one and all-at-once touch listeners. Each passes a null handler to the
 * base, so nothing here delivers events. The callbacks are public fields, and the one-by-one
 * listener's claimed touches and swallow flag are private state open to its friend
 * EventDispatcher. Both kinds are autoreleased on creation, and clones copy the current fields.
 */
#include "engine/base/EventListenerTouch.h"

#include <new>

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne()
    : EventListener(Type::TOUCH_ONE_BY_ONE, kListenerId, nullptr) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    if (listener != nullptr) listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::checkAvailable() {
    // Only onTouchBegan counts, since a touch is claimed by its return value; a listener with only
    // moved, ended or cancelled callbacks is unavailable.
    return onTouchBegan != nullptr;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* listener = create();
    if (listener == nullptr) return nullptr;
    listener->onTouchBegan = onTouchBegan;
    listener->onTouchMoved = onTouchMoved;
    listener->onTouchEnded = onTouchEnded;
    listener->onTouchCancelled = onTouchCancelled;
    // The list holds raw Touch pointers, so the clone starts with the same pointers the original
    // has claimed.
    listener->_claimedTouches = _claimedTouches;
    listener->_needSwallow = _needSwallow;
    return listener;
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce()
    : EventListener(Type::TOUCH_ALL_AT_ONCE, kListenerId, nullptr) {}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    if (listener != nullptr) listener->autorelease();
    return listener;
}

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // Unlike the one-by-one listener, any single callback is enough here.
    return onTouchesBegan != nullptr || onTouchesMoved != nullptr || onTouchesEnded != nullptr ||
           onTouchesCancelled != nullptr;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* listener = create();
    if (listener == nullptr) return nullptr;
    listener->onTouchesBegan = onTouchesBegan;
    listener->onTouchesMoved = onTouchesMoved;
    listener->onTouchesEnded = onTouchesEnded;
    listener->onTouchesCancelled = onTouchesCancelled;
    return listener;
}

}  // namespace engine
