// One level of pixel data handed to a texture upload: its bytes and their
// count. Images keep up to 16 of them for containers that carry mipmaps.
#pragma once

#include <cstdint>

namespace engine {

struct MipmapInfo {
    const unsigned char* address = nullptr;
    std::int32_t len = 0;
};

}  // namespace engine
