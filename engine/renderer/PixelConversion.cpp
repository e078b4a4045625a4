/*
 * Converts uncompressed pixels from I8, AI88, RGB888 or RGBA8888 into another uncompressed format.
 * Each source pixel is read into one common form of four 8-bit channels held in 32-bit words, then
 * written in the target's layout. Both formats are template arguments, so the per-pixel loop does
 * no format tests. convertDataToFormat checks the pair with converts, sizes the caller's storage,
 * then turns the runtime source and target into one instantiation through two switches.
 */
#include "engine/renderer/PixelConversion.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Each channel holds 0 to 255; widening it to 32 bits keeps the luminance sums and the packing
// shifts in unsigned arithmetic.
struct RGBA {
    std::uint32_t r, g, b, a;
};

// Luminance by the usual weights, rounded.
std::uint32_t luminance(const RGBA& p) {
    // The weights sum to 1000, and the added 500 rounds to nearest: white gives (255000 + 500) /
    // 1000 = 255, and pure red gives (76245 + 500) / 1000 = 76.
    return (299 * p.r + 587 * p.g + 114 * p.b + 500) / 1000;
}

// Luminance sources spread their value over the three colours, so the one
// formula serves every source.
template <PixelFormat From>
RGBA read(const unsigned char* p) {
    // AI88 keeps luminance in its first byte and alpha in its second; sources without alpha read
    // as opaque 255.
    if constexpr (From == PixelFormat::I8) return {p[0], p[0], p[0], 255};
    if constexpr (From == PixelFormat::AI88) return {p[0], p[0], p[0], p[1]};
    if constexpr (From == PixelFormat::RGB888) return {p[0], p[1], p[2], 255};
    if constexpr (From == PixelFormat::RGBA8888) return {p[0], p[1], p[2], p[3]};
}

// memcpy stores the low 16 bits in host byte order at any address, which is the native unsigned
// short that GL's packed types read.
void store16(unsigned char* out, std::uint32_t value) {
    const auto word = static_cast<std::uint16_t>(value);
    std::memcpy(out, &word, sizeof(word));
}

template <PixelFormat To>
void write(const RGBA& p, unsigned char* out) {
    if constexpr (To == PixelFormat::RGBA8888) {
        out[0] = static_cast<unsigned char>(p.r);
        out[1] = static_cast<unsigned char>(p.g);
        out[2] = static_cast<unsigned char>(p.b);
        out[3] = static_cast<unsigned char>(p.a);
    } else if constexpr (To == PixelFormat::RGB888) {
        out[0] = static_cast<unsigned char>(p.r);
        out[1] = static_cast<unsigned char>(p.g);
        out[2] = static_cast<unsigned char>(p.b);
    } else if constexpr (To == PixelFormat::RGB565) {
        // Each channel keeps its top bits: white packs to 31 << 11 | 63 << 5 | 31 = 0xFFFF, and
        // pure red to 0xF800.
        store16(out, (p.r >> 3) << 11 | (p.g >> 2) << 5 | (p.b >> 3));
    } else if constexpr (To == PixelFormat::A8) {
        out[0] = static_cast<unsigned char>(p.a);
    } else if constexpr (To == PixelFormat::I8) {
        out[0] = static_cast<unsigned char>(luminance(p));
    } else if constexpr (To == PixelFormat::AI88) {
        out[0] = static_cast<unsigned char>(luminance(p));
        out[1] = static_cast<unsigned char>(p.a);
    } else if constexpr (To == PixelFormat::RGBA4444) {
        store16(out, (p.r >> 4) << 12 | (p.g >> 4) << 8 | (p.b >> 4) << 4 | (p.a >> 4));
    } else if constexpr (To == PixelFormat::RGB5A1) {
        // Alpha keeps a single bit, which is set only when alpha is 128 or more.
        store16(out, (p.r >> 3) << 11 | (p.g >> 3) << 6 | (p.b >> 3) << 1 | (p.a >> 7));
    }
}

// Bytes of one pixel of the formats this file converts between.
constexpr std::size_t bytesPerPixel(PixelFormat format) {
    // The default of 1 is the size of A8 and I8; the other formats never reach here, because
    // converts lets only its four sources and eight targets through.
    switch (format) {
        case PixelFormat::RGBA8888:
            return 4;
        case PixelFormat::RGB888:
            return 3;
        case PixelFormat::RGB565:
        case PixelFormat::AI88:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1:
            return 2;
        default:
            return 1;
    }
}

// Both strides are compile-time constants: RGB888 to RGB565 reads 3 bytes and writes 2 for each
// pixel.
template <PixelFormat From, PixelFormat To>
void convert(const unsigned char* in, std::size_t pixels, unsigned char* out) {
    constexpr std::size_t kIn = bytesPerPixel(From);
    constexpr std::size_t outBytes = bytesPerPixel(To);
    for (std::size_t i = 0; i < pixels; ++i, in += kIn, out += outBytes)
        write<To>(read<From>(in), out);
}

template <PixelFormat From>
void convertFrom(const unsigned char* in, std::size_t pixels, PixelFormat to, unsigned char* out) {
    // converts has already limited `to` to these eight targets, so the default does nothing.
    switch (to) {
        case PixelFormat::RGBA8888:
            convert<From, PixelFormat::RGBA8888>(in, pixels, out);
            break;
        case PixelFormat::RGB888:
            convert<From, PixelFormat::RGB888>(in, pixels, out);
            break;
        case PixelFormat::RGB565:
            convert<From, PixelFormat::RGB565>(in, pixels, out);
            break;
        case PixelFormat::A8:
            convert<From, PixelFormat::A8>(in, pixels, out);
            break;
        case PixelFormat::I8:
            convert<From, PixelFormat::I8>(in, pixels, out);
            break;
        case PixelFormat::AI88:
            convert<From, PixelFormat::AI88>(in, pixels, out);
            break;
        case PixelFormat::RGBA4444:
            convert<From, PixelFormat::RGBA4444>(in, pixels, out);
            break;
        case PixelFormat::RGB5A1:
            convert<From, PixelFormat::RGB5A1>(in, pixels, out);
            break;
        default:
            break;
    }
}

// Whether the pair has a conversion: an uncompressed target other than
// BGRA8888, from a source that has what the target needs.
bool converts(PixelFormat from, PixelFormat to) {
    // The same format is rejected, which makes convertDataToFormat hand back the input unchanged;
    // A8 needs a source with alpha, so RGB888 to A8 is refused.
    const bool source = from == PixelFormat::I8 || from == PixelFormat::AI88 || from == PixelFormat::RGB888 ||
                        from == PixelFormat::RGBA8888;
    const bool target = to == PixelFormat::RGBA8888 || to == PixelFormat::RGB888 ||
                        to == PixelFormat::RGB565 || to == PixelFormat::A8 || to == PixelFormat::I8 ||
                        to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 || to == PixelFormat::RGB5A1;
    const bool hasAlpha = from == PixelFormat::AI88 || from == PixelFormat::RGBA8888;
    return source && target && from != to && (to != PixelFormat::A8 || hasAlpha);
}

}  // namespace

PixelData convertDataToFormat(const unsigned char* data, std::size_t length, PixelFormat from, PixelFormat to,
                              std::vector<unsigned char>& storage) {
    if (to == PixelFormat::Automatic || !converts(from, to)) return {data, length, from};
    // Whole pixels only: 10 bytes of RGB888 make 3 pixels, and 3 * 2 = 6 bytes of RGB565 go into
    // storage.
    const std::size_t pixels = length / bytesPerPixel(from);
    storage.resize(pixels * bytesPerPixel(to));
    unsigned char* out = storage.data();
    switch (from) {
        case PixelFormat::I8:
            convertFrom<PixelFormat::I8>(data, pixels, to, out);
            break;
        case PixelFormat::AI88:
            convertFrom<PixelFormat::AI88>(data, pixels, to, out);
            break;
        case PixelFormat::RGB888:
            convertFrom<PixelFormat::RGB888>(data, pixels, to, out);
            break;
        // After converts, RGBA8888 is the only source left.
        default:
            convertFrom<PixelFormat::RGBA8888>(data, pixels, to, out);
            break;
    }
    // The result points into `storage`, so it is valid only while that vector lives and is not
    // resized.
    return {storage.data(), storage.size(), to};
}

}  // namespace engine
