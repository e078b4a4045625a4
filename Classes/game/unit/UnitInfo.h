// What the game board must know of a unit before one exists: its layer,
// kind and radius, read from "ini/units/<name>.xml" at the first request and
// kept for the process. A unit file's "template" attribute names another
// file whose root attributes are copied over the unit's own (the template's
// values win here), following chains until a file repeats.
#pragma once

#include <map>
#include <string>

#include "Classes/game/UnitTypes.h"
#include "qk/Singlton.h"

namespace engine {

class qkUnitInfo : public Singlton<qkUnitInfo> {
public:
    struct Info {
        UnitLayer layer = UnitLayer::earth;
        UnitType type = UnitType::other;
        float radius = 0.0f;
    };

    void onCreate() override {}

    // A missing file gives an earth unit of another kind with radius 0.
    const Info& info(const std::string& name);

protected:
    qkUnitInfo() = default;
    friend class Singlton<qkUnitInfo>;

private:
    std::map<std::string, Info> _units;
};

}  // namespace engine
