// Textures on a real context: uploads of every format drawn and read back,
// the unpack alignment, filtering, text, and the uploads that must fail.
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/ImageFixtures.h"

namespace engine {
namespace {

using PF = Texture2D::PixelFormat;

class Texture2DTest : public testing_gl::GLContextTest {
protected:
    void TearDown() override {
        // Tests change the process-wide default alpha format, so it is put back to RGBA8888 before
        // the base teardown.
        Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
        GLContextTest::TearDown();
    }

    // The texture drawn over the whole view, read back at the centre. The
    // view keeps no alpha: a second draw scales white by the texel's alpha.
    Color4B drawn(Texture2D* texture) {
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(texture->getGLProgram());
        GL::bindTexture2D(texture->getName());
        GL::blendFunc(GL_ONE, GL_ZERO);
        clear(0, 0, 0, 0);
        draw(state, quad(0, 0, kSize, kSize));
        Color4B color = pixel(kSize / 2, kSize / 2);
        GL::blendFunc(GL_ZERO, GL_SRC_ALPHA);
        clear(1, 1, 1, 1);
        draw(state, quad(0, 0, kSize, kSize));
        color.a = pixel(kSize / 2, kSize / 2).r;
        return color;
    }

    static GLint integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // Binds the texture first, and it stays bound afterwards for further queries.
    static GLint minFilter(Texture2D* texture) {
        GL::bindTexture2D(texture->getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    }
};

// Each format's single pixel is given as raw bytes, with 16-bit words lowest byte first.
// Expansions: 6-bit green 31 gives 31 × 255 / 63 ≈ 125, 4-bit 8 gives 8 × 17 = 136, and 5-bit 16
// gives 16 × 255 / 31 ≈ 132.
TEST_F(Texture2DTest, EveryUncompressedFormatUploadsAndDraws) {
    struct Case {
        PF format;
        std::vector<unsigned char> pixel;
        Color4B expected;
    };
    const Case cases[] = {
        {PF::RGBA8888, {255, 128, 0, 255}, {255, 128, 0, 255}},
        {PF::BGRA8888, {0, 128, 255, 255}, {255, 128, 0, 255}},
        {PF::RGB888, {255, 128, 0}, {255, 128, 0, 255}},
        {PF::RGB565, {0xE0, 0xFB}, {255, 125, 0, 255}},  // 0xFBE0: 31, 31, 0
        {PF::A8, {77}, {0, 0, 0, 77}},
        {PF::I8, {77}, {77, 77, 77, 255}},
        {PF::AI88, {77, 200}, {77, 77, 77, 200}},
        {PF::RGBA4444, {0x0F, 0xF8}, {255, 136, 0, 255}},  // 0xF80F
        {PF::RGB5A1, {0x01, 0xFC}, {255, 132, 0, 255}},    // 0xFC01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(c.pixel.data(), c.pixel.size(), c.format, 1, 1, Size(1, 1)));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Bits per pixel is checked against the byte size of one pixel, so a 2-byte format must
        // report 16.
        EXPECT_EQ(texture->getBitsPerPixelForFormat(), c.pixel.size() * 8);
        // Every uncompressed format draws with the plain position-texture program.
        EXPECT_EQ(texture->getGLProgram(),
                  GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE));
        const Color4B actual = drawn(texture);
        // A tolerance of 2 absorbs the rounding of expanded low-bit channels.
        EXPECT_NEAR(actual.r, c.expected.r, 2);
        EXPECT_NEAR(actual.g, c.expected.g, 2);
        EXPECT_NEAR(actual.b, c.expected.b, 2);
        EXPECT_NEAR(actual.a, c.expected.a, 2);
        texture->release();
    }
}

TEST_F(Texture2DTest, ImagesUploadInTheAskedFormatUnlessMipmappedOrCompressed) {
    using namespace imagefixtures;
    // One premultiplied RGBA pixel, and a DXT5 8x8 with four levels that the
    // GPU cannot sample, so it arrives decoded but still mipmapped.
    const Bytes png = encodePNG(1, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 128, 0, 128});
    Bytes levels;
    // Block counts 4, 1, 1, 1 are the 8x8, 4x4, 2x2 and 1x1 levels, each block covering up to 4 x
    // 4 pixels.
    for (int blocks : {4, 1, 1, 1})
        for (int i = 0; i < blocks; ++i)
            levels = levels + flatDXT5Block(255, 0xF800);
    const Bytes mipmapped = dds(8, 8, 4, "DXT5", levels);

    struct Case {
        const char* what;
        const Bytes& file;
        PF defaultFormat;
        PF asked;
        PF uploaded;
        bool premultiplied;
        bool mipmaps;
        Color4B expected;
    };
    const Case cases[] = {
        {"default format", png, PF::RGBA8888, PF::Automatic, PF::RGBA8888, true, false, {128, 64, 0, 128}},
        {"default converts", png, PF::RGBA4444, PF::Automatic, PF::RGBA4444, true, false, {136, 68, 0, 136}},
        {"asked format wins", png, PF::RGBA4444, PF::RGB888, PF::RGB888, true, false, {128, 64, 0, 255}},
        {"levels keep their own",
         mipmapped,
         PF::RGBA4444,
         PF::Automatic,
         PF::RGBA8888,
         false,
         true,
         {248, 0, 0, 255}},  // the decoder widens 5-bit red by a shift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default alpha format counts only when no format is asked for. The mipmapped DDS
        // stays RGBA8888 and unpremultiplied even with RGBA4444 as the default.
        Texture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageData(c.file.data(), static_cast<std::int64_t>(c.file.size())));
        auto* texture = new Texture2D();
        const bool made =
            c.asked == PF::Automatic ? texture->initWithImage(image) : texture->initWithImage(image, c.asked);
        ASSERT_TRUE(made);
        EXPECT_EQ(texture->getPixelFormat(), c.uploaded);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(texture->hasMipmaps(), c.mipmaps);
        EXPECT_EQ(texture->getContentSizeInPixels(), Size(image->getWidth(), image->getHeight()));
        const Color4B actual = drawn(texture);
        EXPECT_NEAR(actual.r, c.expected.r, 2);
        EXPECT_NEAR(actual.g, c.expected.g, 2);
        EXPECT_NEAR(actual.b, c.expected.b, 2);
        EXPECT_NEAR(actual.a, c.expected.a, 2);
        texture->release();
        image->release();
    }
    auto* texture = new Texture2D();
    // A null image makes initWithImage return false.
    EXPECT_FALSE(texture->initWithImage(nullptr));
    texture->release();
}

// GL_UNPACK_ALIGNMENT ends up as the widest of 8, 4 and 2 that divides the row's byte length, else
// 1: 9 bytes give 1, 8 give 8, 12 give 4 and 2 give 2. With more than one level it is 1.
TEST_F(Texture2DTest, RowsUploadWithTheWidestAlignmentThatFits) {
    struct Case {
        const char* what;
        PF format;
        int width;
        int levels;
        GLint alignment;
    };
    const Case cases[] = {
        {"3 RGB888 pixels, 9 bytes a row", PF::RGB888, 3, 1, 1},
        {"2 RGBA8888 pixels, 8 bytes a row", PF::RGBA8888, 2, 1, 8},
        {"3 RGBA8888 pixels, 12 bytes a row", PF::RGBA8888, 3, 1, 4},
        {"1 RGB565 pixel, 2 bytes a row", PF::RGB565, 1, 1, 2},
        {"several levels", PF::RGBA8888, 2, 2, 1},
    };
    const std::vector<unsigned char> bytes(64);
    for (const Case& c : cases) {
        // Reset before each case, so the value read afterwards is the one init set.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Both levels point at the same 64 zero bytes, which is enough for any case here.
        const MipmapInfo levels[] = {{bytes.data(), 64}, {bytes.data(), 64}};
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithMipmaps(levels, c.levels, c.format, c.width, 1)) << c.what;
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), c.alignment) << c.what;
        texture->release();
    }
}

TEST_F(Texture2DTest, FilteringFollowsTheAliasSwitchAndTheLevels) {
    const std::vector<unsigned char> bytes(4 * 4 * 4);
    const MipmapInfo levels[] = {{bytes.data(), 64}, {bytes.data(), 16}, {bytes.data(), 4}};
    auto* mipmapped = new Texture2D();
    ASSERT_TRUE(mipmapped->initWithMipmaps(levels, 3, PF::RGBA8888, 4, 4));
    EXPECT_TRUE(mipmapped->hasMipmaps());
    // With levels present, the default min filter is LINEAR_MIPMAP_NEAREST. The alias switch turns
    // only its linear part into NEAREST, and the anti-alias switch puts it back.
    EXPECT_EQ(minFilter(mipmapped), GL_LINEAR_MIPMAP_NEAREST);
    mipmapped->setAliasTexParameters();
    EXPECT_EQ(minFilter(mipmapped), GL_NEAREST_MIPMAP_NEAREST);
    mipmapped->setAntiAliasTexParameters();
    EXPECT_EQ(minFilter(mipmapped), GL_LINEAR_MIPMAP_NEAREST);

    auto* plain = new Texture2D();
    plain->setAliasTexParameters();
    // The alias switch is accepted before any GL name exists, and the name stays 0 until the
    // upload.
    EXPECT_EQ(plain->getName(), 0u) << "no GL name until the first upload";
    ASSERT_TRUE(plain->initWithData(bytes.data(), 64, PF::RGBA8888, 4, 4, Size(4, 4)));
    EXPECT_EQ(minFilter(plain), GL_NEAREST) << "the switch set before the upload holds";
    GLint mag = 0;
    // minFilter left plain bound, so this reads plain's magnification filter.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_NEAREST);
    mipmapped->release();
    plain->release();
}

TEST_F(Texture2DTest, UploadsThatCannotBeMadeAreFalse) {
    const std::vector<unsigned char> bytes(16);
    struct Case {
        const char* what;
        PF format;
        int width;
        int height;
        int length;
        const unsigned char* data;
    };
    // 4 x 4 RGBA8888 has 16 pixels, and 2 x 2 needs 16 bytes, so 15 bytes fail. 1 << 20 is
    // 1,048,576 pixels wide.
    const Case cases[] = {
        {"a format outside the table", PF::ETC, 4, 4, 16, bytes.data()},
        {"automatic is no format", PF::Automatic, 1, 1, 4, bytes.data()},
        {"a compressed format this GPU cannot sample", PF::PVRTC4, 4, 4, 8, bytes.data()},
        {"fewer bytes than the pixels need", PF::RGBA8888, 2, 2, 15, bytes.data()},
        {"no pixels", PF::RGBA8888, 0, 4, 16, bytes.data()},
        {"wider than GL takes", PF::RGBA8888, 1 << 20, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        auto* texture = new Texture2D();
        const MipmapInfo level{c.data, c.length};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(texture->initWithMipmaps(&level, 1, c.format, c.width, c.height)) << c.what;
        // Every refusal writes some reason to stdout, and the width stays 0.
        EXPECT_NE(testing::internal::GetCapturedStdout(), "") << c.what << ": the reason is logged";
        EXPECT_EQ(texture->getPixelsWide(), 0) << c.what;
        texture->release();
    }
    auto* texture = new Texture2D();
    // A null level list with count 0 is refused. updateWithData on a texture with nothing uploaded
    // returns false.
    EXPECT_FALSE(texture->initWithMipmaps(nullptr, 0, PF::RGBA8888, 1, 1));
    EXPECT_FALSE(texture->updateWithData(bytes.data(), 0, 0, 1, 1)) << "nothing uploaded to update";
    texture->release();
}

TEST_F(Texture2DTest, AnUpdateReplacesARectangleOfLevelZero) {
    const unsigned char red[] = {255, 0, 0, 255};
    const unsigned char green[] = {0, 255, 0, 255};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(red, 4, PF::RGBA8888, 1, 1, Size(1, 1)));
    EXPECT_EQ(drawn(texture), Color4B(255, 0, 0, 255));
    // Updating the 1 x 1 rectangle at 0, 0 replaces the only texel, so the same draw now reads
    // green.
    EXPECT_TRUE(texture->updateWithData(green, 0, 0, 1, 1));
    EXPECT_EQ(drawn(texture), Color4B(0, 255, 0, 255));
    // The description gives the GL name, the pixel size and the texture-coordinate extent to two
    // decimals.
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 1 x 1 | Coordinates = (1.00, 1.00)>");
    texture->release();
}

TEST_F(Texture2DTest, TextBecomesATextureInTheDefaultAlphaFormat) {
    // Relies on TearDown having restored RGBA8888 after earlier tests.
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGBA8888) << "the Director's start-up default";
    FontDefinition definition;
    definition.fontName = "DejaVu Sans";
    definition.fontSize = 16;

    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithString("Gear", definition));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_GT(texture->getPixelsWide(), 16);
    EXPECT_GT(texture->getPixelsHigh(), 8);
    EXPECT_EQ(texture->getContentSize(), texture->getContentSizeInPixels()) << "one pixel per point";

    // Changing the default after the first upload affects the next initWithString on the same
    // texture.
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    ASSERT_TRUE(texture->initWithString("Gear", definition));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444) << "16-bit data uploaded";
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 16u);

    // An empty string yields no texture.
    EXPECT_FALSE(texture->initWithString("", definition));
    definition.vertAlignment = 3;
    EXPECT_FALSE(texture->initWithString("Gear", definition)) << "no such vertical alignment";
    texture->release();
}

}  // namespace
}  // namespace engine
