// Counts a label's number to a target over a duration: the HUD's gear and the
// result dialog's figures run up (or down) instead of jumping.
#pragma once

#include "engine/2d/ActionInterval.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class ActionText : public ActionInterval {
public:
    QK_CREATE_FUNC(ActionText)

    // Counts from the label's number at the start (0 when its text is empty
    // or not a number) to `target`, shown cut toward zero to a whole number,
    // or with two decimals.
    bool init(float duration, float target, bool wholeNumber);

    ActionText* clone() const override;
    // Counts back to the number the label showed when this action started.
    ActionText* reverse() const override;
    // The target must be a label; any other node stops the program.
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ActionText() = default;

private:
    static ActionText* autoreleasedCopy(float duration, float target, bool wholeNumber);

    float _from = 0.0f;
    float _to = 0.0f;
    bool _wholeNumber = true;
};

}  // namespace engine
