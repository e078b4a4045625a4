// Who may hit whom on the battle map. Targeting and area damage both ask:
// the kinds of unit pair by a fixed table (creeps fight paratroopers and
// heroes, towers, paratroopers and heroes fight creeps, other units fight
// other units; nothing fights a tower), and a shooter's "allowtargets" names
// the layers it reaches.
#pragma once

#include <vector>

#include "Classes/game/UnitTypes.h"

namespace engine {

// True when a unit of type `shooterType` may attack one of `targetType`
// (both `UnitType` values; an unknown value pairs with nothing).
bool mayAttackType(int shooterType, int targetType);

// True when a shooter with these allowed layers reaches `layer`: the list is
// empty, holds `UnitLayer::any`, or holds the layer.
bool mayAttackLayer(const std::vector<UnitLayer>& allowTargets, UnitLayer layer);

}  // namespace engine
