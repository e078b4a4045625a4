// Software decoding of PVRTC version 1 (2 and 4 bits per pixel) for GPUs
// without PVRTC support. A plain function over caller-owned buffers.
#pragma once

#include <cstdint>

namespace engine::decoders {

// Blocks one PVRTC level is made of: at least 2 x 2, each 8 bytes, covering
// width x height in blocks of 4 x 4 (8 x 4 in two-bit mode).
int pvrtcBlocksAcross(int width, bool twoBitMode);
int pvrtcBlocksDown(int height);
std::int64_t pvrtcLevelBytes(int width, int height, bool twoBitMode);

// Decodes pvrtcLevelBytes(width, height, twoBitMode) bytes of blocks in
// Morton order into width x height RGBA8888 pixels, rows from the top.
void decodePVRTC(const std::uint8_t* blocks, int width, int height, std::uint8_t* output, bool twoBitMode);

}  // namespace engine::decoders
