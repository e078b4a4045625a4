/*
 * Builds the base layer for input: `create` and `init` give a window-sized node, the handlers do
 * nothing until overridden, and three flags each own at most one listener. The three enable
 * setters return early when the flag is unchanged. Otherwise they drop any held listener and, when
 * switching on, build a new one whose lambdas call the virtual handlers, so subclass overrides get
 * the events. `keepListener` registers and retains each listener, and `dropListener` or the
 * destructor gives that reference back. A change of touch mode or swallowing takes effect by
 * switching touch off and on again.
 */
#include "engine/2d/Layer.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/Device.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    // When init fails, the new layer is released and null is returned; a layer that succeeds goes
    // to the autorelease pool.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    // The node base unregisters them; only the references go here.
    for (EventListener* listener : {_touchListener, _keyboardListener, _accelerationListener}) {
        if (listener) listener->release();
    }
}

bool Layer::init() {
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const {
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return true;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// Null is a no-op. The slot is cleared after the release, so the getters return null and the
// destructor never releases it a second time.
void Layer::dropListener(EventListener*& listener) {
    if (!listener) return;
    _eventDispatcher->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}

// The retain here is balanced by the release in dropListener or the destructor. Callers make sure
// the slot is empty before calling, so nothing held is overwritten.
void Layer::keepListener(EventListener*& slot, EventListener* listener) {
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    listener->retain();
    slot = listener;
}

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        dropListener(_touchListener);
        return;
    }
    // After a disable the slot is already null, so this only stops a second registration.
    if (_touchListener) return;
    // The swallowing flag is read only here, when the listener is built, and only the one-by-one
    // kind uses it.
    if (_touchMode == TouchMode::ONE_BY_ONE) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowsTouches);
        // Only onTouchBegan's result reaches the dispatcher; it decides whether the touch is
        // claimed.
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        keepListener(_touchListener, listener);
    } else {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesCancelled(touches, event);
        };
        keepListener(_touchListener, listener);
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    // Switching off and on rebuilds the listener in the new mode. While touch is off, the mode is
    // only stored and takes effect at the next enable.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (_swallowsTouches == swallowsTouches) return;
    _swallowsTouches = swallowsTouches;
    // The built listener keeps its old swallowing value, so it must be replaced.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (_accelerometerEnabled == enabled) return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    // When enabling, the slot is already null and this does nothing; when disabling, it removes
    // the listener.
    dropListener(_accelerationListener);
    if (enabled) {
        keepListener(_accelerationListener,
                     EventListenerAcceleration::create([this](Acceleration* acceleration, Event* event) {
                         onAcceleration(acceleration, event);
                     }));
    }
}

void Layer::setAccelerometerInterval(double interval) {
    // In any other case the interval is discarded, not kept for a later enable.
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (_keyboardEnabled == enabled) return;
    _keyboardEnabled = enabled;
    dropListener(_keyboardListener);
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyPressed(key, event);
        };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyReleased(key, event);
        };
        keepListener(_keyboardListener, listener);
    }
}

void Layer::setKeyboardEnabledAlias(bool enabled) {
    // This goes through the virtual setter, so an override of setKeyboardEnabled also governs the
    // alias.
    setKeyboardEnabled(enabled);
}

bool Layer::isKeyboardEnabledAlias() const {
    return isKeyboardEnabled();
}

}  // namespace engine
