/*
 * Checks the two rules that decide an attack. mayAttackType is a fixed table of which unit kind
 * may fight which. mayAttackLayer reports whether a target's layer is among the shooter's allowed
 * layers.
 */
#include "Classes/game/TargetRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::UnitLayer;
using engine::UnitType;

TEST(TargetRules, EachKindOfUnitFightsOnlyItsOpponents) {
    // Rows: shooter creep, tower, desant, hero, other; columns: the target in
    // the same order.
    const char* const table[] = {"..XX.", "X....", "X....", "X....", "....X"};
    // Raw ints 0 to 4 follow the UnitType values. Creeps fight desants and heroes; towers, desants
    // and heroes fight only creeps; and other fights only other.
    for (int shooter = 0; shooter < 5; ++shooter) {
        for (int target = 0; target < 5; ++target) {
            EXPECT_EQ(engine::mayAttackType(shooter, target), table[shooter][target] == 'X')
                << "shooter " << shooter << ", target " << target;
        }
    }
    // An out-of-range value on either side gives false.
    EXPECT_FALSE(engine::mayAttackType(static_cast<int>(UnitType::tower), 7)) << "no such kind";
    EXPECT_FALSE(engine::mayAttackType(-1, static_cast<int>(UnitType::creep)));
}

TEST(TargetRules, AllowedLayers) {
    const struct {
        std::vector<UnitLayer> allowed;
        UnitLayer layer;
        bool reached;
    } cases[] = {
        {{}, UnitLayer::sky, true},
        {{UnitLayer::earth}, UnitLayer::sky, false},
        {{UnitLayer::earth}, UnitLayer::earth, true},
        {{UnitLayer::earth, UnitLayer::sea}, UnitLayer::sea, true},
        {{UnitLayer::earth, UnitLayer::any}, UnitLayer::sky, true},
    };
    // An empty list reaches every layer, and so does a list holding any.
    for (const auto& c : cases) {
        EXPECT_EQ(engine::mayAttackLayer(c.allowed, c.layer), c.reached)
            << c.allowed.size() << " layers, target layer " << static_cast<int>(c.layer);
    }
}

}  // namespace
