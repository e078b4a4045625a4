// A build slot on the level map. An active place takes a tower at once and
// blinks to say so; an inactive one shows a still picture until it is dug
// (setActive). The level scene makes one per slot of the level file, asks
// each whether a tap landed on it and drops a place once a tower stands there.
#pragma once

#include "Classes/game/TowerPlaseDef.h"
#include "engine/2d/Sprite.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class TowerPlace : public Sprite {
public:
    QK_CREATE_FUNC(TowerPlace)

    // The sprite's own set-up stays in view beside the slot's.
    using Sprite::init;
    // Stands at the slot's x and y, showing the view of its active flag. A
    // missing blink frame is fatal; a missing still picture is logged and
    // leaves the place without one.
    bool init(const TowerPlaseDef& def);

    virtual bool getActive() const { return _active; }
    // Digging: an inactive place becomes active and starts to blink. The
    // board never activates an active place; doing so is fatal.
    virtual void setActive();

    // Shows the view of the current flag: blinking when active, still when
    // not. Each call on an active place starts one more blink, so the place
    // calls it once per view (at init and when dug).
    void changeView();

    // True when the point lies in the place's tap ellipse, 50 points either
    // side and 25 above and below; `distance` gets the plain distance from
    // the place to the point either way, so the nearest of several hits wins.
    bool checkTouch(const Vec2& point, float& distance) const;

    // Called by the level scene on the place it selects and on the one it
    // leaves; a place shows nothing of either.
    void selected() {}
    void unselected() {}

protected:
    TowerPlace() = default;

private:
    void blink();
    void showStill();

    bool _active = false;
};

}  // namespace engine
