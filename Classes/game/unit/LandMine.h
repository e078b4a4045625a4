// The unit of the player's land-mine strike. Everything it does (how it
// waits, when it goes off, whom it damages and how it leaves) is in its unit
// file; the class names the kind.
#pragma once

#include "Classes/game/unit/Unit.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class LandMine : public Unit {
public:
    // Made from (dir, file) as any unit.
    QK_CREATE_FUNC(LandMine)
    ~LandMine() override = default;

protected:
    LandMine() = default;
};

}  // namespace engine
