// One wave of a level: its creeps in spawn order, each with its delay after
// the one before (or after the wave's start), award, lane, route index and
// health factor, kept as parallel lists the generator pops from the front.
#pragma once

#include <deque>
#include <string>

#include "Classes/game/UnitTypes.h"
#include "engine/base/Assert.h"

namespace engine {

struct WaveInfo {
    std::deque<std::string> creeps;
    std::deque<float> delays;
    std::deque<unsigned> scores;
    std::deque<RouteSubType> routeSubTypes;
    std::deque<unsigned> routeIndexes;
    std::deque<float> healthRates;
    UnitLayer type = UnitLayer::earth;
    // The wave's place in the level file, from 0.
    int index = 0;

    // A creep is left to spawn.
    bool valid() const { return !creeps.empty(); }

    void push(const std::string& creep, float delay, unsigned score, RouteSubType lane, unsigned route,
              float healthRate) {
        creeps.push_back(creep);
        delays.push_back(delay);
        scores.push_back(score);
        routeSubTypes.push_back(lane);
        routeIndexes.push_back(route);
        healthRates.push_back(healthRate);
    }

    // Drops the first creep.
    void pop() {
        ENGINE_ASSERT(valid());
        creeps.pop_front();
        delays.pop_front();
        scores.pop_front();
        routeSubTypes.pop_front();
        routeIndexes.pop_front();
        healthRates.pop_front();
    }
};

}  // namespace engine
