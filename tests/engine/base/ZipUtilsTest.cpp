/*
 * Tests ZipUtils in three areas: recognising gzip and CCZ headers, inflating zlib and gzip streams
 * from memory, and unpacking CCZ containers. The helpers build every input on the spot. sampleData
 * makes reproducible bytes, deflateWith compresses them with zlib directly, and ccz wraps a
 * payload in a 16-byte CCZ header. Output buffers come back from ZipUtils allocated with malloc.
 * Inflated frees them when a test ends, and the CCZ tests free them with std::free.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/ZipUtils.h"

using namespace engine;
using Bytes = std::vector<unsigned char>;

namespace {

// Varied but compressible content, so streams are more than one stored block.
Bytes sampleData(std::size_t size) {
    // A fixed-seed linear congruential generator makes the data the same on every run. The top
    // byte of each step, taken modulo 16, picks one of sixteen letters from 'a'.
    Bytes data(size);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        data[i] = static_cast<unsigned char>((seed >> 24) % 16 + 'a');
    }
    return data;
}

// windowBits 15 gives a zlib stream, 31 a gzip stream.
Bytes deflateWith(const Bytes& data, int windowBits) {
    // The output buffer is deflateBound plus slack, so one Z_FINISH call must reach Z_STREAM_END.
    // The buffer is then cut down to the bytes actually written.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Layout of the 16-byte header: bytes 0–3 are 'C', 'C', 'Z' and the kind byte. Bytes 4–5 hold the
// type and 6–7 the version, both big-endian. Bytes 8–11 are zero, and bytes 12–15 hold the
// declared length big-endian. For example, a declared length of 5000 is written as 00 00 13 88.
Bytes ccz(char kind, std::uint16_t type, std::uint16_t version, std::uint32_t declared,
          const Bytes& payload) {
    Bytes out = {'C', 'C', 'Z', static_cast<unsigned char>(kind)};
    out.push_back(static_cast<unsigned char>(type >> 8));
    out.push_back(static_cast<unsigned char>(type));
    out.push_back(static_cast<unsigned char>(version >> 8));
    out.push_back(static_cast<unsigned char>(version));
    out.insert(out.end(), 4, 0);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(declared >> shift));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Owns the malloc'd buffer that inflateMemory hands out and frees it on scope exit. A null pointer
// left by a failed call is freed harmlessly.
struct Inflated {
    std::size_t length;
    unsigned char* bytes;
    ~Inflated() { std::free(bytes); }
};

}  // namespace

// Two bytes are enough for the gzip check, but a CCZ header needs all 16. The kinds '!' and 'p'
// are accepted and '?' is not.
TEST(ZipUtils, RecognisesGzipAndCCZHeaders) {
    const unsigned char gz[] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
    Bytes header = ccz('!', 0, 2, 4, {});
    EXPECT_TRUE(ZipUtils::isCCZBuffer(header.data(), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(header.data(), 15)) << "a 15-byte buffer cannot hold the header";
    header[3] = 'p';
    EXPECT_TRUE(ZipUtils::isCCZBuffer(header.data(), 16));
    header[3] = '?';
    EXPECT_FALSE(ZipUtils::isCCZBuffer(header.data(), 16));
}

TEST(ZipUtils, GzipAndZlibOfTheSameDataAgreeAndLargeOutputKeepsItsLength) {
    // Over the 256 KB first buffer, so the output has to grow several times.
    const Bytes data = sampleData(1000 * 1000 + 7);
    // The same data is packed with a zlib wrapper (15) and a gzip wrapper (31). Both must inflate
    // to exactly the original 1,000,007 bytes.
    for (int windowBits : {15, 31}) {
        SCOPED_TRACE(windowBits == 15 ? "zlib" : "gzip");
        Bytes packed = deflateWith(data, windowBits);
        Inflated out{0, nullptr};
        out.length = ZipUtils::inflateMemory(packed.data(), packed.size(), &out.bytes);
        ASSERT_EQ(out.length, data.size());
        ASSERT_NE(out.bytes, nullptr);
        EXPECT_EQ(std::memcmp(out.bytes, data.data(), data.size()), 0);
    }
}

// Four cases: a stream cut in half, a stream with a broken zlib header byte, an output cap below
// the real size, and a cap equal to it. A failure must give both length 0 and a null buffer.
TEST(ZipUtils, DamagedOrOversizedStreamsGiveNothing) {
    const Bytes data = sampleData(300 * 1000);
    const Bytes packed = deflateWith(data, 15);
    Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    Bytes corrupted = packed;
    corrupted[0] = 0x00;

    Inflated out{0, nullptr};
    out.length = ZipUtils::inflateMemory(truncated.data(), truncated.size(), &out.bytes);
    EXPECT_EQ(out.length, 0u) << "a stream that ends early is a failure, not a partial result";
    EXPECT_EQ(out.bytes, nullptr);

    out.length = ZipUtils::inflateMemory(corrupted.data(), corrupted.size(), &out.bytes);
    EXPECT_EQ(out.length, 0u);
    EXPECT_EQ(out.bytes, nullptr);

    // The fourth argument is the starting size hint and the fifth the cap. A 300,000-byte result
    // against a 64 KB cap is refused.
    out.length = ZipUtils::inflateMemoryWithHint(packed.data(), packed.size(), &out.bytes, 1024, 64 * 1024);
    EXPECT_EQ(out.length, 0u) << "output past the limit is refused";
    EXPECT_EQ(out.bytes, nullptr);

    out.length = ZipUtils::inflateMemoryWithHint(packed.data(), packed.size(), &out.bytes, 16, data.size());
    EXPECT_EQ(out.length, data.size()) << "output exactly at the limit is accepted";
}

TEST(ZipUtils, CCZContainers) {
    const Bytes data = sampleData(5000);
    const Bytes payload = deflateWith(data, 15);
    const auto declared = static_cast<std::uint32_t>(data.size());
    Bytes shortHeader = ccz('!', 0, 0, declared, {});
    shortHeader.pop_back();

    struct Case {
        const char* label;
        Bytes container;
        int expected;
    };
    // Only the "plain version 2" row may succeed, returning the declared length. Each other row
    // breaks one rule: an unsupported version or type, a payload that is not zlib or is cut short,
    // a declared length below or above what is allowed, the 'p' kind with no key, or a header one
    // byte short.
    const Case cases[] = {
        {"plain version 2", ccz('!', 0, 2, declared, payload), static_cast<int>(declared)},
        {"version 3", ccz('!', 0, 3, declared, payload), -1},
        {"compression type 1", ccz('!', 1, 0, declared, payload), -1},
        {"payload not zlib", ccz('!', 0, 0, declared, Bytes(64, 0xAB)), -1},
        {"payload cut short", ccz('!', 0, 0, declared, Bytes(payload.begin(), payload.end() - 10)), -1},
        {"declared length too small", ccz('!', 0, 0, declared - 1, payload), -1},
        {"declared length over the limit", ccz('!', 0, 0, ZipUtils::kMaxInflatedSize + 1, payload), -1},
        {"scrambled without a key", ccz('p', 0, 0, declared, payload), -1},
        {"header only fifteen bytes", shortHeader, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // out starts as a non-null sentinel, so the check below proves that a failure writes
        // nullptr instead of leaving the pointer as it was.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int result = ZipUtils::inflateCCZBuffer(c.container.data(), c.container.size(), &out);
        EXPECT_EQ(result, c.expected);
        if (result < 0) {
            EXPECT_EQ(out, nullptr);
        } else {
            EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
        }
        std::free(out);
    }
}

// The header declares 1200 bytes but the payload inflates to 1000. The result still reports 1200,
// and the last 200 bytes are zero.
TEST(ZipUtils, CCZShortPayloadGetsAZeroTail) {
    const Bytes data = sampleData(1000);
    Bytes container = ccz('!', 0, 1, 1200, deflateWith(data, 15));
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::inflateCCZBuffer(container.data(), container.size(), &out), 1200);
    EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
    EXPECT_EQ(Bytes(out + 1000, out + 1200), Bytes(200, 0));
    std::free(out);
}
