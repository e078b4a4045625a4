// The strip of the player's saved currencies: gold, fuel, the time to the
// next fuel point and stars, each label following its score counter. The
// world map, the pause, result and shop dialogs each put one over their
// screen. The look is the layout "ini/scorelayer_fuel.xml", which must hold
// the labels "valuegold", "valuefuel", "valuetime" and "valuestar" and names
// the strip ("scorelayer" by its root element).
//
//   ScoreLayer::addOnce(scene, "scorelayer");
#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class ScoreLayer : public Layer, public NodeExt {
public:
    // Empty when the layout lacks one of the four labels.
    QK_CREATE_FUNC(ScoreLayer)
    ~ScoreLayer() override;

    bool init() override;

    // The fuel timer's text: whole minutes and "m " (trailing blank), then
    // the seconds left over and "s" when there are any; "" for 0.
    static std::string timerText(int seconds);

    // A strip named `name` over `scene` at z 999, unless one of that name is
    // there already. A layout without the four labels stops the program.
    static void addOnce(Node* scene, const std::string& name);

protected:
    ScoreLayer() = default;

private:
    void onGold(int value);
    void onFuel(int value);
    void onTimer(int value);
    void onStars(int value);

    IntrusivePtr<Label> _gold;
    IntrusivePtr<Label> _fuel;
    IntrusivePtr<Label> _time;
    IntrusivePtr<Label> _stars;
};

}  // namespace engine
