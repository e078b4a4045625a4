// The button that announces the next wave at the start of a route. The level
// scene puts one at each route start the announced wave uses; it stays 75
// points inside the screen and clear of the HUD's counters and buttons,
// with an arrow towards a start that lies off it,
// and its ring fills over the countdown to the wave. A tap on the visible
// button, or the full ring, calls the level scene back with the time
// elapsed and the countdown's length, which pay the bonus for an early
// start; the level scene then removes every icon.
//
// The icon shows only after the shorter of the countdown and the level's
// wave cooldown, or at once when the scene reveals it (the field is clear).
// A countdown of 0 never fires by itself and shows a full ring.
//
//   IntrusivePtr<WaveIcon> icon = WaveIcon::create(routeStart, 20.0f, cooldown,
//       [](WaveIcon* icon, float elapsed, float duration) { ... }, UnitLayer::earth);
#pragma once

#include <functional>

#include "Classes/game/UnitTypes.h"
#include "engine/2d/Menu.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class MenuItemImageWithText;
class ProgressTimer;

class WaveIcon : public Menu {
public:
    using Callback = std::function<void(WaveIcon* icon, float elapsed, float duration)>;

    // Empty when one of its pictures cannot be found. The callback must be
    // set.
    static IntrusivePtr<WaveIcon> create(const Vec2& routeStart, float countdown, float cooldown,
                                         const Callback& callback, UnitLayer layer);

    // Places the icon after the route start (the level scene's map may have
    // moved), shows it once its time has come and counts the time.
    void update(float dt) override;
    // Visible from the frame after next, whatever the time waited.
    void revealNow();
    // Calls the callback with the time elapsed and the countdown; the
    // callback may remove the icon.
    void onClick(Ref* sender);

    float getElapsed() const { return _elapsed; }
    float getShowAfter() const { return _showAfter; }
    float getDuration() const { return _duration; }
    const Vec2& getRoutePosition() const { return _routePosition; }
    Node* getArrow() const { return _arrow.ptr(); }
    ProgressTimer* getRing() const { return _ring.ptr(); }

protected:
    WaveIcon() = default;

private:
    bool init(const Vec2& routeStart, float countdown, float cooldown, const Callback& callback,
              UnitLayer layer);

    IntrusivePtr<Node> _arrow;
    IntrusivePtr<MenuItemImageWithText> _icon;
    IntrusivePtr<ProgressTimer> _ring;
    Callback _callback;
    Vec2 _routePosition;
    float _elapsed = 0.0f;
    float _showAfter = 0.0f;
    float _duration = 0.0f;
    bool _shown = false;
};

}  // namespace engine
