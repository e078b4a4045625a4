// The common attributes of a skill element.
#include "Classes/game/unit/UnitSkill.h"

#include "qk/Common.h"

namespace engine {

bool UnitSkill::init(const pugi::xml_node& element, Unit* unit) {
    _onlyState = element.attribute("onlystate").as_string();
    _unitSkill = element.attribute("unitskill").as_string();
    _unitSkillLevel = strToInt(element.attribute("unitskilllevel").as_string());
    _unit = unit;
    return unit != nullptr;
}

const std::string& UnitSkill::getSkillType() const {
    static const std::string none;
    return none;
}

}  // namespace engine
