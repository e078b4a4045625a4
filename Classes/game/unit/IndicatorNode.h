// The small health bar every unit carries as a child node: a red back bar and
// a green front bar whose width follows the unit's health. Both are 30 x 4
// times "images/square.png", anchored at their left edge, so the front bar
// shrinks toward the left. The unit makes it before reading its file, which
// may place it through its name "health_indicator".
#pragma once

#include <limits>

#include "engine/2d/Node.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Sprite;

class IndicatorNode : public Node {
public:
    QK_CREATE_FUNC(IndicatorNode)

    // Fails when the image gives no sprite or the empty one of a missing image.
    bool init() override;
    // The share of the bar shown in green, clamped to 0..1.
    void setProgress(float rate);

protected:
    IndicatorNode() = default;

    Sprite* _background = nullptr;
    Sprite* _foreground = nullptr;
    // The rate shown; none before the first.
    float _rate = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace engine
