// One build slot of a level file, as the level scene needs it to make the
// place: where it stands and whether a tower can go there at once (active)
// or the place must be dug first.
#pragma once

namespace engine {

struct TowerPlaseDef {
    float x = 0.0f;
    float y = 0.0f;
    bool active = false;
};

}  // namespace engine
