// Turns a glyph's 8-bit coverage into a signed distance map for
// distance-field labels: (width + 2 x spread) x (height + 2 x spread) bytes,
// 128 on the glyph's edge, 16 per pixel of distance, above 128 inside.
#pragma once

#include <vector>

namespace engine {

std::vector<unsigned char> makeDistanceMap(const unsigned char* coverage, int width, int height, int spread);

}  // namespace engine
