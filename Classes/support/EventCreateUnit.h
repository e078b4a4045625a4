// The battle model's event commands that bring new units onto the map
// around the unit whose event list runs (the holder), for example when it
// dies:
//
//   <createunit units="creep_fast,creep_fast" radius="30"/>
//   <createunit_reverseroute units="creep_fast"/>
//
// "units" (comma-separated, appended: the attribute may come twice),
// "radius" (the circle the units stand on, needed above 0 for more than one
// unit), "lifetime" (a paratrooper's seconds, 30 by default) and "unittype"
// (creep by default, or desant) shape them. Creeps walk on along the rest of
// the holder's path and pay the holder's award; paratroopers land where the
// earth road is near. "createunit_reverseroute" then sends each new unit
// back along the nearest route's main lane from where it stands.
#pragma once

#include <string>
#include <vector>

#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Unit;

class EventCreateUnit : public EventBase {
public:
    QK_CREATE_FUNC(EventCreateUnit)
    bool init() { return true; }
    ~EventCreateUnit() override = default;

    // The context must be a unit's extension.
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }
    // "units" when there are none or one is unnamed, "radius" when several units would stand
    // on a circle without a positive radius.
    const char* unsoundParam() const override;

    const std::vector<std::string>& getUnits() const { return _units; }

protected:
    EventCreateUnit() = default;

    // The units made, in the order of their names; a paratrooper that could
    // not land is left out.
    std::vector<IntrusivePtr<Unit>> createUnits(NodeExt* context);

    std::vector<std::string> _units;
    float _radius = 0.0f;
    float _lifetime = 30.0f;
    int _unittype = 0;
};

class EventCreateUnitReverseRoute : public EventCreateUnit {
public:
    QK_CREATE_FUNC(EventCreateUnitReverseRoute)
    ~EventCreateUnitReverseRoute() override = default;

    // A unit with no route's main lane within 100 points keeps its path.
    void execute(NodeExt* context) override;

protected:
    EventCreateUnitReverseRoute() = default;
};

}  // namespace engine
