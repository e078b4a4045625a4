/*
 * Checks loadTGAFromBuffer on TGA files built in memory: an 18-byte header with little-endian
 * width and height, an optional image id, then raw or run-length pixels. Every non-null buffer
 * yields a result whose status reports the outcome, and on TGA_OK its imageData holds the
 * converted pixels. The tests cover error statuses, row order and the BGR-to-RGB swap, the 16-bit
 * conversion, and clipping of run-length packets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/renderer/decoders/TGALoader.h"

using namespace engine::decoders;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Sets only the id length (byte 0), image type (2), size (12 to 15), depth (16) and descriptor
// (17); the colour-map fields stay zero.
Bytes header(std::uint8_t type, int width, int height, std::uint8_t depth, std::uint8_t descriptor,
             std::uint8_t idLength = 0) {
    Bytes h(18, 0);
    h[0] = idLength;
    h[2] = type;
    h[12] = static_cast<std::uint8_t>(width);
    h[13] = static_cast<std::uint8_t>(width >> 8);
    h[14] = static_cast<std::uint8_t>(height);
    h[15] = static_cast<std::uint8_t>(height >> 8);
    h[16] = depth;
    h[17] = descriptor;
    return h;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the first `bytes` bytes of imageData; the caller supplies the count from the image's size
// and depth.
Bytes pixels(const TGAData& tga, std::size_t bytes) {
    return Bytes(tga.imageData, tga.imageData + bytes);
}

// Descriptor bit 5 marks rows stored top first; without it the loader reverses the rows and sets
// flipped.
constexpr std::uint8_t kTopFirst = 0x20;

}  // namespace

TEST(TGALoaderTest, StatusOfUnreadableFiles) {
    struct Case {
        const char* what;
        Bytes file;
        std::int32_t status;
    };
    // Each file is just short of valid. For example, a 2 x 2 image at 24 bits needs 12 pixel bytes
    // but only 11 follow.
    const Case cases[] = {
        {"a header cut short", Bytes(17, 0), TGA_ERROR_MEMORY},
        {"colour-mapped images", header(1, 1, 1, 8, 0) + Bytes{0}, TGA_ERROR_INDEXED_COLOR},
        {"run-length grey", header(11, 1, 1, 8, 0) + Bytes{0, 0}, TGA_ERROR_COMPRESSED_FILE},
        {"a depth that is not whole bytes", header(2, 1, 1, 15, 0) + Bytes{0, 0}, TGA_ERROR_COMPRESSED_FILE},
        {"raw pixels cut short", header(2, 2, 2, 24, 0) + Bytes(11, 0), TGA_ERROR_READING_FILE},
        {"an image id longer than the file", header(2, 1, 1, 24, 0, 200) + Bytes(3, 0),
         TGA_ERROR_READING_FILE},
        {"no pixels at all", header(2, 0, 5, 24, 0), TGA_ERROR_READING_FILE},
    };
    for (const Case& c : cases) {
        // Even unreadable input returns a result carrying a status; only a null buffer gives
        // nullptr, as checked after the loop.
        const auto tga = loadTGAFromBuffer(c.file.data(), c.file.size());
        ASSERT_NE(tga, nullptr) << c.what;
        EXPECT_EQ(tga->status, c.status) << c.what;
    }
    EXPECT_EQ(loadTGAFromBuffer(nullptr, 10), nullptr);
}

TEST(TGALoaderTest, RowsComeTopFirstInRGBOrder) {
    // Two rows of one BGR pixel each: blue first in the file, red second.
    const Bytes rows = {255, 0, 0, 0, 0, 255};
    // Descriptor 0 means bottom first, so the file's second pixel (stored B, G, R = 0, 0, 255,
    // which is red) becomes the top row.
    const Bytes bottomFirst = header(2, 1, 2, 24, 0) + rows;
    auto tga = loadTGAFromBuffer(bottomFirst.data(), bottomFirst.size());
    ASSERT_EQ(tga->status, TGA_OK);
    EXPECT_TRUE(tga->flipped);
    EXPECT_EQ(pixels(*tga, 6), (Bytes{255, 0, 0, 0, 0, 255})) << "the file's last row is the top";

    const Bytes topFirst = header(2, 1, 2, 24, kTopFirst) + rows;
    tga = loadTGAFromBuffer(topFirst.data(), topFirst.size());
    ASSERT_EQ(tga->status, TGA_OK);
    EXPECT_FALSE(tga->flipped);
    EXPECT_EQ(pixels(*tga, 6), (Bytes{0, 0, 255, 255, 0, 0}));

    // The image id between header and pixels is skipped.
    const Bytes withId = header(3, 2, 1, 8, kTopFirst, 3) + Bytes{'a', 'b', 'c', 7, 9};
    // Type 3 is uncompressed grey at one byte per pixel; the loader skips the 3-byte id "abc", so
    // the pixels read 7 and 9.
    tga = loadTGAFromBuffer(withId.data(), withId.size());
    ASSERT_EQ(tga->status, TGA_OK);
    EXPECT_EQ(pixels(*tga, 2), (Bytes{7, 9}));
}

TEST(TGALoaderTest, SixteenBitPixelsBecomeRGB5A1) {
    // A1R5G5B5 0x8000 | red 31: with alpha bits declared the alpha bit is kept.
    const Bytes file = header(2, 2, 1, 16, kTopFirst | 1) + Bytes{0x00, 0xFC, 0x1F, 0x00};
    // Descriptor low bits 1 declare one alpha bit. The word 0xFC00 (alpha set, red 31) becomes
    // 0xF801, with red moved to the top 5 bits and alpha to bit 0. The word 0x001F (blue 31, alpha
    // clear) becomes 0x003E.
    auto tga = loadTGAFromBuffer(file.data(), file.size());
    ASSERT_EQ(tga->status, TGA_OK);
    std::uint16_t words[2];
    std::memcpy(words, tga->imageData, 4);
    EXPECT_EQ(words[0], 0xF801) << "red, opaque";
    EXPECT_EQ(words[1], 0x003E) << "blue, transparent";

    // Without alpha bits the alpha bit means nothing: opaque.
    const Bytes noAlpha = header(2, 1, 1, 16, kTopFirst) + Bytes{0x1F, 0x00};
    // With zero alpha bits declared, the alpha bit is forced on, so blue 31 gives 0x003E | 1.
    tga = loadTGAFromBuffer(noAlpha.data(), noAlpha.size());
    std::memcpy(words, tga->imageData, 2);
    EXPECT_EQ(words[0], 0x003F);
}

TEST(TGALoaderTest, RunLengthPackets) {
    struct Case {
        const char* what;
        Bytes packets;
        Bytes expected;
    };
    // 2 x 2 grey, top first.
    const Case cases[] = {
        {"a run and a raw packet", {0x82, 5, 0x00, 9}, {5, 5, 5, 9}},
        {"a run longer than the image is clipped", {0xFF, 4}, {4, 4, 4, 4}},
        {"a raw packet longer than the image is clipped", {0x7F, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"a stream that ends early leaves zeros", {0x81, 6, 0x05, 7}, {6, 6, 7, 0}},
        {"a run without its pixel", {0x80, 3, 0x83}, {3, 0, 0, 0}},
    };
    // Type 10 here carries 8-bit pixels. A packet byte with the high bit set repeats one pixel
    // (low 7 bits + 1) times; a clear high bit is followed by that many raw pixels. So 0x82 gives
    // three 5s and 0x00 gives one raw 9.
    for (const Case& c : cases) {
        const Bytes file = header(10, 2, 2, 8, kTopFirst) + c.packets;
        const auto tga = loadTGAFromBuffer(file.data(), file.size());
        ASSERT_EQ(tga->status, TGA_OK) << c.what;
        // 0xFF asks for 128 copies, yet only the 4 pixels of the image are kept.
        EXPECT_EQ(pixels(*tga, 4), c.expected) << c.what;
    }
}
