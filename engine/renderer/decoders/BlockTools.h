// What the 4x4 block formats (S3TC and ATC) share: little-endian reads, the
// two alpha-block layouts, and placing a decoded block into an image whose
// size need not be a multiple of 4.
#pragma once

#include <cstdint>

namespace engine::decoders {

inline std::uint16_t readLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t readLE32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Blocks needed to cover `pixels` along one side.
inline int blocksFor(int pixels, int blockSize) {
    return (pixels + blockSize - 1) / blockSize;
}

// 16 alphas from 4-bit values, pixel 0 in the lowest nibble (DXT3, ATC explicit alpha).
void decodeExplicitAlpha(const std::uint8_t* block, std::uint8_t alpha[16]);
// 16 alphas from two endpoints and 3-bit indices (DXT5, ATC interpolated alpha).
void decodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t alpha[16]);

// Copies the 4x4 RGBA block at block column bx, row by into `output`
// (width x height RGBA, rows from the top), leaving out pixels past the edges.
void storeBlock(const std::uint8_t rgba[64], std::uint8_t* output, int width, int height, int bx, int by);

}  // namespace engine::decoders
