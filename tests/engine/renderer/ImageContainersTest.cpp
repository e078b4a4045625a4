/*
 * Builds image files in memory with the fixture helpers (pvr2, pvr3, pkm, dds, ktx, encodePNG) and
 * checks what Image::initWithImageData makes of them: file type, render format, mipmap levels and
 * their bytes, and refusal of damaged, cut-short or oversized files. Each decode goes into a new
 * Image, and the fixture releases the one before, so every check reads only the last decode.
 * Compressed formats are expected to come back decoded, as RGBA8888 or RGB888 levels, rather than
 * still compressed. The PVR premultiplied-alpha flag is process-wide, so the fixture's destructor
 * sets it back to false for the next test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageFixtures.h"

using namespace engine;
using namespace imagefixtures;

namespace {

// Decodes into a fresh image the test releases.
class ImageContainersTest : public testing::Test {
protected:
    // Releasing the earlier image first means a refused decode still leaves a fresh Image, so
    // getRenderFormat and getFileType after a failure read that fresh object's values.
    bool decode(const Bytes& file) {
        if (_image) _image->release();
        _image = new Image();
        return _image->initWithImageData(file.data(), static_cast<std::int64_t>(file.size()));
    }
    // The flag is reset here rather than by each test, so a test that fails between setting and
    // clearing it cannot leak true into later tests.
    ~ImageContainersTest() override {
        if (_image) _image->release();
        Image::setPVRImagesHavePremultipliedAlpha(false);
    }
    // Copies level index's bytes out of the image, so a level compares directly against a Bytes
    // value; index must be below getNumberOfMipmaps.
    Bytes level(int index) const {
        const MipmapInfo& m = _image->getMipmaps()[index];
        return Bytes(m.address, m.address + m.len);
    }
    Image* _image = nullptr;
};

// Keeps the first length bytes of a whole file, to build files cut inside their header.
Bytes truncated(Bytes file, std::size_t length) {
    file.resize(length);
    return file;
}

// Concatenates unit times; with times of 0 the result is empty.
Bytes repeat(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + unit;
    return out;
}

// kRGBA2x2 is 2 x 2 pixels of 4 bytes, 16 bytes in all, and kRGBA1x1 one such pixel, so together
// they are the two levels of a 2 x 2 RGBA image.
const Bytes kRGBA2x2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const Bytes kRGBA1x1 = {17, 18, 19, 20};

}  // namespace

TEST_F(ImageContainersTest, PVRVersion2KeepsUncompressedLevels) {
    // Version 2 headers carry no premultiplied bit, so the result follows this flag: true here,
    // false in the second decode below.
    Image::setPVRImagesHavePremultipliedAlpha(true);
    // The length of 20 covers both levels, 16 bytes for 2 x 2 and 4 for 1 x 1.
    ASSERT_TRUE(decode(pvr2(2, 2, 0x12, 20, kRGBA2x2 + kRGBA1x1)));
    EXPECT_EQ(_image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(_image->hasPremultipliedAlpha())
        << "version 2 headers cannot say: the process-wide flag does";
    ASSERT_EQ(_image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(level(0), kRGBA2x2);
    EXPECT_EQ(level(1), kRGBA1x1);
    // getDataLen counts level 0 alone, 16 bytes, not the 20 of both levels.
    EXPECT_EQ(_image->getDataLen(), 16);

    Image::setPVRImagesHavePremultipliedAlpha(false);
    ASSERT_TRUE(decode(pvr2(2, 2, 0x12, 20, kRGBA2x2 + kRGBA1x1)));
    EXPECT_FALSE(_image->hasPremultipliedAlpha());
}

TEST_F(ImageContainersTest, PVRVersion2LevelsStopAtTheBytesPresent) {
    // The header claims two levels, the file holds one and a half.
    ASSERT_TRUE(decode(pvr2(2, 2, 0x12, 20, kRGBA2x2 + Bytes{1, 2})));
    EXPECT_EQ(_image->getNumberOfMipmaps(), 1);
    // The header's length wins when it is the smaller.
    ASSERT_TRUE(decode(pvr2(2, 2, 0x12, 16, kRGBA2x2 + kRGBA1x1)));
    EXPECT_EQ(_image->getNumberOfMipmaps(), 1);
    // A 1 x 1 image followed by a long tail yields at most 16 levels.
    ASSERT_TRUE(decode(pvr2(1, 1, 0x12, 400, repeat(kRGBA1x1, 100))));
    EXPECT_EQ(_image->getNumberOfMipmaps(), Image::kMaxMipmaps);
    // Not even level 0.
    EXPECT_FALSE(decode(pvr2(2, 2, 0x12, 16, Bytes(15, 0))));
}

TEST_F(ImageContainersTest, PVRVersion2Formats) {
    struct Case {
        std::uint32_t format;
        bool accepted;
        PixelFormat renderFormat;
    };
    const Case cases[] = {
        {0x10, true, PixelFormat::RGBA4444},
        {0x13, true, PixelFormat::RGB565},
        {0x17, true, PixelFormat::AI88},
        {0x1B, true, PixelFormat::A8},
        {0x14, false, PixelFormat::None},
        {0x1C, false, PixelFormat::None},
        // BGRA8888 needs the GPU's word, which no GPU has given here.
        {0x1A, false, PixelFormat::None},
    };
    for (const Case& c : cases) {
        // Each format is decoded as a 2 x 2 image with 16 bytes of data; a refused one leaves the
        // fresh image's render format at None.
        EXPECT_EQ(decode(pvr2(2, 2, c.format, 16, kRGBA2x2)), c.accepted) << std::hex << c.format;
        EXPECT_EQ(_image->getRenderFormat(), c.renderFormat) << std::hex << c.format;
    }
}

TEST_F(ImageContainersTest, PVRTCIsDecodedWithoutGPUSupport) {
    // 8 x 8 PVRTC 4 bpp: 4 blocks of opaque white (colour B, modulation 3).
    const Bytes block = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF};
    // 8 x 8 pixels at 4 bits each is 32 bytes, which is the 4 blocks of 8 bytes given.
    ASSERT_TRUE(decode(pvr2(8, 8, 0x19, 32, repeat(block, 4))));
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGBA8888);
    // The level is expanded in software, so the image reports itself uncompressed and its level
    // holds 8 x 8 x 4 bytes.
    EXPECT_FALSE(_image->isCompressed());
    ASSERT_EQ(_image->getNumberOfMipmaps(), 1);
    EXPECT_EQ(level(0), Bytes(8 * 8 * 4, 255));

    // The same blocks in a version 3 container must decode to the same bytes.
    ASSERT_TRUE(decode(pvr3(3, 8, 8, 1, repeat(block, 4))));
    EXPECT_EQ(level(0), Bytes(8 * 8 * 4, 255));
}

TEST_F(ImageContainersTest, PVRVersion3) {
    const Bytes metadata(12, 0xEE);
    // The 12 metadata bytes sit between header and levels; a decoder that did not skip them would
    // return them as level 0.
    ASSERT_TRUE(decode(pvr3(kPVR3RGBA8888, 2, 2, 2, kRGBA2x2 + kRGBA1x1, 0, metadata)));
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(_image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(level(0), kRGBA2x2) << "the metadata is skipped";
    EXPECT_EQ(level(1), kRGBA1x1);

    // ETC1 levels decode to RGB888, and their 2 x 2 and 1 x 1 levels take one
    // block each: the level after them is found where it is.
    const Bytes grey136 = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0};
    const Bytes grey17 = {0x11, 0x11, 0x11, 0, 0, 0, 0, 0};
    const Bytes grey255 = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    // Each of the three levels takes one 8-byte block, 24 bytes in all, even though the 2 x 2 and
    // 1 x 1 levels cover fewer than 16 pixels.
    ASSERT_TRUE(decode(pvr3(kPVR3ETC1, 4, 4, 3, grey136 + grey17 + grey255)));
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGB888);
    ASSERT_EQ(_image->getNumberOfMipmaps(), 3);
    // RGB888 output sizes: 4 x 4 x 3 is 48 bytes, 2 x 2 x 3 is 12, and 1 x 1 x 3 is 3.
    EXPECT_EQ(level(0), Bytes(4 * 4 * 3, 138));
    EXPECT_EQ(level(1), Bytes(2 * 2 * 3, 19));
    EXPECT_EQ(level(2), Bytes(3, 255));
}

TEST_F(ImageContainersTest, PVRVersion3Refusals) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // Each file is refused on one ground: zero levels, a count above the 16-level cap, a format
    // with no decoder entry, a channel layout not recognised, or 15 bytes where a 2 x 2 RGBA level
    // needs 16.
    const Case cases[] = {
        {"no levels", pvr3(kPVR3RGBA8888, 2, 2, 0, kRGBA2x2)},
        {"more than 16 levels", pvr3(kPVR3RGBA8888, 1, 1, 17, repeat(kRGBA1x1, 17))},
        {"S3TC has no entry", pvr3(7, 4, 4, 1, Bytes(16, 0))},
        {"an unknown channel layout", pvr3(0x0808080861626773ull, 2, 2, 1, kRGBA2x2)},
        {"level 0 cut short", pvr3(kPVR3RGBA8888, 2, 2, 1, Bytes(15, 0))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.file)) << c.what;

    Bytes metadataPastTheEnd = pvr3(kPVR3RGBA8888, 2, 2, 1, kRGBA2x2);
    // A huge value written at byte 48 makes the metadata run far past the file's end; the decoder
    // must refuse the file instead of skipping beyond the buffer.
    setLE32(metadataPastTheEnd, 48, 0xFFFFFFF0u);
    EXPECT_FALSE(decode(metadataPastTheEnd));
}

TEST_F(ImageContainersTest, PKMDecodesToRGB888) {
    const Bytes block = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0};
    // The stored 8 x 8 is the block-padded size and 5 x 5 the real one: 4 blocks are decoded, then
    // only the 5 x 5 pixels are kept, 75 bytes of RGB888.
    ASSERT_TRUE(decode(pkm(8, 8, 5, 5, repeat(block, 4))));
    EXPECT_EQ(_image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGB888);
    EXPECT_EQ(_image->getWidth(), 5);
    EXPECT_EQ(Bytes(_image->getData(), _image->getData() + _image->getDataLen()), Bytes(5 * 5 * 3, 138));

    // The padded width must fit the data: 9 is refused, as are 3 blocks where 8 x 8 needs 4, and a
    // format argument other than ETC1's.
    EXPECT_FALSE(decode(pkm(9, 8, 5, 5, repeat(block, 4)))) << "padded 4 wider";
    EXPECT_FALSE(decode(pkm(8, 8, 5, 5, repeat(block, 3)))) << "a block missing";
    EXPECT_FALSE(decode(pkm(8, 8, 5, 5, repeat(block, 4), 1))) << "not ETC1";
}

TEST_F(ImageContainersTest, DDSMipmapChainDecodesEveryLevel) {
    // DXT5 8 x 8 with 4 levels, each a different flat colour and alpha.
    const Bytes blocks = repeat(flatDXT5Block(255, 0xF800), 4) + flatDXT5Block(128, 0x07E0) +
                         flatDXT5Block(64, 0x001F) + flatDXT5Block(0, 0xFFFF);
    // 8 x 8 DXT5 is 2 x 2 blocks at level 0 and one block for each of 4 x 4, 2 x 2 and 1 x 1, the
    // 7 blocks built above.
    ASSERT_TRUE(decode(dds(8, 8, 4, "DXT5", blocks)));
    EXPECT_EQ(_image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(_image->getNumberOfMipmaps(), 4);
    // Each level decodes to width x height pixels of RGBA: 64, 16, 4 and 1 pixels, all of one
    // colour and alpha.
    const Bytes expected[4] = {repeat({248, 0, 0, 255}, 64), repeat({0, 255, 0, 128}, 16),
                               repeat({0, 0, 248, 64}, 4), repeat({248, 255, 248, 0}, 1)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(level(i), expected[i]) << "level " << i;
    // As with PVR, getDataLen is level 0 alone: 8 x 8 x 4 = 256 bytes.
    EXPECT_EQ(_image->getDataLen(), 8 * 8 * 4);

    // More levels claimed than halving allows: the chain ends at 1 x 1.
    ASSERT_TRUE(decode(dds(8, 8, 10, "DXT5", blocks)));
    EXPECT_EQ(_image->getNumberOfMipmaps(), 4);
    // No level count means one level.
    ASSERT_TRUE(decode(dds(8, 8, 0, "DXT5", blocks)));
    EXPECT_EQ(_image->getNumberOfMipmaps(), 1);
    // Odd sizes: 5 x 3 DXT1 is 2 x 1 blocks.
    ASSERT_TRUE(decode(dds(5, 3, 1, "DXT1", flatColourBlock(0xF800) + flatColourBlock(0x001F))));
    EXPECT_EQ(level(0).size(), 5u * 3 * 4);
}

TEST_F(ImageContainersTest, KTXLevelsSkipTheirSizeWords) {
    // ATC RGB 8 x 8 with 2 levels: 4 red blocks, then one blue block.
    const Bytes red = {0x00, 0x7C, 0x00, 0x7C, 0, 0, 0, 0};
    const Bytes blue = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    // Level 0 is 4 blocks and level 1 one, each passed as its own level so the container writes a
    // size word before it; a decoder that read those words as pixels would get every later block
    // wrong.
    ASSERT_TRUE(decode(ktx(0x8C92, 8, 8, 2, {repeat(red, 4), blue}, 8)));
    EXPECT_EQ(_image->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(_image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(_image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(level(0), repeat({248, 0, 0, 255}, 64));
    EXPECT_EQ(level(1), repeat({0, 0, 248, 255}, 16));
}

TEST_F(ImageContainersTest, DamagedContainersAreRefused) {
    const Bytes dxt1 = flatColourBlock(0xFFFF);
    const Bytes atc = Bytes(8, 0);
    Bytes hugeKeyValues = ktx(0x8C92, 4, 4, 1, {atc});
    // A length word of all ones written at byte 60 makes the key/value data far longer than the
    // file.
    setLE32(hugeKeyValues, 60, 0xFFFFFFFFu);
    struct Case {
        const char* what;
        Bytes file;
    };
    // 127 bytes are short of the DDS header; 8 x 8 DXT1 with 4 levels needs 4 + 1 + 1 + 1 = 7
    // blocks, and 6 are given; 65536 wide halves 16 times to 1, hence 17 levels.
    const Case cases[] = {
        {"DDS shorter than its header", truncated(dds(4, 4, 1, "DXT1", dxt1), 127)},
        {"DDS missing its last level", dds(8, 8, 4, "DXT1", repeat(dxt1, 6))},
        {"DDS of an unknown format", dds(4, 4, 1, "ATI2", Bytes(16, 0))},
        {"DDS with 17 levels", dds(65536, 1, 17, "DXT1", Bytes(8, 0))},
        {"KTX shorter than its header", truncated(ktx(0x8C92, 4, 4, 1, {atc}), 63)},
        {"KTX missing a level", ktx(0x8C92, 8, 8, 2, {repeat(atc, 4)})},
        {"KTX of an unknown internal format", ktx(0x8C94, 4, 4, 1, {atc})},
        {"KTX whose key/value data runs past the end", hugeKeyValues},
        {"TGA of a colour-mapped image", Bytes{0, 1, 1, 0, 0, 0, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.file)) << c.what;
}

TEST_F(ImageContainersTest, SizesOutsideTheTextureLimitAreRefusedBeforeAllocating) {
    // Each header claims a size no texture can have; none of the files holds
    // the bytes either, so a decoder that trusted the header would read past them.
    const std::uint32_t sizes[] = {0, 16385, 0x7FFFFFFF, 0xFFFFFFFF};
    // Zero, one past 16384, and the largest signed and unsigned 32-bit values; at 0xFFFFFFFF even
    // width times height times 4 overflows 32 bits, so each header must be refused before any
    // buffer is sized from it.
    for (std::uint32_t size : sizes) {
        const Bytes files[] = {
            pvr2(size, 4, 0x12, 0xFFFFFFFF, Bytes(64, 0)), pvr2(4, size, 0x19, 0xFFFFFFFF, Bytes(64, 0)),
            pvr3(kPVR3RGBA8888, size, 1, 1, Bytes(64, 0)), pvr3(kPVR3ETC1, 1, size, 1, Bytes(64, 0)),
            dds(size, 4, 1, "DXT5", Bytes(64, 0)),         dds(4, size, 1, "DXT1", Bytes(64, 0)),
            ktx(0x87EE, size, 4, 1, {Bytes(64, 0)}),       ktx(0x8C93, 4, size, 1, {Bytes(64, 0)}),
        };
        // Every file holds 64 bytes whatever size it claims; the message prints the file type the
        // fresh image reports after the refusal.
        for (const Bytes& file : files)
            EXPECT_FALSE(decode(file)) << "size " << size << ", file type " << int(_image->getFileType());
    }
    // A PKM with zero widths and heights is refused too, though its 64 bytes would be plenty.
    EXPECT_FALSE(decode(pkm(0, 0, 0, 0, Bytes(64, 0)))) << "PKM of no pixels";
}

TEST_F(ImageContainersTest, EveryTruncationIsSafe) {
    // Each whole file decodes; every shorter prefix either decodes what it
    // still holds or is refused, and ASan reports any read past the prefix.
    const Bytes rgbaLevels = kRGBA2x2 + kRGBA1x1;
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"PVR version 2", pvr2(2, 2, 0x12, 20, rgbaLevels)},
        {"PVR version 2 PVRTC", pvr2(8, 8, 0x18, 64, Bytes(64, 0x5A))},
        {"PVR version 3 ETC1", pvr3(kPVR3ETC1, 8, 8, 4, Bytes(32 + 8 + 8 + 8, 0x5A), 0, Bytes(7, 1))},
        {"PKM", pkm(8, 4, 7, 3, Bytes(16, 0x5A))},
        {"DDS DXT3", dds(8, 4, 4, "DXT3", Bytes(32 + 16 + 16 + 16, 0x5A))},
        {"KTX ATC interpolated alpha",
         ktx(0x87EE, 4, 4, 3, {Bytes(16, 0x5A), Bytes(16, 1), Bytes(16, 2)}, 12)},
        {"PNG", encodePNG(3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(36, 0x5A))},
    };
    for (const Case& c : cases) {
        // The whole file must decode, or its prefixes would prove nothing.
        ASSERT_TRUE(decode(c.file)) << c.what;
        // Every prefix from 1 byte up to one short of the file is tried, which covers cuts in the
        // header, in the metadata and inside each level.
        for (std::size_t length = 1; length < c.file.size(); ++length) {
            // An exact-size copy, so a read past `length` is past the allocation.
            const Bytes prefix(c.file.begin(), c.file.begin() + length);
            // A prefix may decode with fewer levels, as in the version 2 tests, but no level it
            // keeps may be empty.
            if (decode(prefix)) {
                for (int i = 0; i < _image->getNumberOfMipmaps(); ++i)
                    EXPECT_GT(_image->getMipmaps()[i].len, 0) << c.what << " cut at " << length;
            }
        }
    }
}
