#include "engine/renderer/decoders/PVRTCDecoder.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/renderer/decoders/BlockTools.h"

namespace engine::decoders {

namespace {

// A block colour before upscaling: red, green and blue in 5 bits, alpha in 4.
struct Colour {
    int r, g, b, a;
};

int widen4(int v) {
    return (v << 1) | (v >> 3);
}

int widen3(int v) {
    return (v << 2) | (v >> 1);
}

// Colour B: the high half of the colour word, opaque 5:5:5 or 3:4:4:4.
Colour colourB(std::uint32_t word) {
    const int h = static_cast<int>(word >> 16);
    if (h & 0x8000) return {(h >> 10) & 31, (h >> 5) & 31, h & 31, 15};
    return {widen4((h >> 8) & 15), widen4((h >> 4) & 15), widen4(h & 15), ((h >> 12) & 7) << 1};
}

// Colour A: the low half without its mode bit, opaque 5:5:4 or 3:4:4:3.
Colour colourA(std::uint32_t word) {
    const int h = static_cast<int>(word & 0xFFFF);
    if (h & 0x8000) return {(h >> 10) & 31, (h >> 5) & 31, widen4((h >> 1) & 15), 15};
    return {widen4((h >> 8) & 15), widen4((h >> 4) & 15), widen3((h >> 1) & 7), ((h >> 12) & 7) << 1};
}

// Morton order: y in the even bits, x in the odd ones, the rest of the longer
// side's coordinate on top. Sizes that are not powers of two wrap rather than
// read past the level.
std::size_t blockIndex(int bx, int by, int across, int down) {
    const int shorter = std::min(across, down);
    std::size_t index = 0;
    int shift = 0;
    for (int bit = 1; bit < shorter; bit <<= 1, ++shift) {
        if (by & bit) index |= std::size_t{1} << (2 * shift);
        if (bx & bit) index |= std::size_t{1} << (2 * shift + 1);
    }
    const int rest = across > down ? bx : by;
    index |= static_cast<std::size_t>(rest >> shift) << (2 * shift);
    return index % (static_cast<std::size_t>(across) * down);
}

int wrap(int value, int size) {
    return ((value % size) + size) % size;
}

// Per-pixel modulation: the weight of colour B in eighths, plus flags.
enum : std::uint8_t {
    kWeightMask = 0x0F,
    kPunchThrough = 0x10,
    // Two-bit pixels that take their weight from their neighbours.
    kFromBothAxes = 0x20,
    kFromRow = 0x40,
    kFromColumn = 0x80,
};

constexpr std::uint8_t kWeights[4] = {0, 3, 5, 8};

void unpackFourBit(std::uint32_t modulation, bool punchMode, std::uint8_t* out, int stride) {
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int v = (modulation >> (2 * (y * 4 + x))) & 3;
            std::uint8_t value = kWeights[v];
            if (punchMode) value = v == 0 ? 0 : v == 3 ? 8 : (v == 1 ? 4 : 4 | kPunchThrough);
            out[y * stride + x] = value;
        }
    }
}

void unpackTwoBit(std::uint32_t modulation, bool interpolatedMode, std::uint8_t* out, int stride) {
    if (!interpolatedMode) {
        for (int i = 0; i < 32; ++i)
            out[(i / 8) * stride + i % 8] = (modulation >> i) & 1 ? 8 : 0;
        return;
    }
    // Half the pixels (a checkerboard) store two bits; the others are averaged.
    std::uint8_t fill = kFromBothAxes;
    if (modulation & 1) {
        // The centre pixel's low bit chooses row-only or column-only
        // averaging; its high bit then stands for both of its bits.
        fill = (modulation & (1u << 20)) ? kFromColumn : kFromRow;
        modulation = (modulation & ~(1u << 20)) | (((modulation >> 21) & 1) << 20);
    }
    modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (((x ^ y) & 1) == 0) {
                out[y * stride + x] = kWeights[modulation & 3];
                modulation >>= 2;
            } else {
                out[y * stride + x] = fill;
            }
        }
    }
}

}  // namespace

int pvrtcBlocksAcross(int width, bool twoBitMode) {
    const int blockWidth = twoBitMode ? 8 : 4;
    return std::max(2, (width + blockWidth - 1) / blockWidth);
}

int pvrtcBlocksDown(int height) {
    return std::max(2, (height + 3) / 4);
}

std::int64_t pvrtcLevelBytes(int width, int height, bool twoBitMode) {
    return std::int64_t{pvrtcBlocksAcross(width, twoBitMode)} * pvrtcBlocksDown(height) * 8;
}

void decodePVRTC(const std::uint8_t* blocks, int width, int height, std::uint8_t* output, bool twoBitMode) {
    const int blockWidth = twoBitMode ? 8 : 4;
    const int across = pvrtcBlocksAcross(width, twoBitMode);
    const int down = pvrtcBlocksDown(height);
    const int paddedWidth = across * blockWidth;
    const int paddedHeight = down * 4;

    std::vector<Colour> colourAs(static_cast<std::size_t>(across) * down);
    std::vector<Colour> colourBs(colourAs.size());
    std::vector<std::uint8_t> modulation(static_cast<std::size_t>(paddedWidth) * paddedHeight);
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            const std::uint8_t* block = blocks + blockIndex(bx, by, across, down) * 8;
            const std::uint32_t modulationWord = readLE32(block);
            const std::uint32_t colourWord = readLE32(block + 4);
            colourAs[static_cast<std::size_t>(by) * across + bx] = colourA(colourWord);
            colourBs[static_cast<std::size_t>(by) * across + bx] = colourB(colourWord);
            std::uint8_t* out = &modulation[static_cast<std::size_t>(by) * 4 * paddedWidth + bx * blockWidth];
            if (twoBitMode)
                unpackTwoBit(modulationWord, colourWord & 1, out, paddedWidth);
            else
                unpackFourBit(modulationWord, colourWord & 1, out, paddedWidth);
        }
    }

    // Averaged pixels only ever neighbour stored ones: block sides are even,
    // so the checkerboard continues across blocks.
    auto weightAt = [&](int x, int y) {
        return modulation[static_cast<std::size_t>(wrap(y, paddedHeight)) * paddedWidth +
                          wrap(x, paddedWidth)] &
               kWeightMask;
    };
    std::vector<std::uint8_t> weights(modulation.size());
    for (int y = 0; y < paddedHeight; ++y) {
        for (int x = 0; x < paddedWidth; ++x) {
            const std::uint8_t value = modulation[static_cast<std::size_t>(y) * paddedWidth + x];
            std::uint8_t weight = value & kWeightMask;
            if (value & kFromBothAxes)
                weight = static_cast<std::uint8_t>(
                    (weightAt(x - 1, y) + weightAt(x + 1, y) + weightAt(x, y - 1) + weightAt(x, y + 1) + 2) /
                    4);
            else if (value & kFromRow)
                weight = static_cast<std::uint8_t>((weightAt(x - 1, y) + weightAt(x + 1, y) + 1) / 2);
            else if (value & kFromColumn)
                weight = static_cast<std::uint8_t>((weightAt(x, y - 1) + weightAt(x, y + 1) + 1) / 2);
            weights[static_cast<std::size_t>(y) * paddedWidth + x] = weight;
        }
    }

    // Each block's colours sit at its centre and are blended bilinearly, with
    // wrap-around, over the pixels between four centres.
    const int shift = twoBitMode ? 5 : 4;
    const int halfWidth = blockWidth / 2;
    for (int y = 0; y < height; ++y) {
        const int sy = y - 2 + paddedHeight;
        const int by0 = (sy / 4) % down;
        const int by1 = (by0 + 1) % down;
        const int dy = sy % 4;
        for (int x = 0; x < width; ++x) {
            const int sx = x - halfWidth + paddedWidth;
            const int bx0 = (sx / blockWidth) % across;
            const int bx1 = (bx0 + 1) % across;
            const int dx = sx % blockWidth;
            const int w00 = (blockWidth - dx) * (4 - dy);
            const int w10 = dx * (4 - dy);
            const int w01 = (blockWidth - dx) * dy;
            const int w11 = dx * dy;
            const std::size_t i00 = static_cast<std::size_t>(by0) * across + bx0;
            const std::size_t i10 = static_cast<std::size_t>(by0) * across + bx1;
            const std::size_t i01 = static_cast<std::size_t>(by1) * across + bx0;
            const std::size_t i11 = static_cast<std::size_t>(by1) * across + bx1;
            auto upscale = [&](const std::vector<Colour>& c, int Colour::*channel, bool alpha) {
                const int sum = c[i00].*channel * w00 + c[i10].*channel * w10 + c[i01].*channel * w01 +
                                c[i11].*channel * w11;
                // Back to 8 bits: 5-bit colour as (v << 3 | v >> 2), 4-bit alpha as v * 17.
                return alpha ? (sum >> (shift - 4)) + (sum >> shift)
                             : (sum >> (shift - 3)) + (sum >> (shift + 2));
            };
            const std::uint8_t value = modulation[static_cast<std::size_t>(y) * paddedWidth + x];
            const int weight = weights[static_cast<std::size_t>(y) * paddedWidth + x];
            std::uint8_t* pixel = output + (static_cast<std::size_t>(y) * width + x) * 4;
            int Colour::*const channels[4] = {&Colour::r, &Colour::g, &Colour::b, &Colour::a};
            for (int i = 0; i < 4; ++i) {
                const int a = upscale(colourAs, channels[i], i == 3);
                const int b = upscale(colourBs, channels[i], i == 3);
                pixel[i] = static_cast<std::uint8_t>((a * (8 - weight) + b * weight) / 8);
            }
            if (value & kPunchThrough) pixel[3] = 0;
        }
    }
}

}  // namespace engine::decoders
