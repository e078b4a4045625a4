// The built-in programs: every key links on llvmpipe, the game's textured
// programs draw a tinted quad right, and the cache's life follows
// the Director's purge.
#include "engine/renderer/GLProgramCache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using GLProgramCacheTest = testing_gl::GLContextTest;

// Every key the cache is expected to hold, 28 in all; the first test compares the cache's size
// with this list, so a key added to or taken from the cache must be changed here too.
constexpr const char* kAllKeys[] = {
    "ShaderPositionTextureColor",
    "ShaderPositionTextureColor_noMVP",
    "ShaderPositionTextureColor_noMVP_batch",
    "ShaderPositionTextureColorAlphaTest",
    "ShaderPositionTextureColorAlphaTest_NoMV",
    "ShaderPositionColor",
    "ShaderPositionColorTexAsPointsize",
    "ShaderPositionColor_noMVP",
    "ShaderPositionTexture",
    "ShaderPositionTexture_uColor",
    "ShaderPositionTextureA8Color",
    "ShaderPosition_uColor",
    "ShaderPositionLengthTextureColor",
    "ShaderLabelDFNormal",
    "ShaderLabelDFGlow",
    "ShaderUIGrayScale",
    "ShaderLabelNormal",
    "ShaderLabelOutline",
    "Shader3DPosition",
    "Shader3DPositionTexture",
    "Shader3DSkinPositionTexture",
    "Shader3DPositionNormal",
    "Shader3DPositionNormalTexture",
    "Shader3DSkinPositionNormalTexture",
    "Shader3DParticleTexture",
    "Shader3DParticleColor",
    "Shader3DSkybox",
    "Shader3DTerrain",
};

TEST_F(GLProgramCacheTest, EveryBuiltInLinksWithoutAWord) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The size matches before any look-up, so the cache already knows every key and the loop below
    // only makes each one compile.
    EXPECT_EQ(cache->size(), std::size(kAllKeys));
    for (const char* key : kAllKeys) {
        // Each is compiled at its first look-up.
        testing::internal::CaptureStdout();
        GLProgram* program = cache->getGLProgram(key);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << key << ": no shader or link log";
        ASSERT_NE(program, nullptr) << key;
        GLint linked = GL_FALSE;
        // Link status is read from GL through the program's GL name, not taken from the wrapper.
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
        // A second look-up must return the same object, not a program compiled again.
        EXPECT_EQ(cache->getGLProgram(key), program) << key << ": compiled once";
    }
    // An unknown key gives null from the cache, and a state asked for by that key is null too,
    // rather than a state with no program.
    EXPECT_EQ(cache->getGLProgram("ShaderNobodyWrote"), nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderNobodyWrote"), nullptr);
    // Only the no-MVP sprite program names a multi-texture variant, and it is the batch key; the
    // plain textured program names none.
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor_noMVP")->getMultiTextureVariant(),
              cache->getGLProgram("ShaderPositionTextureColor_noMVP_batch"))
        << "the sprites' program batches textures";
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor")->getMultiTextureVariant(), nullptr);
}

TEST_F(GLProgramCacheTest, BuiltInsKeepTheirNamedInputs) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    struct Case {
        const char* key;
        const char* uniform;  // an own uniform the program must list, or null for none at all
    };
    const Case cases[] = {
        {"ShaderPositionTextureColorAlphaTest", nullptr},  // "ENG_alpha_value" is the engine's
        {"ShaderPositionTextureColor", nullptr},
        {"Shader3DSkinPositionTexture", "u_matrixPalette"},
        {"ShaderLabelOutline", "u_effectColor"},
        {"ShaderPosition_uColor", "u_color"},
        {"Shader3DSkybox", "u_Env"},
    };
    for (const Case& c : cases) {
        GLProgram* program = cache->getGLProgram(c.key);
        // A case with a uniform name only needs that name to be found; a case with null needs an
        // empty uniform list and a state holding no values.
        if (c.uniform) {
            EXPECT_NE(program->getUniform(c.uniform), nullptr) << c.key;
        } else {
            EXPECT_TRUE(program->getUniforms().empty()) << c.key;
            EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program)->getUniformCount(), 0u)
                << c.key << ": its states hold no values, so its quads can batch";
        }
    }
    EXPECT_EQ(cache->getGLProgram("Shader3DSkinPositionTexture")->getUniform("u_matrixPalette")->size, 180);
    // a_position sits at GL location 0 here, the index GLProgram reports for it in the linking
    // test.
    EXPECT_EQ(glGetAttribLocation(cache->getGLProgram("ShaderPosition_uColor")->getProgram(), "a_position"),
              0);
}

TEST_F(GLProgramCacheTest, LitProgramsStartWithTheLightDefinitions) {
    // The whole string is compared, newlines and spaces included, so each of the three light kinds
    // is defined with a count of 1.
    EXPECT_EQ(GLProgramCache::lightDefinitions(),
              "\n#define MAX_DIRECTIONAL_LIGHT_NUM 1 \n\n#define MAX_POINT_LIGHT_NUM 1 \n\n"
              "#define MAX_SPOT_LIGHT_NUM 1 \n");
}

TEST_F(GLProgramCacheTest, ProgramsStayTheSameUntilTheCacheGoes) {
    GLProgram* first = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture");
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture"), first);
    // The extra reference keeps the first program alive through destroyInstance, so its count can
    // show whether the cache gave back its own.
    first->retain();
    const GLuint firstName = first->getProgram();
    GLProgramCache::destroyInstance();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the cache gave its reference back";
    GLProgram* second = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture");
    // The rebuilt cache compiles a new object with a new GL name while the first is still alive,
    // so nothing from the old cache is handed out again.
    EXPECT_NE(second, first);
    EXPECT_NE(second->getProgram(), firstName);
    // This drops the last reference to the first program, since the cache no longer holds one.
    first->release();
}

TEST_F(GLProgramCacheTest, ThePurgeFreesTheProgramsAndTheirStates) {
    // DrawPrimitives takes its program from the cache under the uniform-colour key, as the
    // assertion checks, so the purge has to clear DrawPrimitives' pointer as well as the caches.
    DrawPrimitives::init();
    GLProgram* program = DrawPrimitives::getProgram();
    ASSERT_EQ(program, GLProgramCache::getInstance()->getGLProgram("ShaderPosition_uColor"));
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    program->retain();
    state->retain();
    // end() only asks for the purge; the following mainLoop() carries it out. TearDown later ends
    // the Director only if findInstance still finds one.
    director->end();
    director->mainLoop();
    EXPECT_EQ(DrawPrimitives::getProgram(), nullptr);
    // After the purge the state is held by the test alone and the program by the test and the
    // state, so releasing the state brings the program down to 1.
    EXPECT_EQ(state->getReferenceCount(), 1u) << "the state cache let go";
    EXPECT_EQ(program->getReferenceCount(), 2u) << "held by the test and the state only";
    state->release();
    EXPECT_EQ(program->getReferenceCount(), 1u);
    program->release();
}

// A 2 x 2 texture drawn over the whole view with a tint: the colour programs
// multiply texel and tint, the texture program shows the texel alone. A
// small quad moved by the model-view shows which programs apply it.
TEST_F(GLProgramCacheTest, TheGamesTexturedProgramsDrawATintedQuad) {
    const unsigned char texels[] = {
        255, 255, 255, 255, 255, 0, 0,   255,  // top row: white, red
        0,   255, 0,   255, 0,   0, 255, 255,  // bottom row: green, blue
    };
    auto* texture = new Texture2D();
    ASSERT_TRUE(
        texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    texture->setAliasTexParameters();
    // ONE, ZERO writes each fragment unblended, so the pixels read back are exactly what the
    // program produced.
    GL::blendFunc(GL_ONE, GL_ZERO);
    // Tint times texel, channel by channel: white gives (255, 128, 0), red stays (255, 0, 0) since
    // its green is 0, green gives (0, 128, 0) and blue gives (0, 0, 0), the values the tinted
    // cases expect.
    const Color4B tint(255, 128, 0, 255);
    // kLow is 16 and kHigh 48; with the origin at the bottom left, (kLow, kHigh) lies in the
    // top-left texel's quarter and (kHigh, kLow) in the bottom-right one.
    constexpr int kLow = kSize / 4;
    constexpr int kHigh = 3 * kSize / 4;

    struct Case {
        const char* key;
        bool tinted;
        bool usesModelView;
    };
    for (const Case& c : {Case{"ShaderPositionTextureColor", true, true},
                          Case{"ShaderPositionTextureColor_noMVP", true, false},
                          // Every vertex's slot 0 (the attribute's default): the texture on unit 0.
                          Case{"ShaderPositionTextureColor_noMVP_batch", true, false},
                          Case{"ShaderPositionTexture", false, true}}) {
        SCOPED_TRACE(c.key);
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(c.key);
        GL::bindTexture2D(texture->getName());
        clear(0, 0, 0, 1);
        draw(state, quad(0, 0, kSize, kSize, tint));
        // The top-left vertex has texture coordinate (0, 0), which reads the first row of texels,
        // so the top of the view shows white and red.
        EXPECT_EQ(pixel(kLow, kHigh), c.tinted ? Color4B(255, 128, 0, 255) : Color4B::WHITE);
        EXPECT_EQ(pixel(kHigh, kHigh), Color4B(255, 0, 0, 255));
        EXPECT_EQ(pixel(kLow, kLow), c.tinted ? Color4B(0, 128, 0, 255) : Color4B(0, 255, 0, 255));
        EXPECT_EQ(pixel(kHigh, kLow), c.tinted ? Color4B(0, 0, 0, 255) : Color4B(0, 0, 255, 255));

        clear(0, 0, 0, 1);
        Mat4 modelView;
        // The half-size quad starts at the origin; a program that applies the model-view moves it
        // by (32, 32) over (kHigh, kHigh), and one that ignores it leaves it over (kLow, kLow).
        Mat4::createTranslation(kSize / 2, kSize / 2, 0, &modelView);
        draw(state, quad(0, 0, kSize / 2, kSize / 2, tint), modelView);
        const bool movedUp = pixel(kHigh, kHigh) != Color4B(0, 0, 0, 255);
        const bool stayedDown = pixel(kLow, kLow) != Color4B(0, 0, 0, 255);
        EXPECT_EQ(movedUp, c.usesModelView);
        EXPECT_EQ(stayedDown, !c.usesModelView);
    }
    texture->release();
}

}  // namespace
}  // namespace engine
