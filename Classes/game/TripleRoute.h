// One route of the battle map: the layer whose units use it and its three
// lanes, each a list of points in walking order, in design points.
#pragma once

#include <vector>

#include "Classes/game/UnitTypes.h"
#include "engine/math/Vec2.h"

namespace engine {

struct TripleRoute {
    UnitLayer type = UnitLayer::earth;
    std::vector<Vec2> main;
    std::vector<Vec2> left;
    std::vector<Vec2> right;
};

}  // namespace engine
