// Reads TGA images from memory: true colour and grey, raw or run-length
// encoded. Colour-mapped images are refused. The result's rows always start
// at the top, whichever way the file stores them, like every other decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine::decoders {

enum TGAStatus : std::int32_t {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

struct TGAData {
    TGAData() = default;
    TGAData(const TGAData&) = delete;
    TGAData& operator=(const TGAData&) = delete;
    ~TGAData();

    std::int32_t status = TGA_OK;
    std::uint8_t type = 0;
    std::uint8_t pixelDepth = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // width x height pixels from malloc: RGB(A) byte order, 16-bit pixels as
    // native RGB5A1 words. Whoever takes it sets this to null.
    unsigned char* imageData = nullptr;
    // The file stored its bottom row first, so the rows were reversed.
    bool flipped = false;
};

// Null only for null input; otherwise a record whose status says how it went.
// A run-length stream that ends early leaves the rest of the pixels zero.
std::unique_ptr<TGAData> loadTGAFromBuffer(const std::uint8_t* buffer, std::size_t length);

}  // namespace engine::decoders
