// A plane as a unit normal and a signed distance from the origin; the camera
// fills six of them for its view frustum.
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

class Plane {
public:
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;

    constexpr Plane() = default;
};

}  // namespace engine
