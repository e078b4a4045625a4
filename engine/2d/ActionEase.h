// Eased actions: a wrapper around one interval action that runs for the same
// duration and hands the inner action a curve value of its progress instead
// of the progress itself (see TweenCurves.h). Power curves with a rate, sine,
// back (overshooting) and bounce, each in an in, out and in-out form.
//
// The wrapper starts, updates and stops its inner action itself and never
// steps it, so a RepeatForever inside a wrapper does nothing. The curve value
// is passed on unclamped. Made with a null inner action, a wrapper is null;
// so is a clone or reverse whose inner action has none.
#pragma once

#include "engine/2d/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    // The base wrapper passes the progress on unchanged.
    void update(float t) override;
    virtual ActionInterval* getInnerAction() { return _inner; }

    // Takes the inner action's duration and retains it; false without one.
    bool initWithAction(ActionInterval* inner);

protected:
    ActionEase() = default;

    ActionInterval* _inner = nullptr;
};

// The power curves: `rate` is the exponent.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* inner, float rate);
    float getRate() const { return _rate; }

protected:
    EaseRateAction() = default;

    float _rate = 0.0f;
};

// Reverses to an EaseIn with the inverse rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    void update(float t) override;

protected:
    EaseIn() = default;
};

// Reverses to an EaseOut with the inverse rate.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    void update(float t) override;

protected:
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseInOut() = default;
};

// The in-forms of the sine, bounce and back curves reverse to their out-forms
// and back; the in-out forms reverse to themselves.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);

    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineIn() = default;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);

    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineOut() = default;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);

    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseSineInOut() = default;
};

// The common base of the three bounce wrappers.
class EaseBounce : public ActionEase {
protected:
    EaseBounce() = default;
};

class EaseBounceIn : public EaseBounce {
public:
    static EaseBounceIn* create(ActionInterval* inner);

    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceIn() = default;
};

class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create(ActionInterval* inner);

    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceOut() = default;
};

class EaseBounceInOut : public EaseBounce {
public:
    static EaseBounceInOut* create(ActionInterval* inner);

    EaseBounceInOut* clone() const override;
    EaseBounceInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceInOut() = default;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBackIn() = default;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);

    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBackOut() = default;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* inner);

    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseBackInOut() = default;
};

}  // namespace engine
