// Software decoding of ETC1 blocks (PKM files and ETC1 levels of PVR
// containers). A plain function over caller-owned buffers.
#pragma once

#include <cstdint>

namespace engine::decoders {

// Decodes ceil(width / 4) x ceil(height / 4) 8-byte blocks in row order.
// With 3 bytes per pixel each pixel is R, G, B; with 2 it is a 5:6:5 value
// stored low byte first. Pixels outside width x height are not written.
// Returns 0, or -1 (nothing written) for any other bytes-per-pixel value.
int decodeETC1Image(const std::uint8_t* blocks, std::uint8_t* output, int width, int height,
                    int bytesPerPixel, int rowStrideBytes);

}  // namespace engine::decoders
