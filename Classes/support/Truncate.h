// Whole numbers from the floats data files give where the game keeps ints
// (counts, awards): cut toward zero as a cast would, but inside the int range
// whatever the file holds, where the bare cast is undefined.
#pragma once

#include <climits>
#include <cmath>

namespace engine {

inline int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is the first float past INT_MAX; -2^31 is INT_MIN exactly.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace engine
