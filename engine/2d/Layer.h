// A full-screen node that can hear touches, the keyboard and the
// accelerometer. Each input is switched on and off by a flag; while a flag is
// on the layer keeps one listener of that kind, registered with scene-graph
// priority for itself and bound to its virtual handlers, which screens,
// menus and dialogs override.
//
// Touches come either all at once (mode ALL_AT_ONCE, the onTouches handlers)
// or one by one (mode ONE_BY_ONE, the onTouch handlers; a touch claimed by
// onTouchBegan is swallowed when the layer swallows touches). Changing the
// mode or the swallowing while touch is on replaces the listener.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/EventKeyboard.h"

namespace engine {

class Event;
class EventListener;
class Touch;
struct Acceleration;

class Layer : public Node {
public:
    enum class TouchMode : int { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    // Returns an autoreleased layer the size of the window, or null when
    // `init` fails.
    static Layer* create();

    ~Layer() override;

    // Content size = the Director's window size.
    bool init() override;
    std::string getDescription() const override;

    // One touch at a time. A touch counts as claimed when this returns true
    // (the base class claims every touch).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All touches at once.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    // Also switches the device's accelerometer on or off.
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    // Passed to the device only while the accelerometer is on and the layer
    // is running.
    virtual void setAccelerometerInterval(double interval);

    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabledAlias(bool enabled);
    virtual bool isKeyboardEnabledAlias() const;

    // The listeners while their flag is on, else null.
    EventListener* getTouchListener() const { return _touchListener; }
    EventListener* getKeyboardListener() const { return _keyboardListener; }
    EventListener* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

private:
    // Unregisters and forgets a listener of this layer.
    void dropListener(EventListener*& listener);
    // Registers a new listener for this layer and keeps it.
    void keepListener(EventListener*& slot, EventListener* listener);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // Retained while set, so that they stay valid whoever else unregisters
    // them.
    EventListener* _touchListener = nullptr;
    EventListener* _keyboardListener = nullptr;
    EventListener* _accelerationListener = nullptr;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

}  // namespace engine
