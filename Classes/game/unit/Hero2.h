// The second hero: a hero whose file may also list the sniper shot.
//
//   <unit type="hero2" unittype="hero" ...><skills><sniper .../></skills>
#pragma once

#include "Classes/game/unit/Hero.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Hero2 : public Hero {
public:
    QK_CREATE_FUNC(Hero2)
    ~Hero2() override = default;

    // "sniper" besides every unit's skills.
    IntrusivePtr<UnitSkill> createSkill(const pugi::xml_node& element) override;
    // Killed, its snipers let their target and mark go and wait again.
    void on_die() override;
    void dropUnitReferences() override;

protected:
    Hero2() = default;

private:
    void resetSnipers();
};

}  // namespace engine
