// The kinds and layers of units, as unit files and commands name them. The
// texts are compared exactly; an unknown text is a unit of another kind on
// the earth.
#pragma once

#include <string>

namespace engine {

// The "unittype" of a unit.
enum class UnitType : int { creep = 0, tower = 1, desant = 2, hero = 3, other = 4 };

// Where a unit moves and which routes it uses: "unitlayer", "allowtargets".
enum class UnitLayer : int { earth = 0, sky = 1, sea = 2, any = 3 };

// "creep", "tower", "desant", "hero"; anything else is `other`.
UnitType strToUnitType(const std::string& text);
// "earth", "sky", "sea", "any"; anything else is `earth`.
UnitLayer strToUnitLayer(const std::string& text);

}  // namespace engine
