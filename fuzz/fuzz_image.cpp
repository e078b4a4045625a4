// Image files from outside: every container and codec behind
// initWithImageData must refuse damaged bytes without reading past them.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/renderer/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    auto* image = new engine::Image();
    if (image->initWithImageData(data, static_cast<std::int64_t>(size))) {
        // The first and last byte of every buffer the image hands out must be
        // its own; touching every byte would make large images slow to fuzz.
        volatile unsigned sum = 0;
        auto touch = [&sum](const unsigned char* bytes, std::int64_t length) {
            if (length > 0) sum = sum + bytes[0] + bytes[length - 1];
        };
        touch(image->getData(), image->getDataLen());
        for (int level = 0; level < image->getNumberOfMipmaps(); ++level)
            touch(image->getMipmaps()[level].address, image->getMipmaps()[level].len);
    }
    image->release();
    return 0;
}
