// Unit kinds, layers and route lanes from text.
#include "Classes/game/UnitTypes.h"

namespace engine {

// The match is exact and case-sensitive, so "Creep" or "creep " with a trailing space both fall
// through to `other`.
UnitType strToUnitType(const std::string& text) {
    if (text == "creep") return UnitType::creep;
    if (text == "tower") return UnitType::tower;
    if (text == "desant") return UnitType::desant;
    if (text == "hero") return UnitType::hero;
    return UnitType::other;
}

UnitLayer strToUnitLayer(const std::string& text) {
    if (text == "sky") return UnitLayer::sky;
    if (text == "sea") return UnitLayer::sea;
    if (text == "any") return UnitLayer::any;
    // No branch tests "earth". It reaches this return along with the empty text of a missing
    // attribute.
    return UnitLayer::earth;
}

RouteSubType strToRouteSubType(const std::string& text) {
    if (text == "main") return RouteSubType::main;
    if (text == "left") return RouteSubType::left;
    if (text == "right") return RouteSubType::right;
    // The empty text of a missing attribute also lands here. The wave loader then replaces
    // `random` with the wave's default lane.
    return RouteSubType::random;
}

}  // namespace engine
