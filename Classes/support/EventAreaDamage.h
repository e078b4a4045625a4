// The battle model's event command that deals the holder's damage round it,
// as though it were another kind of unit for the moment:
//
//   <areadamage radius="80" sector="360" asunittype="tower"/>
//
// "radius" (0 by default), "sector" (degrees, 360; it counts only when the
// holder damages by sector) and "asunittype" (tower by default, so a creep
// hits the creeps round it) shape it. Every unit the assumed kind may
// attack, of a layer the holder may attack, within the radius takes the
// holder's hit and its shot effect.
#pragma once

#include <string>

#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class EventAreaDamage : public EventBase {
public:
    QK_CREATE_FUNC(EventAreaDamage)
    bool init() { return true; }
    ~EventAreaDamage() override = default;

    // The context must be a unit's extension; its reach, sector and kind are
    // its own again afterwards.
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

protected:
    EventAreaDamage() = default;

private:
    float _radius = 0.0f;
    float _sector = 360.0f;
    int _asunittype = 1;
};

}  // namespace engine
