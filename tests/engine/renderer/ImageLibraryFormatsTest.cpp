/*
 * Checks that Image decodes PNG, JPEG, TIFF and WebP files made in memory with each format's own
 * library, comparing render format, pixel bytes and the premultiplied flag, and that truncated
 * files are refused. ScopedImage owns a heap Image, passes a byte buffer to initWithImageData and
 * copies the decoded bytes out for comparison. JPEG is lossy, so its cases compare every byte
 * within a tolerance against a flat buffer built by repeat. TIFF is written to a temporary file
 * through libtiff and read back as bytes before decoding.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageFixtures.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using namespace imagefixtures;

namespace {

// The destructor calls release instead of delete; data() copies getDataLen bytes starting at
// getData, so the result can be compared after further calls on the image.
struct ScopedImage {
    Image* image = new Image();
    ~ScopedImage() { image->release(); }
    Image* operator->() const { return image; }
    bool init(const Bytes& file) { return image->initWithImageData(file.data(), std::int64_t(file.size())); }
    Bytes data() const { return Bytes(image->getData(), image->getData() + image->getDataLen()); }
};

// A flat-colour JPEG at quality 100 in the given colour space.
Bytes encodeJPEG(int width, int height, J_COLOR_SPACE space, int components, const Bytes& pixel) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard libjpeg error manager is installed with no jump buffer, so an encoding error
    // ends the process instead of returning.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates the output buffer and sets length when compression finishes, which is why
    // the bytes are copied out and the buffer is freed with std::free at the end.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // Quality 100, with baseline tables forced, keeps a flat colour within the tolerance of 3 used
    // by the checks.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row of width copies of pixel is built once and written for every scanline, so the whole
    // image is one colour.
    Bytes row;
    for (int x = 0; x < width; ++x)
        row = row + pixel;
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

// Sizes are compared first; the ASSERTs return only from this helper, stopping at the first byte
// that differs by more than tolerance.
void expectNear(const Bytes& actual, const Bytes& expected, int tolerance, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << what << ", byte " << i;
}

// For example unit {90} repeated 64 times gives the 64 bytes expected from an 8 x 8 grey image.
Bytes repeat(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + unit;
    return out;
}

}  // namespace

TEST(ImageLibraryFormatsTest, PNGPremultipliesRGBA) {
    ScopedImage image;
    ASSERT_TRUE(image.init(encodePNG(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 128, 0, 128})));
    // Premultiplied by alpha 128: 255 becomes 128, 128 becomes 64 and 0 stays 0, while alpha stays
    // 128.
    EXPECT_EQ(image.data(), (Bytes{128, 64, 0, 128}));
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
}

TEST(ImageLibraryFormatsTest, PNGColourTypes) {
    struct Case {
        const char* what;
        Bytes file;
        PixelFormat format;
        Bytes pixels;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    // For 1-bit grey, 0x40 holds the bits 0 then 1, giving 0 and 255. For the palette, index 1 is
    // blue and index 0 is red. With transparency {255, 0}, index 1 has alpha 0 and premultiplies
    // to all zeros, while index 0 stays opaque red.
    const Case cases[] = {
        {"grey", encodePNG(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}), PixelFormat::I8, {10, 200}},
        {"1-bit grey widens to 8 bits",
         encodePNG(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}),
         PixelFormat::I8,
         {0, 255}},
        {"grey with alpha is not premultiplied",
         encodePNG(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 100}),
         PixelFormat::AI88,
         {200, 100}},
        {"RGB", encodePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), PixelFormat::RGB888, {1, 2, 3}},
        {"16-bit RGB keeps the high bytes",
         encodePNG(1, 1, PNG_COLOR_TYPE_RGB, 16, {1, 9, 2, 9, 3, 9}),
         PixelFormat::RGB888,
         {1, 2, 3}},
        {"palette",
         encodePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, palette),
         PixelFormat::RGB888,
         {0, 0, 255, 255, 0, 0}},
        {"palette with transparency gains alpha",
         encodePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, palette, {255, 0}),
         PixelFormat::RGBA8888,
         {0, 0, 0, 0, 255, 0, 0, 255}},
        {"interlaced",
         encodePNG(3, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, true),
         PixelFormat::I8,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        ASSERT_TRUE(image.init(c.file)) << c.what;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.what;
        EXPECT_EQ(image.data(), c.pixels) << c.what;
        // Only RGBA8888 output is expected to be premultiplied; grey with alpha stays straight as
        // AI88.
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.format == PixelFormat::RGBA8888) << c.what;
    }
}

TEST(ImageLibraryFormatsTest, DamagedPNGIsRefused) {
    const Bytes png = encodePNG(16, 16, PNG_COLOR_TYPE_RGB, 8, Bytes(16 * 16 * 3, 7));
    // The cut points run from a file missing its last 13 bytes down to the 8-byte signature plus
    // one byte, and each must be refused.
    for (std::size_t cut : {png.size() - 13, png.size() / 2, std::size_t{40}, std::size_t{9}}) {
        ScopedImage image;
        EXPECT_FALSE(image.init(Bytes(png.begin(), png.begin() + cut))) << "cut at " << cut;
    }
    ScopedImage wide;
    // The PNG itself is valid; only its 16385-pixel width must lead to refusal.
    EXPECT_FALSE(wide.init(encodePNG(16385, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(16385, 0))))
        << "wider than any texture";
}

TEST(ImageLibraryFormatsTest, JPEGColourSpaces) {
    struct Case {
        const char* what;
        J_COLOR_SPACE space;
        int components;
        Bytes pixel;
        PixelFormat format;
        Bytes expected;
    };
    const Case cases[] = {
        {"grey", JCS_GRAYSCALE, 1, {90}, PixelFormat::I8, {90}},
        {"RGB", JCS_RGB, 3, {200, 100, 50}, PixelFormat::RGB888, {200, 100, 50}},
        // libjpeg marks CMYK files as Adobe's, whose channels are stored inverted.
        {"CMYK is converted in code", JCS_CMYK, 4, {255, 0, 0, 255}, PixelFormat::RGB888, {255, 0, 0}},
        {"CMYK with black ink", JCS_CMYK, 4, {255, 255, 255, 128}, PixelFormat::RGB888, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        ScopedImage image;
        ASSERT_TRUE(image.init(encodeJPEG(8, 8, c.space, c.components, c.pixel))) << c.what;
        EXPECT_EQ(image->getFileType(), Image::Format::JPG);
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.what;
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        // All 64 pixels of the 8 x 8 image must match the expected colour within 3 levels per
        // byte.
        expectNear(image.data(), repeat(c.expected, 64), 3, c.what);
    }
    const Bytes jpeg = encodeJPEG(8, 8, JCS_RGB, 3, {1, 2, 3});
    ScopedImage cut;
    // A JPEG cut after 20 bytes must fail rather than produce an image.
    EXPECT_FALSE(cut.init(Bytes(jpeg.begin(), jpeg.begin() + 20)));
}

TEST(ImageLibraryFormatsTest, TIFFAsPremultipliedRGBA) {
    testsupport::TempDirectory directory;
    const std::string path = directory / "square.tif";
    // TIFFOpen works on a path, so the file is written into a temporary directory and its bytes
    // are read back for initWithImageData.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Both rows go into one strip, written as scanlines 0 and 1 in order.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TIFFWriteScanline(tiff, rows.data(), 0, 0);
    TIFFWriteScanline(tiff, rows.data() + 6, 1, 0);
    TIFFClose(tiff);
    const std::string text = testsupport::TempDirectory::read(path);
    const Bytes file(text.begin(), text.end());

    ScopedImage image;
    ASSERT_TRUE(image.init(file));
    EXPECT_EQ(image->getFileType(), Image::Format::TIFF);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    // The RGB samples gain alpha 255, so premultiplying leaves the colours as written, in file row
    // order.
    EXPECT_EQ(image.data(), (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}))
        << "top row first";

    ScopedImage cut;
    // A 20-byte prefix must make init return false.
    EXPECT_FALSE(cut.init(Bytes(file.begin(), file.begin() + 20))) << "a failed RGBA read is false";
}

TEST(ImageLibraryFormatsTest, WebPAsStraightRGBA) {
    const Bytes pixels = {255, 0, 0, 128, 0, 255, 0, 255};
    std::uint8_t* encoded = nullptr;
    // Lossless encoding lets the decoded bytes be compared exactly; the stride of 8 is 2 pixels
    // times 4 bytes, and libwebp owns the result until WebPFree.
    const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), 2, 1, 8, &encoded);
    ASSERT_GT(size, 0u);
    const Bytes file(encoded, encoded + size);
    WebPFree(encoded);

    ScopedImage image;
    ASSERT_TRUE(image.init(file));
    EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
    // Straight alpha: the red pixel with alpha 128 keeps its 255 instead of being halved.
    EXPECT_EQ(image.data(), pixels);
    EXPECT_FALSE(image->hasPremultipliedAlpha());

    ScopedImage cut;
    // Dropping the last 4 bytes must make decoding fail.
    EXPECT_FALSE(cut.init(Bytes(file.begin(), file.begin() + file.size() - 4)));
}
