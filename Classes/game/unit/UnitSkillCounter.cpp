/*
 * Reads four triggers, a type and a factor, then counts: frames feed seconds and hits feed one
 * each to the triggers of the current phase. A trigger that runs out flips the phase and tells the
 * owner, which then reads the type and factor.
 */
#include "Classes/game/unit/UnitSkillCounter.h"

#include "Classes/game/unit/Unit.h"

namespace engine {

namespace {

// A trigger given is enabled; one whose text is no number counts from 0.
template <class Trigger, class Read>
void readTrigger(Trigger& trigger, const pugi::xml_node& element, const char* name, Read read) {
    if (!element.attribute(name)) return;
    trigger.enabled = true;
    // Unreadable text reads as 0, so the trigger fires on its first hit or frame, since 0 is not
    // above any positive step.
    trigger.initial = trigger.current = read(element, name, 0);
}

}  // namespace

bool UnitSkillCounter::init(const pugi::xml_node& element, Unit* unit) {
    const bool owned = UnitSkill::init(element, unit);
    readTrigger(_damage, element, "damage", readInt);
    readTrigger(_time, element, "time", readFloat);
    readTrigger(_damageActive, element, "damageactive", readInt);
    readTrigger(_timeActive, element, "timeactive", readFloat);
    _skillType = element.attribute("skilltype").as_string();
    _skillValue = readFloat(element, "skillvalue", 0.0f);
    return owned;
}

void UnitSkillCounter::update(Unit&, float dt) {
    if ((_active ? _timeActive : _time).fire(dt)) switchPhase();
}

void UnitSkillCounter::onDamage(float) {
    if ((_active ? _damageActive : _damage).fire(1)) switchPhase();
}

void UnitSkillCounter::switchPhase() {
    if (!_active) {
        _active = true;
        _unit->onSkillActivated(this);
        return;
    }
    // Leaving the active phase reloads both active triggers, so each active phase counts from
    // full.
    _damageActive.current = _damageActive.initial;
    _timeActive.current = _timeActive.initial;
    _active = false;
    _unit->onSkillDeactivated(this);
}

}  // namespace engine
