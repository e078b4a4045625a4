// Compressed resources: damaged zlib, gzip and CCZ data must fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char* out = nullptr;
    // A small ceiling keeps each run fast; the limit logic is the same.
    constexpr std::size_t kFuzzLimit = 1 << 20;
    const std::size_t inflated = engine::ZipUtils::inflateMemoryWithHint(data, size, &out, 1024, kFuzzLimit);
    if (inflated > 0 && out) out[inflated - 1] ^= 1;
    std::free(out);
    out = nullptr;
    if (engine::ZipUtils::isCCZBuffer(data, size)) {
        const int length = engine::ZipUtils::inflateCCZBuffer(data, size, &out);
        if (length > 0 && out) out[length - 1] ^= 1;
        std::free(out);
    }
    return 0;
}
