// What the battle model asks of the level in play. The level scene is the
// host while a level runs; tests install a recording host. The owner sets the
// current host and clears it before it goes, so the model never reaches a
// level that is gone.
#pragma once

#include <vector>

#include "Classes/game/TripleRoute.h"

namespace engine {

class Unit;

class LevelHost {
public:
    virtual ~LevelHost() = default;

    // The routes of the level, in ascending route index.
    virtual const std::vector<TripleRoute>& getRoutes() const = 0;
    // Takes a unit whose death has run its course off the map.
    virtual void removeUnit(Unit* unit) = 0;

    // The host of the level in play, null when none runs.
    static LevelHost* current();
    static void setCurrent(LevelHost* host);
};

}  // namespace engine
