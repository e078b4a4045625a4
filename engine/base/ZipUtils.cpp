#include "engine/base/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine::ZipUtils {

namespace {

constexpr std::size_t kCCZHeaderSize = 16;

std::uint16_t readBE16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t readBE32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Inflates into a buffer that starts at `hint` bytes and doubles up to
// maxSize. Returns Z_OK with the buffer and its length, or a zlib error with
// the buffer already released.
int inflateGrowing(const unsigned char* in, std::size_t inLength, unsigned char** out, std::size_t* outLength,
                   std::size_t hint, std::size_t maxSize) {
    *out = nullptr;
    *outLength = 0;
    if (in == nullptr || inLength == 0 || inLength > UINT_MAX || maxSize == 0) return Z_DATA_ERROR;
    std::size_t size = std::clamp<std::size_t>(hint, 1, std::min<std::size_t>(maxSize, UINT_MAX));
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    if (buffer == nullptr) return Z_MEM_ERROR;

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(size);
    // 15 + 32: a zlib or a gzip header, detected by zlib itself.
    int err = inflateInit2(&stream, 15 + 32);
    if (err != Z_OK) {
        std::free(buffer);
        return err;
    }

    for (;;) {
        if (stream.avail_out == 0 && size < maxSize) {
            std::size_t grown = std::min({size * 2, maxSize, std::size_t{UINT_MAX}});
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (bigger == nullptr) {
                err = Z_MEM_ERROR;
                break;
            }
            buffer = bigger;
            stream.next_out = buffer + size;
            stream.avail_out = static_cast<uInt>(grown - size);
            size = grown;
        }
        err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) break;
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        // Z_BUF_ERROR: no progress possible, either for want of input (the
        // stream ends early) or of output space at the size limit.
        if (err != Z_OK) break;
        // Output space left over means all input is used and the stream has
        // not ended: it was cut short, and growing would not finish it.
        if (stream.avail_out != 0) {
            err = Z_DATA_ERROR;
            break;
        }
    }

    if (err != Z_STREAM_END) {
        inflateEnd(&stream);
        std::free(buffer);
        return err;
    }
    *outLength = size - stream.avail_out;
    *out = buffer;
    return inflateEnd(&stream) == Z_OK ? Z_OK : Z_STREAM_ERROR;
}

}  // namespace

bool isGZipBuffer(const unsigned char* buffer, std::size_t length) {
    return buffer != nullptr && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool isCCZBuffer(const unsigned char* buffer, std::size_t length) {
    return buffer != nullptr && length >= kCCZHeaderSize && std::memcmp(buffer, "CCZ", 3) == 0 &&
           (buffer[3] == '!' || buffer[3] == 'p');
}

std::size_t inflateMemory(const unsigned char* in, std::size_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

std::size_t inflateMemoryWithHint(const unsigned char* in, std::size_t inLength, unsigned char** out,
                                  std::size_t outLengthHint, std::size_t maxSize) {
    std::size_t length = 0;
    int err = inflateGrowing(in, inLength, out, &length, outLengthHint, std::min(maxSize, kMaxInflatedSize));
    if (err != Z_OK) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return length;
}

int inflateCCZBuffer(const unsigned char* buffer, std::size_t length, unsigned char** out) {
    *out = nullptr;
    if (!isCCZBuffer(buffer, length)) return -1;
    std::uint16_t compressionType = readBE16(buffer + 4);
    std::uint16_t version = readBE16(buffer + 6);
    if (buffer[3] == 'p') {
        // The scrambled variant needs a key that only the resources' owner has.
        log("ZipUtils: scrambled CCZ data is not supported here (no key)");
        return -1;
    }
    if (compressionType != 0 || version > 2) return -1;

    std::uint32_t declared = readBE32(buffer + 12);
    if (declared == 0 || declared > kMaxInflatedSize) return -1;
    // calloc: a payload that inflates short leaves a zero tail, never stale heap bytes.
    auto* result = static_cast<unsigned char*>(std::calloc(declared, 1));
    if (result == nullptr) return -1;
    uLongf produced = declared;
    int err =
        uncompress(result, &produced, buffer + kCCZHeaderSize, static_cast<uLong>(length - kCCZHeaderSize));
    if (err != Z_OK) {
        std::free(result);
        return -1;
    }
    *out = result;
    return static_cast<int>(declared);
}

}  // namespace engine::ZipUtils
