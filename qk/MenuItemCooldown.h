// The skill button of the level scene. After a press the button greys out
// (its disabled image at half opacity), a copy of its image fills it from
// the bottom edge up over the cooldown time, the button becomes active
// again and a seven-frame "ready" animation plays over it. An overlay
// image marks it as armed while the player picks a target.
#pragma once

#include <string>

#include "engine/2d/Action.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

class MenuItemCooldown : public MenuItemImageWithText {
public:
    QK_CREATE_FUNC(MenuItemCooldown)

    ~MenuItemCooldown() override;

    using MenuItemImageWithText::init;
    // False when the image to fill cannot be made. An empty callback keeps
    // the item's current one; an empty overlay keeps the current overlay.
    // Again on a set-up button, it replaces the fill.
    bool init(const std::string& disabledImage, const std::string& normalImage, float cooldown,
              const Callback& callback, const std::string& overlayImage);

    // Disables the button and fills it over the cooldown, then enables it and
    // plays the ready animation. A second call while one runs starts another
    // fill beside it: callers that restart call stopCooldown first.
    void startCooldown();
    // Stops the fill, empties it and disables the button.
    void stopCooldown();
    // Shows the overlay while armed; the normal image shows only when full.
    void setSelectedState(bool selected);
    // The ready animation's frames are "buttoln_skills::button_<name>_0001.png"
    // to "_0007.png"; an empty name plays none.
    void setAnimationName(const std::string& name) { _animationName = name; }
    const std::string& getAnimationName() const { return _animationName; }

    ProgressTimer* getProgressTimer() const { return _timer.ptr(); }
    Sprite* getOverlay() const { return _overlay.ptr(); }
    float getCooldown() const { return _cooldown; }

    void selected() override;
    void unselected() override;
    // Plays the ready animation.
    virtual void onFull();

protected:
    MenuItemCooldown() = default;

private:
    IntrusivePtr<ProgressTimer> _timer;
    IntrusivePtr<FiniteTimeAction> _cooldownAction;
    float _cooldown = 0;
    IntrusivePtr<Sprite> _overlay;
    std::string _overlayImageName;
    std::string _animationName;
};

}  // namespace engine
