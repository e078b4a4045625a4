#include "engine/renderer/decoders/TGALoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine::decoders {

namespace {

constexpr std::size_t kHeaderSize = 18;

std::uint16_t readLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Places file pixels into the image: top row first, RGB(A) byte order, and
// 16-bit A1R5G5B5 repacked as the RGB5A1 words textures take. Each pixel is
// written once where it belongs, so pixels a short run-length stream never
// reaches are never touched.
class PixelWriter {
public:
    PixelWriter(unsigned char* pixels, std::size_t width, std::size_t height, std::size_t bytesPerPixel,
                bool topFirst, bool hasAlpha)
        : _pixels(pixels),
          _width(width),
          _height(height),
          _bytesPerPixel(bytesPerPixel),
          _topFirst(topFirst),
          _hasAlpha(hasAlpha) {}

    // Writes file pixel `index` (file order) `count` times from `source`.
    void put(std::size_t index, const std::uint8_t* source, std::size_t count) {
        std::uint8_t pixel[4];
        std::memcpy(pixel, source, _bytesPerPixel);
        if (_bytesPerPixel >= 3) {
            std::swap(pixel[0], pixel[2]);
        } else if (_bytesPerPixel == 2) {
            // With no alpha bits declared the top bit means nothing: opaque.
            const std::uint16_t argb = readLE16(pixel);
            const std::uint16_t alpha = _hasAlpha ? argb >> 15 : 1;
            const std::uint16_t rgba = static_cast<std::uint16_t>(((argb & 0x7FFF) << 1) | alpha);
            std::memcpy(pixel, &rgba, 2);
        }
        for (std::size_t i = index; i < index + count; ++i) {
            const std::size_t fileRow = i / _width;
            const std::size_t row = _topFirst ? fileRow : _height - 1 - fileRow;
            std::memcpy(_pixels + (row * _width + i % _width) * _bytesPerPixel, pixel, _bytesPerPixel);
        }
    }

private:
    unsigned char* _pixels;
    std::size_t _width;
    std::size_t _height;
    std::size_t _bytesPerPixel;
    bool _topFirst;
    bool _hasAlpha;
};

// Expands run-length packets; a packet never runs past the image, and the
// stream may end early.
void expandRunLength(const std::uint8_t* in, std::size_t length, std::size_t pos, PixelWriter& writer,
                     std::size_t pixelCount, std::size_t bytesPerPixel) {
    std::size_t done = 0;
    while (done < pixelCount && pos < length) {
        const std::uint8_t packet = in[pos++];
        const std::size_t count = std::min<std::size_t>((packet & 0x7F) + 1, pixelCount - done);
        if (packet & 0x80) {
            if (length - pos < bytesPerPixel) return;
            writer.put(done, in + pos, count);
            pos += bytesPerPixel;
            done += count;
        } else {
            const std::size_t present = std::min(count, (length - pos) / bytesPerPixel);
            for (std::size_t i = 0; i < present; ++i, pos += bytesPerPixel)
                writer.put(done + i, in + pos, 1);
            done += present;
            if (present < count) return;
        }
    }
}

}  // namespace

TGAData::~TGAData() {
    std::free(imageData);
}

std::unique_ptr<TGAData> loadTGAFromBuffer(const std::uint8_t* buffer, std::size_t length) {
    if (!buffer) return nullptr;
    auto tga = std::make_unique<TGAData>();
    if (length < kHeaderSize) {
        tga->status = TGA_ERROR_MEMORY;
        return tga;
    }
    tga->type = buffer[2];
    tga->width = readLE16(buffer + 12);
    tga->height = readLE16(buffer + 14);
    tga->pixelDepth = buffer[16];
    const std::uint8_t descriptor = buffer[17];

    if (tga->type == 1) {
        tga->status = TGA_ERROR_INDEXED_COLOR;
        return tga;
    }
    const std::size_t bytesPerPixel = tga->pixelDepth / 8u;
    if ((tga->type != 2 && tga->type != 3 && tga->type != 10) || tga->pixelDepth % 8 != 0 ||
        bytesPerPixel < 1 || bytesPerPixel > 4) {
        tga->status = TGA_ERROR_COMPRESSED_FILE;
        return tga;
    }
    if (tga->width == 0 || tga->height == 0) {
        tga->status = TGA_ERROR_READING_FILE;
        return tga;
    }

    // The image id and any colour map sit between the header and the pixels.
    const std::size_t colourMapBytes = buffer[1] == 1 ? readLE16(buffer + 5) * ((buffer[7] + 7u) / 8u) : 0;
    const std::size_t pixelOffset = kHeaderSize + buffer[0] + colourMapBytes;
    const std::size_t pixelCount = std::size_t{tga->width} * tga->height;
    const std::size_t pixelBytes = pixelCount * bytesPerPixel;
    if (tga->type != 10 && (pixelOffset > length || length - pixelOffset < pixelBytes)) {
        tga->status = TGA_ERROR_READING_FILE;
        return tga;
    }

    auto* pixels = static_cast<unsigned char*>(std::calloc(pixelBytes, 1));
    if (!pixels) {
        tga->status = TGA_ERROR_MEMORY;
        return tga;
    }
    tga->imageData = pixels;
    // Bit 5 marks files that store the top row first; the rest start at the bottom.
    const bool topFirst = descriptor & 0x20;
    PixelWriter writer(pixels, tga->width, tga->height, bytesPerPixel, topFirst, (descriptor & 0x0F) != 0);
    if (tga->type == 10) {
        expandRunLength(buffer, length, pixelOffset, writer, pixelCount, bytesPerPixel);
    } else {
        for (std::size_t i = 0; i < pixelCount; ++i)
            writer.put(i, buffer + pixelOffset + i * bytesPerPixel, 1);
    }
    tga->flipped = !topFirst;
    tga->status = TGA_OK;
    return tga;
}

}  // namespace engine::decoders
