/*
 * Checks base64Decode on padded, unpadded and noisy input, its error path for an incomplete final
 * group, and that it reads no further than the given length. A helper captures stdout and stderr
 * around each call because the error path reports on both.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Base64.h"

using namespace engine;

namespace {

struct Decoded {
    std::size_t length;
    bool hasBuffer;
    std::string bytes;
    std::string out;
    std::string err;
};

Decoded decode(const std::string& text) {
    std::unique_ptr<unsigned char[]> buffer;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::size_t n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), buffer);
    // Both streams are flushed before their captures end so that no buffered output is lost.
    std::fflush(stdout);
    std::fflush(stderr);
    Decoded d{n, buffer != nullptr, {}, {}, {}};
    d.err = testing::internal::GetCapturedStderr();
    d.out = testing::internal::GetCapturedStdout();
    if (buffer) d.bytes.assign(reinterpret_cast<const char*>(buffer.get()), n);
    return d;
}

}  // namespace

TEST(Base64, DecodesPaddedUnpaddedAndNoisyText) {
    struct Case {
        std::string in;
        std::string expected;
    };
    // "//++" traces to the 6-bit values 63, 63, 62, 62, whose 24 bits regroup into the bytes 0xff,
    // 0xff, 0xbe.
    const Case cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QUJ", ""},  // leftover symbols without padding are dropped silently
        {"QUJDRA", "ABC"},
        {"", ""},
        {"QU\nJD\r\n", "ABC"},  // line breaks are skipped
        {"Q U*J-D", "ABC"},     // so is anything outside the alphabet
        {"QUJD=QUJD", "ABC"},   // decoding stops at the first '='
        {"//++", "\xff\xff\xbe"},
        {std::string("QU\0JD", 5), "ABC"},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.in);
        EXPECT_EQ(d.length, c.expected.size()) << c.in;
        EXPECT_TRUE(d.hasBuffer) << c.in << ": allocated even when empty";
        EXPECT_EQ(d.bytes, c.expected) << c.in;
        EXPECT_EQ(d.out, "") << c.in;
        EXPECT_EQ(d.err, "") << c.in;
    }
}

TEST(Base64, SingleLeftoverSymbolBeforePaddingIsAnError) {
    // Each input ends with one symbol of a new group before '='. One symbol is only 6 bits, too
    // few for a byte, so no buffer is returned and both streams get a message.
    for (const char* text : {"Q=", "QUJDR=", "QUJDR==="}) {
        Decoded d = decode(text);
        EXPECT_EQ(d.length, 0u) << text;
        EXPECT_FALSE(d.hasBuffer) << text;
        EXPECT_EQ(d.err, "base64Decode: encoding incomplete: at least 2 bits missing") << text;
        EXPECT_EQ(d.out, "Base64Utils: error decoding") << text;
    }
}

TEST(Base64, ReadsNoFurtherThanTheGivenLength) {
    // The '=' and the symbols after the given length are never looked at.
    const unsigned char text[] = {'Q', 'U', 'J', 'D', 'Q', '=', '='};
    std::unique_ptr<unsigned char[]> buffer;
    // Five symbols are given: QUJD decodes to ABC, and the lone Q left over is dropped without an
    // error.
    EXPECT_EQ(base64Decode(text, 5, buffer), 3u);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), 3), "ABC");

    std::unique_ptr<unsigned char[]> full(new unsigned char[4]);
    EXPECT_EQ(base64Decode(text, 0, full), 0u);
    EXPECT_TRUE(full) << "a fresh, empty buffer replaces the old one";
}
