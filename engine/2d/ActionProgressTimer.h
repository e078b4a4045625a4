// Animates a progress timer's percentage from one value to another.
#pragma once

#include "engine/2d/ActionInterval.h"

namespace engine {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    // From the end back to the start.
    ProgressFromTo* reverse() const override;
    // A target that is not a progress timer is logged and left alone.
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
    ProgressTimer* _timer = nullptr;  // the target, when it is a progress timer
};

}  // namespace engine
