/*
 * Checks the three converters from text to unit type, unit layer and route lane. A text matches
 * only when it is equal character for character; any other text gets the converter's fallback,
 * which is other for the type, earth for the layer and random for the lane.
 */
#include "Classes/game/UnitTypes.h"

#include <gtest/gtest.h>

using engine::RouteSubType;
using engine::UnitLayer;
using engine::UnitType;

namespace {

TEST(UnitTypesTest, TextsAreComparedExactly) {
    // "Tower" and "creep " show that neither case nor a trailing blank is forgiven.
    const std::pair<const char*, UnitType> types[] = {
        {"creep", UnitType::creep},  {"tower", UnitType::tower}, {"desant", UnitType::desant},
        {"hero", UnitType::hero},    {"Tower", UnitType::other}, {"", UnitType::other},
        {"creep ", UnitType::other},
    };
    for (const auto& [text, type] : types)
        EXPECT_EQ(engine::strToUnitType(text), type) << '"' << text << '"';
    const std::pair<const char*, UnitLayer> layers[] = {
        {"earth", UnitLayer::earth}, {"sky", UnitLayer::sky},   {"sea", UnitLayer::sea},
        {"any", UnitLayer::any},     {"Sky", UnitLayer::earth}, {"", UnitLayer::earth},
    };
    for (const auto& [text, layer] : layers)
        EXPECT_EQ(engine::strToUnitLayer(text), layer) << '"' << text << '"';
    // Numeric texts such as "-1" and "0" are not read as lane indexes; they fall back like any
    // unknown word.
    const std::pair<const char*, RouteSubType> lanes[] = {
        {"main", RouteSubType::main},     {"left", RouteSubType::left}, {"right", RouteSubType::right},
        {"random", RouteSubType::random}, {"-1", RouteSubType::random}, {"Main", RouteSubType::random},
        {"0", RouteSubType::random},      {"", RouteSubType::random},
    };
    for (const auto& [text, lane] : lanes)
        EXPECT_EQ(engine::strToRouteSubType(text), lane) << '"' << text << '"';
}

}  // namespace
