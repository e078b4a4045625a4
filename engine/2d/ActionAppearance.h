// Interval actions that animate how a node looks: blinking, opacity and
// colour.
//
// Opacities and colour channels are computed in floats and cut toward zero,
// then held to 0..255, also when an ease overshoots (a back curve) or a tint
// would run past black or white. To-actions have no reverse (null). Each
// action does nothing while it has no target.
#pragma once

#include <cstdint>

#include "engine/2d/ActionInterval.h"
#include "engine/base/Colors.h"

namespace engine {

// Hides the node in the first half and shows it in the second half of each of
// `blinks` slices of the duration, then restores the visibility it had at
// start. With 0 blinks the node stays hidden for the duration; a negative
// count is logged and counts as 0.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Blink() = default;

    int _times = 0;
    bool _originalState = false;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class FadeIn;
    friend class FadeOut;

    FadeTo() = default;

    std::uint8_t _toOpacity = 0;
    std::uint8_t _fromOpacity = 0;
};

// Fades to 255. Made as the reverse of a FadeOut, it fades back to the opacity
// that FadeOut started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    ~FadeIn() override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    friend class FadeOut;

    FadeIn() = default;

    // The action this one reverses, retained; its start opacity is read when
    // this one starts.
    FadeTo* _reverseSource = nullptr;
};

// Fades to 0. Made as the reverse of a FadeIn, it fades back to the opacity
// that FadeIn started from.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    ~FadeOut() override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    friend class FadeIn;

    FadeOut() = default;

    FadeTo* _reverseSource = nullptr;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

// Changes each channel by a signed amount; a channel stops at 0 or 255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy() = default;

    std::int16_t _deltaR = 0;
    std::int16_t _deltaG = 0;
    std::int16_t _deltaB = 0;
    std::int16_t _fromR = 0;
    std::int16_t _fromG = 0;
    std::int16_t _fromB = 0;
};

}  // namespace engine
