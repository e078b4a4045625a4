// Switches its owner's shield or rage on after a number of hits or a time,
// and off again after hits or a time of the active phase. The owner reads
// the type and the factor when told of the switch: a shield scales the
// damage the owner takes, a rage the damage it deals.
//
//   <skillcounter damage="3" timeactive="5" skilltype="shield" skillvalue="0.3"/>
//
// "damage" and "time" count hits and seconds while inactive, "damageactive"
// and "timeactive" while active; a trigger not given never fires. Only the
// trigger that fired starts again, so the other inactive one goes on from
// where it stood once the active phase is over.
#pragma once

#include <string>

#include "Classes/game/unit/UnitSkill.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitSkillCounter : public UnitSkill {
public:
    QK_CREATE_FUNC(UnitSkillCounter)

    // Fails without an owner: there would be none to switch.
    bool init(const pugi::xml_node& element, Unit* unit);
    void update(Unit& context, float dt) override;
    // Counts a hit, whatever its damage.
    void onDamage(float damage) override;
    float getSkillValue() const override { return _skillValue; }
    const std::string& getSkillType() const override { return _skillType; }
    bool isActive() const { return _active; }

protected:
    UnitSkillCounter() = default;

private:
    template <class T>
    struct Trigger {
        bool enabled = false;
        T initial = 0;
        T current = 0;
        // Counts down by `step`; true, and loaded again, when it has run out.
        // Compared before it is taken off, so a count read as the lowest int
        // fires without going past it.
        bool fire(T step) {
            if (!enabled) return false;
            if (current > step) {
                current -= step;
                return false;
            }
            current = initial;
            return true;
        }
    };

    void switchPhase();

    Trigger<int> _damage;
    Trigger<float> _time;
    Trigger<int> _damageActive;
    Trigger<float> _timeActive;
    bool _active = false;
    std::string _skillType;
    float _skillValue = 0.0f;
};

}  // namespace engine
