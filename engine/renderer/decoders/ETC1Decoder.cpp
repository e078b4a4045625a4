/*
 * Decodes ETC1 images into RGB888 or RGB565 pixels. Each 8-byte block is read as two big-endian
 * words: the high word holds two base colours, two modifier codewords and the differential and
 * flip bits, and the low word holds two bits per pixel. decodeETC1Image decodes every block into a
 * 4x4 scratch buffer, then copies only the pixels inside the image, converted to the requested
 * bytes per pixel at the given row stride.
 */
#include "engine/renderer/decoders/ETC1Decoder.h"

#include <algorithm>
#include <cstddef>

namespace engine::decoders {

namespace {

// Intensity modifiers by table codeword: the small and the large step.
constexpr int kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};

int expand4(int v) {
    // Repeats the nibble: 0xA becomes 0xAA.
    return (v << 4) | v;
}

int expand5(int v) {
    // Repeats the top bits: 31 becomes 255, and 16 becomes 132.
    return (v << 3) | (v >> 2);
}

// A 3-bit two's-complement delta.
int delta3(int v) {
    // Values 4 to 7 become -4 to -1.
    return v >= 4 ? v - 8 : v;
}

// Decodes one block into 16 RGB triples, pixel (x, y) at (y * 4 + x) * 3.
void decodeBlock(const std::uint8_t* block, std::uint8_t rgb[48]) {
    const std::uint32_t high = (std::uint32_t{block[0]} << 24) | (std::uint32_t{block[1]} << 16) |
                               (std::uint32_t{block[2]} << 8) | std::uint32_t{block[3]};
    const std::uint32_t low = (std::uint32_t{block[4]} << 24) | (std::uint32_t{block[5]} << 16) |
                              (std::uint32_t{block[6]} << 8) | std::uint32_t{block[7]};
    const bool differential = (high >> 1) & 1;
    const bool flip = high & 1;
    int base[2][3];
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 24 - channel * 8;
        if (differential) {
            const int first = (high >> (shift + 3)) & 0x1F;
            // The second base is the first plus a signed delta: a first value of 10 with delta
            // bits 5 gives 10 - 3 = 7.
            const int second = (first + delta3((high >> shift) & 7)) & 0x1F;
            base[0][channel] = expand5(first);
            base[1][channel] = expand5(second);
        } else {
            base[0][channel] = expand4((high >> (shift + 4)) & 0x0F);
            base[1][channel] = expand4((high >> shift) & 0x0F);
        }
    }
    // Subblock 0's codeword sits in bits 5 to 7, and subblock 1's in bits 2 to 4.
    const int table[2] = {static_cast<int>((high >> 5) & 7), static_cast<int>((high >> 2) & 7)};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Indices run down the columns: bit x * 4 + y.
            const int bit = x * 4 + y;
            const int lsb = (low >> bit) & 1;
            const int msb = (low >> (bit + 16)) & 1;
            // Flip splits the block into top and bottom halves; without it the halves are left and
            // right.
            const int half = flip ? (y >= 2) : (x >= 2);
            const int step = kModifiers[table[half]][lsb];
            // lsb picks the small or large step and msb negates it: codeword 2 with lsb 1 and msb
            // 1 gives -29.
            const int modifier = msb ? -step : step;
            // Clamped because base plus modifier can leave 0..255, as with 250 + 29.
            for (int channel = 0; channel < 3; ++channel)
                rgb[(y * 4 + x) * 3 + channel] =
                    static_cast<std::uint8_t>(std::clamp(base[half][channel] + modifier, 0, 255));
        }
    }
}

}  // namespace

int decodeETC1Image(const std::uint8_t* blocks, std::uint8_t* output, int width, int height,
                    int bytesPerPixel, int rowStrideBytes) {
    if (bytesPerPixel != 2 && bytesPerPixel != 3) return -1;
    const int across = (width + 3) / 4;
    const int down = (height + 3) / 4;
    std::uint8_t rgb[48];
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx, blocks += 8) {
            decodeBlock(blocks, rgb);
            const int columns = std::min(4, width - bx * 4);
            const int rows = std::min(4, height - by * 4);
            for (int y = 0; y < rows; ++y) {
                // Rows are addressed by rowStrideBytes, so the output may be wider than width *
                // bytesPerPixel.
                std::uint8_t* target = output + static_cast<std::size_t>(by * 4 + y) * rowStrideBytes +
                                       static_cast<std::size_t>(bx * 4) * bytesPerPixel;
                for (int x = 0; x < columns; ++x, target += bytesPerPixel) {
                    const std::uint8_t* source = rgb + (y * 4 + x) * 3;
                    if (bytesPerPixel == 3) {
                        target[0] = source[0];
                        target[1] = source[1];
                        target[2] = source[2];
                    } else {
                        // Drops the low bits to get 5:6:5: (255, 128, 0) packs to 0xFC00, which is
                        // stored as 00 FC.
                        const int packed =
                            ((source[0] >> 3) << 11) | ((source[1] >> 2) << 5) | (source[2] >> 3);
                        target[0] = static_cast<std::uint8_t>(packed);
                        target[1] = static_cast<std::uint8_t>(packed >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

}  // namespace engine::decoders
