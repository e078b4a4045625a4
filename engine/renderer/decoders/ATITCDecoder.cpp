/*
 * Decodes ATC blocks in software into RGBA8888 images. A colour block becomes a four-entry palette
 * built from two endpoints, and 2-bit indices pick an entry per pixel. The alpha variants carry an
 * 8-byte alpha block first, decoded by the shared BlockTools functions; those alphas replace the
 * colour block's alphas before storeBlock clips the block into place.
 */
#include "engine/renderer/decoders/ATITCDecoder.h"

#include <algorithm>

#include "engine/renderer/decoders/BlockTools.h"

namespace engine::decoders {

namespace {

struct Rgb {
    int r, g, b;
};

// Endpoint 0: a mode flag in bit 15 and 5:5:5 colour, whose green is
// widened to 6 bits with a zero low bit as the format's 5:6:5 conversion does.
Rgb expandEndpoint0(std::uint16_t c) {
    const int g = (c >> 4) & 0x3E;
    // Green field 31 gives g = 62 and an 8-bit green of 248 | 3 = 251; red and blue only shift
    // left, so 31 becomes 248.
    return {((c >> 10) & 0x1F) << 3, (g << 2) | (g >> 4), (c & 0x1F) << 3};
}

// Endpoint 1: plain 5:6:5.
Rgb expandEndpoint1(std::uint16_t c) {
    const int g = (c >> 5) & 0x3F;
    return {((c >> 11) & 0x1F) << 3, (g << 2) | (g >> 4), (c & 0x1F) << 3};
}

int twoThirds(int a, int b) {
    // About a third of 2a + b, rounding low: 255 and 0 give 10710 / 64 = 167 rather than 170.
    return (2 * a + b) * 21 / 64;
}

void decodeColourBlock(const std::uint8_t* block, std::uint8_t rgba[64]) {
    const std::uint16_t c0 = readLE16(block);
    const Rgb e0 = expandEndpoint0(c0);
    const Rgb e1 = expandEndpoint1(readLE16(block + 2));
    Rgb palette[4];
    bool transparentFirst = false;
    if (c0 & 0x8000) {
        // Black, e0 - e1 / 4, e0, e1: the darker end of the line extended.
        transparentFirst = true;
        palette[0] = {0, 0, 0};
        // Clamped at 0 because a quarter of e1 can exceed e0 in a channel.
        palette[1] = {std::max(0, e0.r - e1.r / 4), std::max(0, e0.g - e1.g / 4),
                      std::max(0, e0.b - e1.b / 4)};
        palette[2] = e0;
        palette[3] = e1;
    } else {
        palette[0] = e0;
        palette[1] = {twoThirds(e0.r, e1.r), twoThirds(e0.g, e1.g), twoThirds(e0.b, e1.b)};
        palette[2] = {twoThirds(e1.r, e0.r), twoThirds(e1.g, e0.g), twoThirds(e1.b, e0.b)};
        palette[3] = e1;
    }
    const std::uint32_t indices = readLE32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const int index = (indices >> (2 * i)) & 3;
        const Rgb& colour = palette[index];
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(colour.r);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(colour.g);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(colour.b);
        // Only the black entry of the flagged mode is transparent; the alpha variants overwrite
        // this byte afterwards.
        rgba[i * 4 + 3] = transparentFirst && index == 0 ? 0 : 255;
    }
}

}  // namespace

int atitcBlockBytes(ATITCVariant variant) {
    return variant == ATITCVariant::RGB ? 8 : 16;
}

void decodeATITC(const std::uint8_t* blocks, std::uint8_t* output, int width, int height,
                 ATITCVariant variant) {
    const int blockBytes = atitcBlockBytes(variant);
    const int across = blocksFor(width, 4);
    const int down = blocksFor(height, 4);
    std::uint8_t rgba[64];
    std::uint8_t alpha[16];
    for (int by = 0; by < down; ++by) {
        // blocks advances by one block size per block, so the data must hold across * down blocks
        // of that size.
        for (int bx = 0; bx < across; ++bx, blocks += blockBytes) {
            if (variant == ATITCVariant::RGB) {
                decodeColourBlock(blocks, rgba);
            } else {
                // The colour block follows the 8-byte alpha block.
                decodeColourBlock(blocks + 8, rgba);
                if (variant == ATITCVariant::ExplicitAlpha)
                    decodeExplicitAlpha(blocks, alpha);
                else
                    decodeInterpolatedAlpha(blocks, alpha);
                for (int i = 0; i < 16; ++i)
                    rgba[i * 4 + 3] = alpha[i];
            }
            storeBlock(rgba, output, width, height, bx, by);
        }
    }
}

}  // namespace engine::decoders
