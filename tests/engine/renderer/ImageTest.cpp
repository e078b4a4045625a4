/*
 * Covers format detection by leading bytes, gzip and CCZ wrapped input, TGA decoding, raw pixel
 * input, reading from files and reinitialising one image. Files come from ImageFixtures or from
 * the local gzip, ccz and tga builders; ScopedImage wraps a heap Image as in the library-format
 * tests. The detection cases use headers too short to decode, so init fails while getFileType
 * still shows which format was recognised.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageFixtures.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using namespace imagefixtures;

namespace {

// An image the test owns; released at the end of the scope.
struct ScopedImage {
    Image* image = new Image();
    ~ScopedImage() { image->release(); }
    Image* operator->() const { return image; }
    bool init(const Bytes& file) { return image->initWithImageData(file.data(), std::int64_t(file.size())); }
    Bytes data() const { return Bytes(image->getData(), image->getData() + image->getDataLen()); }
};

Bytes gzip(const Bytes& data) {
    z_stream stream{};
    // windowBits 31 is 15 plus 16, which makes zlib write a gzip wrapper instead of a zlib one.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized from deflateBound plus slack so one Z_FINISH call completes, then
    // trimmed to total_out.
    Bytes out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes ccz(const Bytes& data) {
    uLongf length = compressBound(data.size());
    Bytes zlib(length);
    compress(zlib.data(), &length, data.data(), data.size());
    zlib.resize(length);
    // A 4-byte tag and eight fixed bytes are followed by the uncompressed length, most significant
    // byte first, then the zlib stream; for example 100 bytes of input give 00 00 00 64.
    Bytes header = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8)
        header.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    return header + zlib;
}

// The 18-byte header stores type at 2, width and height little-endian at 12 and 14, depth at 16,
// and at 17 the flag 0x20 together with 8 alpha bits for 32-bit pixels or 1 for 16-bit.
Bytes tga(std::uint8_t type, int width, int height, std::uint8_t depth, const Bytes& pixels) {
    Bytes h(18, 0);
    h[2] = type;
    h[12] = static_cast<std::uint8_t>(width);
    h[13] = static_cast<std::uint8_t>(width >> 8);
    h[14] = static_cast<std::uint8_t>(height);
    h[15] = static_cast<std::uint8_t>(height >> 8);
    h[16] = depth;
    h[17] = 0x20 | (depth == 32 ? 8 : depth == 16 ? 1 : 0);
    return h + pixels;
}

// Two RGBA pixels, opaque red and green with alpha 128, used as a 2 x 1 PNG row.
const Bytes kRedPNGRow = {255, 0, 0, 255, 0, 255, 0, 128};

}  // namespace

TEST(ImageTest, StartsEmpty) {
    ScopedImage image;
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getFileType(), Image::Format::UNKNOWN);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::None);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_FALSE(image->isCompressed());
    // The numeric value of RAW_DATA is pinned, so reordering Format breaks this test.
    EXPECT_EQ(static_cast<int>(Image::Format::RAW_DATA), 9);
}

TEST(ImageTest, RecognisesFormatsByTheirLeadingBytes) {
    struct Case {
        const char* what;
        Bytes file;
        Image::Format type;
    };
    const Case cases[] = {
        {"PNG signature", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, Image::Format::PNG},
        {"JPEG start of image", Bytes{0xFF, 0xD8, 0xFF, 0, 0}, Image::Format::JPG},
        {"little-endian TIFF", Bytes{'I', 'I', 42, 0, 8}, Image::Format::TIFF},
        {"big-endian TIFF", Bytes{'M', 'M', 0, 42, 0}, Image::Format::TIFF},
        {"WebP", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}, Image::Format::WEBP},
        {"PVR version 3", pvr3(kPVR3RGBA8888, 1, 1, 1, {}), Image::Format::PVR},
        {"PKM", pkm(4, 4, 4, 4, {}), Image::Format::ETC},
        {"DDS", Bytes{'D', 'D', 'S'}, Image::Format::S3TC},
        {"KTX", Bytes{0xAB, 'K', 'T', 'X'}, Image::Format::ATITC},
        {"a 4-byte buffer is tried as TGA and fails", Bytes{0x89, 'P', 'N', 'G'}, Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        // Every case fails to decode; only the recorded type matters. The last buffer is too short
        // for the PNG check, so it is tried as TGA, which fails and leaves UNKNOWN.
        EXPECT_FALSE(image.init(c.file)) << c.what;
        EXPECT_EQ(image->getFileType(), c.type) << c.what;
    }
    ScopedImage image;
    // A null pointer with a nonzero length and a valid pointer with length 0 are both refused.
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageData(kRedPNGRow.data(), 0));
}

TEST(ImageTest, WrappedFilesDecodeLikePlainOnes) {
    const Bytes png = encodePNG(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, kRedPNGRow);
    ScopedImage plain;
    ASSERT_TRUE(plain.init(png));
    // Each wrapper must give the same type, render format and bytes as the plain PNG.
    for (const Bytes& wrapped : {gzip(png), ccz(png)}) {
        ScopedImage image;
        ASSERT_TRUE(image.init(wrapped));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), plain->getRenderFormat());
        EXPECT_EQ(image.data(), plain.data());
    }
    Bytes damaged = gzip(png);
    // Half of a gzip stream must fail rather than decode partially.
    damaged.resize(damaged.size() / 2);
    ScopedImage image;
    EXPECT_FALSE(image.init(damaged));
}

TEST(ImageTest, TGAFormatsByTypeAndDepth) {
    struct Case {
        const char* what;
        Bytes file;
        bool ok;
        PixelFormat format;
    };
    // In the run-length case, packet 0x81 repeats the next pixel twice to fill 2 x 1. In the
    // 16-bit pixel the top bit 0x80 is the alpha bit. The last case declares 65535 x 65535 but
    // supplies one packet, so it must be refused.
    const Case cases[] = {
        {"32-bit", tga(2, 1, 1, 32, {1, 2, 3, 4}), true, PixelFormat::RGBA8888},
        {"24-bit run-length", tga(10, 2, 1, 24, {0x81, 1, 2, 3}), true, PixelFormat::RGB888},
        {"16-bit", tga(2, 1, 1, 16, {0, 0x80}), true, PixelFormat::RGB5A1},
        {"grey", tga(3, 1, 1, 8, {7}), true, PixelFormat::I8},
        {"8-bit true colour", tga(2, 1, 1, 8, {7}), false, PixelFormat::None},
        {"colour-mapped", tga(1, 1, 1, 8, {7}), false, PixelFormat::None},
        {"65535 x 65535 from a few bytes", tga(10, 65535, 65535, 32, {0xFF, 1, 2, 3, 4}), false,
         PixelFormat::None},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        ASSERT_EQ(image.init(c.file), c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.what;
        EXPECT_EQ(image->getFileType(), Image::Format::TGA) << c.what;
        EXPECT_FALSE(image->hasPremultipliedAlpha()) << c.what;
        // The data length must equal width times height times bits per pixel over 8, computed in
        // 64 bits; for example 2 x 1 RGB888 gives 2 * 1 * 24 / 8 = 6.
        EXPECT_EQ(image->getDataLen(), std::int64_t(image->getWidth()) * image->getHeight() *
                                           pixelFormatInfoMap().at(c.format).bitsPerPixel / 8)
            << c.what;
    }
    ScopedImage rgba;
    ASSERT_TRUE(rgba.init(tga(2, 1, 1, 32, {1, 2, 3, 4})));
    // The file stores blue, green, red, alpha, so {1, 2, 3, 4} comes back as {3, 2, 1, 4}.
    EXPECT_EQ(rgba.data(), (Bytes{3, 2, 1, 4})) << "BGRA in the file";
}

TEST(ImageTest, RawData) {
    const Bytes white(2 * 2 * 4, 255);
    ScopedImage image;
    // 16 bytes of 2 x 2 pixels with 8 bits per component and alpha give RGBA8888.
    ASSERT_TRUE(image->initWithRawData(white.data(), 16, 2, 2, 8, true));
    EXPECT_EQ(image.data(), white);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image->getFileType(), Image::Format::RAW_DATA);
    EXPECT_TRUE(image->hasPremultipliedAlpha());

    ScopedImage refused;
    // 15 bytes are one short of 2 x 2 x 4 = 16.
    EXPECT_FALSE(refused->initWithRawData(white.data(), 15, 2, 2, 8)) << "fewer bytes than 2 x 2 pixels";
    EXPECT_FALSE(refused->initWithRawData(white.data(), 16, 0, 2, 8));
    EXPECT_FALSE(refused->initWithRawData(white.data(), 16, -4, -1, 8));
}

TEST(ImageTest, ReadsFiles) {
    testsupport::TempDirectory directory;
    const Bytes png = encodePNG(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, kRedPNGRow);
    // write returns the path of the file it created, which getFilePath must then report unchanged.
    const std::string path = directory.write("red.png", std::string(png.begin(), png.end()));
    ScopedImage image;
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFilePath(), path);
    EXPECT_EQ(image->getWidth(), 2);

    ScopedImage threadSafe;
    // The thread-safe reader must produce the same bytes as initWithImageFile.
    ASSERT_TRUE(threadSafe->initWithImageFileThreadSafe(path));
    EXPECT_EQ(threadSafe.data(), image.data());

    ScopedImage missing;
    EXPECT_FALSE(missing->initWithImageFile(directory / "missing.png"));
    directory.write("empty.png", "");
    // An existing but empty file is refused like a missing one.
    EXPECT_FALSE(missing->initWithImageFile(directory / "empty.png"));
}

TEST(ImageTest, ASecondInitStartsOver) {
    // A DDS chain's levels must not outlive its buffer when the image is reused.
    const Bytes chain = dds(2, 2, 2, "DXT1", flatColourBlock(0xF800) + flatColourBlock(0x001F));
    ScopedImage image;
    ASSERT_TRUE(image.init(chain));
    // A 2 x 2 level and a 1 x 1 level, one 8-byte DXT1 block each.
    EXPECT_EQ(image->getNumberOfMipmaps(), 2);
    ASSERT_TRUE(image.init(encodePNG(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, kRedPNGRow)));
    // Loading a PNG into the same image resets the mipmap count to 0.
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    // A failed init clears the data and render format left by the previous successful one.
    EXPECT_FALSE(image.init(Bytes{1, 2, 3, 4}));
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::None);
}
