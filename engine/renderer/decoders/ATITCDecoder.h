// Software decoding of ATC (ATITC) blocks: RGB, explicit alpha and
// interpolated alpha. Plain functions over caller-owned buffers.
#pragma once

#include <cstdint>

namespace engine::decoders {

enum class ATITCVariant { RGB, ExplicitAlpha, InterpolatedAlpha };

// Bytes of one 4x4 block: 8 for RGB, 16 for the variants with an alpha block.
int atitcBlockBytes(ATITCVariant variant);

// As decodeS3TC: ceil(width / 4) x ceil(height / 4) blocks in row order,
// clipped at the edges, into width x height RGBA8888 pixels from the top.
void decodeATITC(const std::uint8_t* blocks, std::uint8_t* output, int width, int height,
                 ATITCVariant variant);

}  // namespace engine::decoders
