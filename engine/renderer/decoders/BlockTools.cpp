/*
 * Shared parts of the 4x4 block decoders: turning an alpha block into 16 alphas, and copying a
 * decoded block into a row-major RGBA image.
 */
#include "engine/renderer/decoders/BlockTools.h"

#include <cstddef>
#include <cstring>

namespace engine::decoders {

void decodeExplicitAlpha(const std::uint8_t* block, std::uint8_t alpha[16]) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 0x0F;
        // Times 17 spreads 0..15 over 0..255, so 8 becomes 136.
        alpha[i] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void decodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t alpha[16]) {
    const int a0 = block[0];
    const int a1 = block[1];
    int palette[8] = {a0, a1};
    // a0 > a1 gives eight levels between the endpoints; otherwise six, plus 0 and 255. For a0 =
    // 200 and a1 = 100, palette[2] = 1300 / 7 = 185.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // 48 bits of 3-bit indices follow the endpoints, pixel 0 lowest.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t{block[2 + i]} << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<std::uint8_t>(palette[(bits >> (3 * i)) & 7]);
}

void storeBlock(const std::uint8_t rgba[64], std::uint8_t* output, int width, int height, int bx, int by) {
    const int x0 = bx * 4;
    const int y0 = by * 4;
    // Clipped at the edges: width 6 copies 4 columns in block 0 and 2 in block 1.
    const int columns = width - x0 < 4 ? width - x0 : 4;
    const int rows = height - y0 < 4 ? height - y0 : 4;
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* target = output + (static_cast<std::size_t>(y0 + row) * width + x0) * 4;
        std::memcpy(target, rgba + row * 16, static_cast<std::size_t>(columns) * 4);
    }
}

}  // namespace engine::decoders
