// A healing pulse: every so often its owner stops, heals the listed units
// around it that are hurt, shows the heal on each and plays "on_healing",
// then walks on once the active phase is over.
//
//   <medic radius="80" frequence="4" health="20" duration="1" maxtargets="2"
//          units="creep_fast,creep_armored" effect_description="type:medic"/>
//
// "maxtargets" limits the units healed in one pulse when positive; a
// negative one heals every listed unit in reach, and 0 ends the pulse at the
// first listed unit in reach found unhurt before any heal.
#pragma once

#include <set>
#include <string>

#include "Classes/game/unit/UnitSkill.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitSkillMedic : public UnitSkill {
public:
    QK_CREATE_FUNC(UnitSkillMedic)

    bool init(const pugi::xml_node& element, Unit* unit);
    void update(Unit& context, float dt) override;
    // One pulse round the owner. Needs a level in play.
    void execute(Unit& context);

protected:
    UnitSkillMedic() = default;

private:
    float _radius = 0.0f;
    // From the end of one active phase to the next pulse.
    float _frequence = 0.0f;
    float _health = 0.0f;
    // The active phase that begins with the pulse.
    float _duration = 0.0f;
    int _maxTargets = 0;
    std::string _effectDescription;
    // Node names of the units it may heal.
    std::set<std::string> _units;
    float _pulseTimer = 0.0f;
    float _activeTime = 0.0f;
};

}  // namespace engine
