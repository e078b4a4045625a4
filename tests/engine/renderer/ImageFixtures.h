// Image files built in memory for the image tests: PNG through libpng, and
// the GPU containers byte by byte, so every header field can be bent.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imagefixtures {

using Bytes = std::vector<std::uint8_t>;

// Takes the left buffer by value and appends to that copy, so neither argument changes; the
// fixtures use it to join a header to its payload, for example 52 header bytes plus 8 payload
// bytes gives 60.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Appends four bytes, least significant first, so the buffer grows by 4; for example 52 becomes 34
// 00 00 00.
inline void putLE32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites four existing bytes starting at at, least significant first; the buffer must already
// hold at + 4 bytes, which the zero-filled fixed-size headers below provide.
inline void setLE32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Writes the high byte first into two existing bytes; for example 0x0102 stores 01 then 02, the
// order the PKM header fields use.
inline void setBE16(Bytes& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

// A PNG of the given libpng colour type and bit depth from packed rows.
inline Bytes encodePNG(int width, int height, int colourType, int bitDepth, const Bytes& rows,
                       const std::vector<png_color>& palette = {}, const Bytes& transparency = {},
                       bool interlaced = false) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failure anywhere below destroys both
    // structs and returns an empty buffer rather than a partial file.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Each chunk libpng emits is appended to out, whose address is passed as the io pointer, so
    // the whole file is built in memory with no flush callback.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    png_write_info(png, info);
    // The stride comes from the buffer: rows must hold height packed rows of equal length; for
    // example two 1-bit grey pixels packed in the byte 0x40 give a stride of 1.
    const std::size_t rowBytes = rows.size() / height;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y)
        pointers.push_back(const_cast<png_bytep>(rows.data() + y * rowBytes));
    // png_write_image runs the Adam7 passes itself when interlacing is set, so the same row
    // pointers serve both interlaced and plain output.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// PVR version 2: 52-byte header, then the payload.
inline Bytes pvr2(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t dataLength,
                  const Bytes& payload) {
    // Fields sit at fixed offsets in a zeroed 52-byte block: the header length at 0, height before
    // width, format at 16, payload length at 20, tag at 44; every other field stays zero.
    Bytes h(52, 0);
    setLE32(h, 0, 52);
    setLE32(h, 4, height);
    setLE32(h, 8, width);
    setLE32(h, 16, format);
    setLE32(h, 20, dataLength);
    std::memcpy(&h[44], "PVR!", 4);
    return h + payload;
}

// PVR version 3: 52-byte header, metadata, then the payload.
inline Bytes pvr3(std::uint64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t mipmaps,
                  const Bytes& payload, std::uint32_t flags = 0, const Bytes& metadata = {}) {
    // The 64-bit format is split into its low word at 8 and high word at 12; the metadata length
    // at 48 tells a reader how many bytes to skip between header and payload.
    Bytes h(52, 0);
    std::memcpy(&h[0], "PVR\x03", 4);
    setLE32(h, 4, flags);
    setLE32(h, 8, static_cast<std::uint32_t>(format));
    setLE32(h, 12, static_cast<std::uint32_t>(format >> 32));
    setLE32(h, 24, height);
    setLE32(h, 28, width);
    setLE32(h, 44, mipmaps);
    setLE32(h, 48, static_cast<std::uint32_t>(metadata.size()));
    return h + metadata + payload;
}

constexpr std::uint64_t kPVR3RGBA8888 = 0x0808080861626772ull;
constexpr std::uint64_t kPVR3ETC1 = 6;

inline Bytes pkm(int paddedWidth, int paddedHeight, int width, int height, const Bytes& blocks,
                 int format = 0) {
    // A 6-byte tag is followed by five big-endian 16-bit fields: format, padded width and height,
    // then the real width and height; the casts keep only the low 16 bits.
    Bytes h(16, 0);
    std::memcpy(&h[0], "PKM 10", 6);
    setBE16(h, 6, static_cast<std::uint16_t>(format));
    setBE16(h, 8, static_cast<std::uint16_t>(paddedWidth));
    setBE16(h, 10, static_cast<std::uint16_t>(paddedHeight));
    setBE16(h, 12, static_cast<std::uint16_t>(width));
    setBE16(h, 14, static_cast<std::uint16_t>(height));
    return h + blocks;
}

inline Bytes dds(std::uint32_t width, std::uint32_t height, std::uint32_t mipmaps, const char* fourCC,
                 const Bytes& blocks) {
    // The 128 bytes include the 4-byte tag; 124 at offset 4 is the size of the rest, height
    // precedes width, and fourCC must point to at least 4 readable bytes.
    Bytes h(128, 0);
    std::memcpy(&h[0], "DDS ", 4);
    setLE32(h, 4, 124);
    setLE32(h, 12, height);
    setLE32(h, 16, width);
    setLE32(h, 28, mipmaps);
    std::memcpy(&h[84], fourCC, 4);
    return h + blocks;
}

// KTX version 1 with the given levels, each preceded by its size word.
inline Bytes ktx(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                 std::uint32_t levels, const std::vector<Bytes>& levelBlocks,
                 std::uint32_t keyValueBytes = 0) {
    // The 12-byte identifier plus thirteen 32-bit words make a 64-byte header; keyValueBytes both
    // sets the last word and appends that many zero bytes, which a reader must skip to reach the
    // first level.
    static const std::uint8_t kIdentifier[12] = {0xAB, 'K',  'T',  'X',  ' ',  '1',
                                                 '1',  0xBB, '\r', '\n', 0x1A, '\n'};
    Bytes h(kIdentifier, kIdentifier + 12);
    for (std::uint32_t field :
         {0x04030201u, 0u, 1u, 0u, internalFormat, 0x1907u, width, height, 0u, 0u, 1u, levels, keyValueBytes})
        putLE32(h, field);
    h.resize(h.size() + keyValueBytes, 0);
    // Each level is written with its own byte count first; the number of blocks need not match
    // levels, so tests can make the two disagree.
    for (const Bytes& blocks : levelBlocks) {
        putLE32(h, static_cast<std::uint32_t>(blocks.size()));
        h = h + blocks;
    }
    return h;
}

// One DXT colour block of a single 5:6:5 colour, every index 0.
inline Bytes flatColourBlock(std::uint16_t colour) {
    // Both 5:6:5 endpoints hold the same colour, low byte first, and the four index bytes are zero
    // so all 16 texels take endpoint 0; for example 0xF800 gives 00 F8 00 F8 00 00 00 00.
    return {static_cast<std::uint8_t>(colour),
            static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour),
            static_cast<std::uint8_t>(colour >> 8),
            0,
            0,
            0,
            0};
}

// One DXT5 block: flat alpha a0 (every index 0) over a flat colour.
inline Bytes flatDXT5Block(std::uint8_t alpha, std::uint16_t colour) {
    // Eight alpha bytes (both endpoints equal, six zero index bytes) followed by the 8-byte colour
    // block give the 16-byte block.
    return Bytes{alpha, alpha, 0, 0, 0, 0, 0, 0} + flatColourBlock(colour);
}

}  // namespace imagefixtures
