// The kinds and layers of units and the lanes of routes, as unit, level and
// command files name them. The texts are compared exactly; an unknown text is
// a unit of another kind on the earth, walking a lane chosen at random.
#pragma once

#include <string>

namespace engine {

// The "unittype" of a unit.
enum class UnitType : int { creep = 0, tower = 1, desant = 2, hero = 3, other = 4 };

// Where a unit moves and which routes it uses: "unitlayer", "allowtargets".
enum class UnitLayer : int { earth = 0, sky = 1, sea = 2, any = 3 };

// The lane of a route a creep walks; `random` picks one when the creep is made.
enum class RouteSubType : int { random = -1, main = 0, left = 1, right = 2 };

// "creep", "tower", "desant", "hero"; anything else is `other`.
UnitType strToUnitType(const std::string& text);
// "earth", "sky", "sea", "any"; anything else is `earth`.
UnitLayer strToUnitLayer(const std::string& text);
// "main", "left", "right"; "random", "-1" and anything else are `random`.
RouteSubType strToRouteSubType(const std::string& text);

}  // namespace engine
