/*
 * Decodes S3TC blocks into RGBA pixels. Each 8-byte colour block holds two 5:6:5 endpoints, which
 * give two more palette colours, and 2-bit indices pick one palette colour per pixel. DXT3 and
 * DXT5 blocks put 8 alpha bytes before the colour block, and those alpha values replace the
 * palette's alpha. decodeS3TC walks the blocks row by row and hands each decoded 4x4 block to
 * storeBlock.
 */
#include "engine/renderer/decoders/S3TCDecoder.h"

#include "engine/renderer/decoders/BlockTools.h"

namespace engine::decoders {

namespace {

struct Rgb {
    int r, g, b;
};

// 5:6:5 with red highest; the low bits of red and blue stay 0, green
// repeats its top two bits so that full green reaches 255.
Rgb expand565(std::uint16_t c) {
    const int g = (c >> 5) & 0x3F;
    return {((c >> 11) & 0x1F) << 3, (g << 2) | (g >> 4), (c & 0x1F) << 3};
}

// (2a + b) / 3 by multiply and shift, as the encoder side of this format expects.
int twoThirds(int a, int b) {
    // Integer division truncates here, e.g. a = 255, b = 0 gives 510 * 21 / 64 = 167.
    return (2 * a + b) * 21 / 64;
}

void decodeColourBlock(const std::uint8_t* block, bool threeColourMode, std::uint8_t rgba[64]) {
    const std::uint16_t c0 = readLE16(block);
    const std::uint16_t c1 = readLE16(block + 2);
    const Rgb e0 = expand565(c0);
    const Rgb e1 = expand565(c1);
    std::uint8_t palette[4][4] = {
        {std::uint8_t(e0.r), std::uint8_t(e0.g), std::uint8_t(e0.b), 255},
        {std::uint8_t(e1.r), std::uint8_t(e1.g), std::uint8_t(e1.b), 255},
    };
    // Only DXT1 can take this branch, and only when c0 <= c1, including equal endpoints. DXT3 and
    // DXT5 pass false, so they always get four opaque colours.
    if (threeColourMode && c0 <= c1) {
        palette[2][0] = std::uint8_t((e0.r + e1.r) / 2);
        palette[2][1] = std::uint8_t((e0.g + e1.g) / 2);
        palette[2][2] = std::uint8_t((e0.b + e1.b) / 2);
        palette[2][3] = 255;
        // Index 3 is transparent black: {0, 0, 0, 0} already.
    } else {
        palette[2][0] = std::uint8_t(twoThirds(e0.r, e1.r));
        palette[2][1] = std::uint8_t(twoThirds(e0.g, e1.g));
        palette[2][2] = std::uint8_t(twoThirds(e0.b, e1.b));
        palette[2][3] = 255;
        palette[3][0] = std::uint8_t(twoThirds(e1.r, e0.r));
        palette[3][1] = std::uint8_t(twoThirds(e1.g, e0.g));
        palette[3][2] = std::uint8_t(twoThirds(e1.b, e0.b));
        palette[3][3] = 255;
    }
    const std::uint32_t indices = readLE32(block + 4);
    for (int i = 0; i < 16; ++i) {
        // Pixel i reads bits 2i and 2i + 1, so pixel 0 uses the lowest two bits of the
        // little-endian word.
        const std::uint8_t* colour = palette[(indices >> (2 * i)) & 3];
        for (int channel = 0; channel < 4; ++channel)
            rgba[i * 4 + channel] = colour[channel];
    }
}

}  // namespace

int s3tcBlockBytes(S3TCVariant variant) {
    return variant == S3TCVariant::DXT1 ? 8 : 16;
}

void decodeS3TC(const std::uint8_t* blocks, std::uint8_t* output, int width, int height,
                S3TCVariant variant) {
    const int blockBytes = s3tcBlockBytes(variant);
    const int across = blocksFor(width, 4);
    const int down = blocksFor(height, 4);
    std::uint8_t rgba[64];
    std::uint8_t alpha[16];
    for (int by = 0; by < down; ++by) {
        // Only the variant's block size moves the input, so blocks must hold across x down blocks
        // with no gaps.
        for (int bx = 0; bx < across; ++bx, blocks += blockBytes) {
            if (variant == S3TCVariant::DXT1) {
                decodeColourBlock(blocks, true, rgba);
            } else {
                // In these variants the alpha block takes the first 8 bytes and the colour block
                // the second 8.
                decodeColourBlock(blocks + 8, false, rgba);
                if (variant == S3TCVariant::DXT3)
                    decodeExplicitAlpha(blocks, alpha);
                else
                    decodeInterpolatedAlpha(blocks, alpha);
                // This overwrites the 255 alpha that every palette entry carries in four-colour
                // mode.
                for (int i = 0; i < 16; ++i)
                    rgba[i * 4 + 3] = alpha[i];
            }
            storeBlock(rgba, output, width, height, bx, by);
        }
    }
}

}  // namespace engine::decoders
