// One level of an image container: its size in pixels and where its stored
// bytes lie in the container's data. Shared by the Image and its container readers.
#pragma once

#include <cstdint>

namespace engine::internal {

struct ImageLevel {
    int width;
    int height;
    std::int64_t offset;
    std::int64_t size;
};

}  // namespace engine::internal
