/*
 * Reads the multiplier and the parameter name; no rate attribute leaves 1.
 */
#include "Classes/game/unit/UnitSkillRateParameter.h"

namespace engine {

bool UnitSkillRateParameter::init(const pugi::xml_node& element, Unit* unit) {
    UnitSkill::init(element, unit);
    _rate = readFloat(element, "rate", 1.0f);
    _parameter = element.attribute("parameter").as_string();
    return true;
}

}  // namespace engine
