/*
 * A unit skill that heals on a timer: update counts time and, once more than the frequence has
 * passed, starts an active phase whose first frame calls execute. When the phase reaches the
 * duration, the owner is told to move and both timers restart. execute gathers the units in the
 * radius from the board and heals the hurt ones whose names are listed. It stops the owner only
 * when at least one was healed.
 */
#include "Classes/game/unit/UnitSkillMedic.h"

#include <algorithm>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

bool UnitSkillMedic::init(const pugi::xml_node& element, Unit* unit) {
    UnitSkill::init(element, unit);
    _radius = readFloat(element, "radius", 0.0f);
    _frequence = readFloat(element, "frequence", 0.0f);
    _health = readFloat(element, "health", 0.0f);
    _duration = readFloat(element, "duration", 0.0f);
    _maxTargets = readInt(element, "maxtargets", 0);
    _effectDescription = element.attribute("effect_description").as_string();
    std::vector<std::string> names;
    split(names, element.attribute("units").as_string(), ',');
    _units.insert(names.begin(), names.end());
    return true;
}

void UnitSkillMedic::update(Unit& context, float dt) {
    _pulseTimer += dt;
    if (!(_pulseTimer > _frequence)) return;
    if (_activeTime < 0.001f) execute(context);
    // Frequence 4, duration 1, dt 0.5: the pulse fires at 4.5 s and move comes at 5.5 s, whether
    // or not anything was healed.
    if (_activeTime >= _duration) {
        context.move();
        _pulseTimer = 0.0f;
        _activeTime = 0.0f;
    } else {
        _activeTime += dt;
    }
}

void UnitSkillMedic::execute(Unit& context) {
    LevelHost* const host = LevelHost::current();
    ENGINE_ASSERT_MSG(host, "GameGS::getInstance()");
    std::vector<Unit*> around;
    if (GameBoard* board = host->gameBoard()) board->getUnitsInRadius(around, context.getPosition(), _radius);

    int remaining = _maxTargets;
    bool healed = false;
    for (Unit* unit : around) {
        if (_units.count(unit->getName()) == 0) continue;
        const float full = unit->getMaxHealth();
        if (unit->getHealth() < full) {
            // Capped at full: health 90 of 100 with a heal of 20 ends at 100.
            unit->setHealth(std::min(unit->getHealth() + _health, full));
            host->createShootEffect(&context, unit, _effectDescription);
            // A negative count never comes to 0; it is not counted down past it.
            if (remaining >= 0) --remaining;
            healed = true;
        }
        if (remaining == 0) break;
    }
    if (!healed) return;
    context.stop();
    context.runEvent("on_healing");
}

}  // namespace engine
