// Encodes an RGBA image as PNG bytes with fixed settings, so the same pixels
// always give the same file.
#pragma once

#include <cstdint>
#include <vector>

namespace fontgen {

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace fontgen
