// The texture atlas: quad bookkeeping, and drawing on both GL paths with the
// pixels read back.
#include "engine/renderer/TextureAtlas.h"

#include <gtest/gtest.h>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLVertexArrays.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

// Each test gets the base fixture's GL context plus a 1 x 1 white texture, so the colour a quad
// draws with comes from its vertex colours, which is what the pixel checks compare against.
class TextureAtlasTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        const unsigned char white[] = {255, 255, 255, 255};
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(white, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    }
    void TearDown() override {
        // Released here because SetUp made it; vertex arrays are switched back on so that a test
        // that turned them off leaves none off behind it.
        texture->release();
        GL::setVertexArraysEnabled(true);
        GLContextTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void
    // function; a null atlas is recorded as a failure and still handed back.
    TextureAtlas* atlas(std::int64_t capacity) {
        TextureAtlas* made = TextureAtlas::createWithTexture(texture, capacity);
        EXPECT_NE(made, nullptr);
        return made;
    }

    // The atlas's quads drawn with the sprites' program, blending off.
    void drawWith(TextureAtlas* a, std::int64_t count, std::int64_t start) {
        // GL_ONE, GL_ZERO writes the source colour unchanged, so read-back pixels equal the quad
        // colours exactly instead of a mix with the cleared background.
        GL::blendFunc(GL_ONE, GL_ZERO);
        GLProgramState::getOrCreateWithGLProgramName(
            GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)
            ->apply(Mat4::IDENTITY);
        a->drawNumberOfQuads(count, start);
    }

    // The top-left vertex's red channel tags each quad, so a slot's content can be told apart
    // after inserts and removals.
    static std::uint8_t red(const TexturedQuad& q) { return q.tl.colors.r; }

    Texture2D* texture = nullptr;
    static constexpr Color4B kRed{255, 0, 0, 255};
    static constexpr Color4B kGreen{0, 255, 0, 255};
    static constexpr Color4B kBlack{0, 0, 0, 255};
};

TEST_F(TextureAtlasTest, QuadsInsertMoveAndGoInOrder) {
    TextureAtlas* a = atlas(4);
    EXPECT_EQ(a->getCapacity(), 4);
    // Slot 1 of an empty atlas leaves slot 0 as a zeroed quad with red 0.
    a->updateQuad(quad(0, 0, 1, 1, Color4B(1, 0, 0, 0)), 1);
    EXPECT_EQ(a->getTotalQuads(), 2) << "the total grows to cover the slot";
    // Inserting at 0 shifts [0, 1] up to give [2, 0, 1]; inserting at 3, equal to the total,
    // appends to give [2, 0, 1, 3].
    a->insertQuad(quad(0, 0, 1, 1, Color4B(2, 0, 0, 0)), 0);
    a->insertQuad(quad(0, 0, 1, 1, Color4B(3, 0, 0, 0)), 3);
    ASSERT_EQ(a->getTotalQuads(), 4);
    const TexturedQuad* q = a->getQuads();
    EXPECT_EQ(red(q[0]), 2);
    EXPECT_EQ(red(q[1]), 0) << "the empty slot 0 moved up";
    EXPECT_EQ(red(q[2]), 1);
    EXPECT_EQ(red(q[3]), 3);

    a->removeQuadAtIndex(3);
    EXPECT_EQ(a->getTotalQuads(), 3) << "removing the last only counts down";
    // Removing slot 0 of [2, 0, 1] shifts the rest down to [0, 1].
    a->removeQuadAtIndex(0);
    EXPECT_EQ(red(a->getQuads()[0]), 0);
    EXPECT_EQ(red(a->getQuads()[1]), 1);

    EXPECT_TRUE(a->resizeCapacity(8));
    EXPECT_EQ(red(a->getQuads()[1]), 1) << "growing keeps the quads";
    EXPECT_EQ(red(a->getQuads()[7]), 0) << "and zeroes the new slots";
    // Shrinking below the total cuts the total down to the new capacity.
    EXPECT_TRUE(a->resizeCapacity(1));
    EXPECT_EQ(a->getTotalQuads(), 1);
    a->removeAllQuads();
    EXPECT_EQ(a->getTotalQuads(), 0);
    EXPECT_EQ(a->getDescription(), "<TextureAtlas | totalQuads = 0>");

    // The refused calls below write to stdout; capturing keeps that out of the test's output, and
    // the captured text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(a->resizeCapacity(TextureAtlas::kMaxCapacity + 1)) << "16-bit indices reach no further";
    EXPECT_EQ(TextureAtlas::createWithTexture(texture, -1), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->getCapacity(), 1) << "a refused size changes nothing";
}

TEST_F(TextureAtlasTest, IndicesOutsideTheQuadsStopTheProgram) {
    TextureAtlas* a = atlas(2);
    a->updateQuad(quad(0, 0, 1, 1), 0);
    // Death tests run each call in a child process and match the assertion text. With capacity 2
    // and one quad: slot 2 is past the capacity, inserting at 2 skips past the total of 1, slot 1
    // is not a quad yet, and 1 + 2 quads exceed the capacity.
    EXPECT_DEATH(a->updateQuad(quad(0, 0, 1, 1), 2), "index < _capacity");
    EXPECT_DEATH(a->insertQuad(quad(0, 0, 1, 1), 2), "index <= _totalQuads");
    EXPECT_DEATH(a->removeQuadAtIndex(1), "index < _totalQuads");
    EXPECT_DEATH(a->increaseTotalQuadsWith(2), "_capacity");
}

// Two quads side by side drawn whole, one drawn alone, then one changed: on
// the VAO path and on the plain one.
TEST_F(TextureAtlasTest, DrawsOnBothPaths) {
    // Each pass makes its own atlas after the switch, and the atlas reports the path it took.
    for (bool vao : {true, false}) {
        SCOPED_TRACE(vao ? "VAO" : "plain");
        GL::setVertexArraysEnabled(vao);
        TextureAtlas* a = atlas(2);
        EXPECT_EQ(a->usesVAO(), vao);
        // Left half red, right half green; the checks sample a quarter and three quarters across,
        // at mid height.
        a->updateQuad(quad(0, 0, kSize / 2, kSize, kRed), 0);
        a->updateQuad(quad(kSize / 2, 0, kSize / 2, kSize, kGreen), 1);

        clear(0, 0, 0, 1);
        drawWith(a, 2, 0);
        EXPECT_EQ(pixel(kSize / 4, kSize / 2), kRed);
        EXPECT_EQ(pixel(3 * kSize / 4, kSize / 2), kGreen);

        clear(0, 0, 0, 1);
        // A count of 1 from start 1 draws only the green quad.
        drawWith(a, 1, 1);
        EXPECT_EQ(pixel(kSize / 4, kSize / 2), kBlack) << "the first quad is not drawn";
        EXPECT_EQ(pixel(3 * kSize / 4, kSize / 2), kGreen);

        // This writes straight into the quad array with no updateQuad call, so only an upload at
        // draw time can make the right half red.
        a->getQuads()[1] = quad(kSize / 2, 0, kSize / 2, kSize, kRed);
        clear(0, 0, 0, 1);
        drawWith(a, 2, 0);
        EXPECT_EQ(pixel(3 * kSize / 4, kSize / 2), kRed) << "written quads are uploaded before the draw";
        // Checked once per path, after all three draws.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Zero quads must return before any binding: another texture is left bound on unit 0 and must
// still be bound afterwards.
TEST_F(TextureAtlasTest, DrawingNothingTouchesNoGLState) {
    TextureAtlas* a = atlas(2);
    a->updateQuad(quad(0, 0, 1, 1), 0);
    GLuint other = 0;
    glGenTextures(1, &other);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, other);
    a->drawNumberOfQuads(0, 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(other)) << "not even the texture was bound";
    glDeleteTextures(1, &other);
}

// The counters start at zero. Three quads drawn in one call make one batch of 3 x 6 = 18 vertices,
// and the zero-quad draw adds neither a batch nor vertices.
TEST_F(TextureAtlasTest, EachDrawCountsOneBatchOfSixVerticesAQuadInTheRenderersCounters) {
    Renderer* renderer = director->getRenderer();
    renderer->setDrawnBatches(0);
    renderer->setDrawnVertices(0);
    TextureAtlas* a = atlas(3);
    for (int i = 0; i < 3; ++i)
        a->updateQuad(quad(0, 0, 1, 1), i);
    drawWith(a, 3, 0);
    drawWith(a, 0, 0);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 18);
}

}  // namespace
}  // namespace engine
