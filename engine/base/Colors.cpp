#include "engine/base/Colors.h"

#include <cmath>

namespace engine {

namespace {

// Compared as floats so that out-of-range or NaN components simply differ
// instead of being converted to a byte.
bool byteMatches(std::uint8_t byte, float component) {
    return static_cast<float>(byte) == std::trunc(component * 255.0f);
}

}  // namespace

bool Color4B::operator!=(const Color4F& other) const {
    return !(byteMatches(r, other.r) && byteMatches(g, other.g) && byteMatches(b, other.b) &&
             byteMatches(a, other.a));
}

}  // namespace engine
