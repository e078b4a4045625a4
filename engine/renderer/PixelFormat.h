// The pixel-format codes that images, textures and the upload table share.
// The codes are stable numbers: layouts and the loading screens name them.
#pragma once

#include <cstdint>
#include <map>

#include "engine/platform/GL.h"

namespace engine {

enum class PixelFormat : int32_t {
    None = -1,
    // Keep the image's own format.
    Automatic = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC = 14,
    S3TC_DXT1 = 15,
    S3TC_DXT3 = 16,
    S3TC_DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
};

// How one format reaches GL. Compressed rows have no GL format or type.
struct PixelFormatInfo {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    int bitsPerPixel = 0;
    bool compressed = false;
};

// The formats a texture can be made in: exactly the codes 1 to 13. The
// block formats 14 to 20 have no row because this GPU samples none of them;
// images in those formats are decoded in software first.
const std::map<PixelFormat, PixelFormatInfo>& pixelFormatInfoMap();

}  // namespace engine
