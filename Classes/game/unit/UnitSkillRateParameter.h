// A multiplier of a hero's health, armour or damage, applied once when the
// hero is made, at the skill level the player has given it. It does nothing
// by itself on any unit.
//
//   <rateparameter parameter="armor" rate="1.2" unitskill="1" unitskilllevel="2"/>
#pragma once

#include <string>

#include "Classes/game/unit/UnitSkill.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitSkillRateParameter : public UnitSkill {
public:
    QK_CREATE_FUNC(UnitSkillRateParameter)

    bool init(const pugi::xml_node& element, Unit* unit);
    void update(Unit&, float) override {}
    virtual float getRate() const { return _rate; }
    // "health", "armor" or "damage"; other names have no effect.
    virtual std::string getParameter() const { return _parameter; }

protected:
    UnitSkillRateParameter() = default;

private:
    float _rate = 1.0f;
    std::string _parameter;
};

}  // namespace engine
