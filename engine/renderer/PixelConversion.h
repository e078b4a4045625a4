// Conversion of uncompressed pixels between the texture formats, done once
// when a texture is uploaded in a format other than its source's (an RGBA
// image uploaded as RGBA4444 to halve its memory). Sources in I8, AI88,
// RGB888 and RGBA8888 convert to every uncompressed format of the upload
// table except BGRA8888; sources without alpha do not convert to A8.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/renderer/PixelFormat.h"

namespace engine {

// Pixels in one format; `data` points either at the caller's bytes or into
// the storage the conversion filled.
struct PixelData {
    const unsigned char* data = nullptr;
    std::size_t length = 0;
    PixelFormat format = PixelFormat::None;
};

// The `length` bytes of `from` pixels in format `to`, written to `storage`.
// When there is nothing to convert (the same format, `to` automatic, or a
// pair without a conversion) the input comes back as it is, in its own
// format. Trailing bytes that make no whole pixel are dropped.
PixelData convertDataToFormat(const unsigned char* data, std::size_t length, PixelFormat from, PixelFormat to,
                              std::vector<unsigned char>& storage);

}  // namespace engine
