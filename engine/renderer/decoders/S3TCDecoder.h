// Software decoding of S3TC (DXT1, DXT3, DXT5) blocks for GPUs that cannot
// sample them. Plain functions over caller-owned buffers: safe on any thread.
#pragma once

#include <cstdint>

namespace engine::decoders {

enum class S3TCVariant { DXT1, DXT3, DXT5 };

// Bytes of one 4x4 block: 8 for DXT1, 16 for the variants with an alpha block.
int s3tcBlockBytes(S3TCVariant variant);

// Decodes ceil(width / 4) x ceil(height / 4) blocks in row order into
// width x height RGBA8888 pixels, rows from the top. Edge blocks are
// clipped, so any size down to 1 x 1 comes out whole. `blocks` must hold
// every block.
void decodeS3TC(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, S3TCVariant variant);

}  // namespace engine::decoders
