// The pairs of unit kinds that fight and the layer rule.
#include "Classes/game/TargetRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

// Ordered pairs, shooter first: creep against paratrooper and paratrooper against creep are
// separate entries, so each direction must be listed.
constexpr std::array<std::pair<UnitType, UnitType>, 6> kPairs = {{
    {UnitType::creep, UnitType::desant},
    {UnitType::creep, UnitType::hero},
    {UnitType::tower, UnitType::creep},
    {UnitType::desant, UnitType::creep},
    {UnitType::hero, UnitType::creep},
    {UnitType::other, UnitType::other},
}};

}  // namespace

// A linear scan of the table; TargetGrid::attackableTypes runs it once per pair of kinds and
// caches the masks.
bool mayAttackType(int shooterType, int targetType) {
    return std::any_of(kPairs.begin(), kPairs.end(), [&](const std::pair<UnitType, UnitType>& pair) {
        return static_cast<int>(pair.first) == shooterType && static_cast<int>(pair.second) == targetType;
    });
}

// The empty case is tested first because any_of over an empty list is false and would refuse every
// layer.
bool mayAttackLayer(const std::vector<UnitLayer>& allowTargets, UnitLayer layer) {
    if (allowTargets.empty()) return true;
    return std::any_of(allowTargets.begin(), allowTargets.end(),
                       [&](UnitLayer allowed) { return allowed == UnitLayer::any || allowed == layer; });
}

}  // namespace engine
