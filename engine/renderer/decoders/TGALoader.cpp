#include "engine/renderer/decoders/TGALoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine::decoders {

namespace {

constexpr std::size_t kHeaderSize = 18;

std::uint16_t readLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Fills `pixels` from run-length packets; a packet never runs past the image,
// and the stream may end early.
void expandRunLength(const std::uint8_t* in, std::size_t length, std::size_t pos, unsigned char* pixels,
                     std::size_t pixelCount, std::size_t bytesPerPixel) {
    std::size_t done = 0;
    while (done < pixelCount && pos < length) {
        const std::uint8_t packet = in[pos++];
        const std::size_t count = std::min<std::size_t>((packet & 0x7F) + 1, pixelCount - done);
        if (packet & 0x80) {
            if (length - pos < bytesPerPixel) return;
            for (std::size_t i = 0; i < count; ++i)
                std::memcpy(pixels + (done + i) * bytesPerPixel, in + pos, bytesPerPixel);
            pos += bytesPerPixel;
            done += count;
        } else {
            const std::size_t present = std::min(count, (length - pos) / bytesPerPixel);
            std::memcpy(pixels + done * bytesPerPixel, in + pos, present * bytesPerPixel);
            pos += present * bytesPerPixel;
            done += present;
            if (present < count) return;
        }
    }
}

// BGR(A) to RGB(A); 16-bit A1R5G5B5 to the RGB5A1 words textures take. With
// no alpha bits declared the 16-bit alpha bit is unused, so such pixels are opaque.
void toTextureOrder(unsigned char* pixels, std::size_t pixelCount, std::size_t bytesPerPixel, bool hasAlpha) {
    if (bytesPerPixel >= 3) {
        for (std::size_t i = 0; i < pixelCount; ++i)
            std::swap(pixels[i * bytesPerPixel], pixels[i * bytesPerPixel + 2]);
    } else if (bytesPerPixel == 2) {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::uint16_t argb = readLE16(pixels + i * 2);
            const std::uint16_t alpha = hasAlpha ? argb >> 15 : 1;
            const std::uint16_t rgba = static_cast<std::uint16_t>(((argb & 0x7FFF) << 1) | alpha);
            std::memcpy(pixels + i * 2, &rgba, 2);
        }
    }
}

bool reverseRows(unsigned char* pixels, std::size_t rowBytes, std::size_t rows) {
    auto* scratch = static_cast<unsigned char*>(std::malloc(rowBytes));
    if (!scratch) return false;
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::memcpy(scratch, pixels + top * rowBytes, rowBytes);
        std::memcpy(pixels + top * rowBytes, pixels + bottom * rowBytes, rowBytes);
        std::memcpy(pixels + bottom * rowBytes, scratch, rowBytes);
    }
    std::free(scratch);
    return true;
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
    if (tga->type == 10)
        expandRunLength(buffer, length, pixelOffset, pixels, pixelCount, bytesPerPixel);
    else
        std::memcpy(pixels, buffer + pixelOffset, pixelBytes);
    toTextureOrder(pixels, pixelCount, bytesPerPixel, (descriptor & 0x0F) != 0);

    // Bit 5 marks files that store the top row first; the rest start at the bottom.
    if (!(descriptor & 0x20)) {
        if (!reverseRows(pixels, std::size_t{tga->width} * bytesPerPixel, tga->height)) {
            tga->status = TGA_ERROR_MEMORY;
            return tga;
        }
        tga->flipped = true;
    }
    tga->status = TGA_OK;
    return tga;
}

}  // namespace engine::decoders
