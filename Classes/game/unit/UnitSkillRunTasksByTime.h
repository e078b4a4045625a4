// Runs a list of event commands on a period: a creep that lays smoke, a unit
// that calls for help. With "stopunit" a run halts a walking owner for
// "stopduration" seconds, after which it walks on; "count" limits the runs
// (none given: no limit).
//
//   <runeventsbytime frequence="5" stopunit="yes" stopduration="1" count="3">
//     <eventlist>
//       <runaction action="smoke" target="body"/>
//     </eventlist>
//   </runeventsbytime>
#pragma once

#include "Classes/game/unit/UnitSkill.h"
#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitSkillRunTasksByTime : public UnitSkill {
public:
    QK_CREATE_FUNC(UnitSkillRunTasksByTime)

    // Every child of "eventlist" is an event command by its tag, which must
    // be booked with the factory.
    bool init(const pugi::xml_node& element, Unit* unit);
    void update(Unit& context, float dt) override;
    // One run, while runs are left.
    void runTasks(Unit& context);

protected:
    UnitSkillRunTasksByTime() = default;

private:
    float _frequence = 0.0f;
    bool _stopUnit = false;
    float _stopDuration = 0.0f;
    // Runs left; a negative count never comes to 0.
    int _count = -1;
    EventsList _eventList;
    float _periodTimer = 0.0f;
    float _stopTimer = 0.0f;
    // The last run that executed stopped a walking owner.
    bool _stopped = false;
};

}  // namespace engine
