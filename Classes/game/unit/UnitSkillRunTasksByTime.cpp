/*
 * A skill that runs its event list each time more than the frequence has passed. With stopunit it
 * also holds a walking owner still through a stop phase before sending it on.
 */
#include "Classes/game/unit/UnitSkillRunTasksByTime.h"

#include "Classes/game/unit/Unit.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& element, Unit* unit) {
    UnitSkill::init(element, unit);
    _frequence = readFloat(element, "frequence", 0.0f);
    _stopDuration = readFloat(element, "stopduration", 0.0f);
    _stopUnit = strToBool(element.attribute("stopunit").as_string());
    _count = readInt(element, "count", -1);
    for (const pugi::xml_node& command : element.child("eventlist").children()) {
        if (command.type() != pugi::node_element) continue;
        if (IntrusivePtr<EventBase> event = xmlLoader::load_event(command)) _eventList.push_back(event);
    }
    return true;
}

void UnitSkillRunTasksByTime::update(Unit& context, float dt) {
    _periodTimer += dt;
    if (!(_periodTimer > _frequence)) return;
    // Without stopunit, frequence 5 and dt 2: the timer reads 6 on the third frame, the list runs
    // and 1 s carries over.
    if (!_stopUnit) {
        // The overshoot counts towards the next run.
        _periodTimer -= _frequence;
        runTasks(context);
        if (_stopped) context.move();
        return;
    }
    if (_stopTimer < 0.001f) runTasks(context);
    if (_stopTimer >= _stopDuration) {
        if (_stopped) context.move();
        _periodTimer = 0.0f;
        _stopTimer = 0.0f;
    } else {
        _stopTimer += dt;
    }
}

void UnitSkillRunTasksByTime::runTasks(Unit& context) {
    if (_count == 0) return;
    if (_count > 0) --_count;
    _eventList.execute(&context);
    if (!_stopUnit) return;
    // Only a walking owner is stopped, so the end of the phase moves only what this run stopped.
    _stopped = context.current_state()->get_name() == MachineUnit::state_move;
    if (_stopped) context.stop();
}

}  // namespace engine
