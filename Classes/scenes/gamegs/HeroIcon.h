// The HUD's button of the level's hero: its portrait with a health bar under
// it. A tap puts the level into hero mode; the icon then shows its selected
// portrait and the hero runs "onselect" ("ondeselect" when it ends). While
// the hero is dead the icon shows its disabled portrait, takes no tap, and
// its half-transparent bar fills up with the hero's recovery.
//
// Pictures, for the name "hero1": images/gamescene/hero1_2.png (normal),
// hero1_1.png (disabled), hero1_3.png (selected), and the bar's
// hero_progressbar2.png (back) and hero_progressbar1.png (fill).
#pragma once

#include <string>

#include "Classes/game/unit/Hero.h"
#include "engine/2d/ProgressTimer.h"
#include "qk/IntrusivePtr.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

class HeroIcon : public MenuItemImageWithText {
public:
    // create(name, callback); empty, the missing file logged, when one of
    // the icon's three pictures or the bar's fill is missing, and when the
    // fill cannot be loaded.
    QK_CREATE_FUNC(HeroIcon)
    ~HeroIcon() override;

    using MenuItemImageWithText::init;
    bool init(const std::string& name, const Callback& callback);

    // Once, with a hero: the icon follows its health from then on.
    void setHero(IntrusivePtr<Hero> hero);
    void setSelectedState(bool selected);

    Hero* getHero() const { return _hero.ptr(); }
    ProgressTimer* getBar() const { return _bar.ptr(); }

protected:
    HeroIcon() = default;

private:
    void onHeroHealth(float health, float fullHealth);

    IntrusivePtr<Hero> _hero;
    IntrusivePtr<ProgressTimer> _bar;
    std::string _normalPicture;
    std::string _selectedPicture;
};

}  // namespace engine
