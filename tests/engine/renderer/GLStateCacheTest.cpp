// The GL state cache on a real context. Whether a call reached GL is seen by
// changing GL's state behind the cache's back: a call the cache skipped
// leaves that change in place.
#include "engine/renderer/GLStateCache.h"

#include <gtest/gtest.h>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLVertexArrays.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using GLStateCacheTest = testing_gl::GLContextTest;

// Reads one integer of GL state, to compare with what the cache believes it set.
GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLuint newTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

TEST_F(GLStateCacheTest, BlendFunctionReachesGLOnlyWhenThePairChanges) {
    // With ONE, ZERO the cache turns blending off rather than setting a function that changes
    // nothing.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "ONE, ZERO means no blending";
    // Enabling blend behind the cache's back shows whether the repeated pair reaches GL: if it
    // did, blending would be off again.
    glEnable(GL_BLEND);
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the repeat issued nothing";

    // A new pair both enables blending and sets the function.
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE);
}

TEST_F(GLStateCacheTest, TextureBindsSwitchUnitsAndSkipRepeats) {
    const GLuint t = newTexture();
    const GLuint other = newTexture();
    GL::bindTexture2D(t);
    // Binding on unit 3 also makes unit 3 the active unit.
    GL::bindTexture2DN(3, t);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 3);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t));

    // Binding another texture behind the cache's back: the cache still believes t is on unit 3, so
    // the repeat is skipped.
    glBindTexture(GL_TEXTURE_2D, other);
    GL::bindTexture2DN(3, t);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(other)) << "the repeat issued nothing";

    // Each unit keeps its own cached binding, so t on unit 0 is untouched by what happened on unit
    // 3.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t)) << "unit 0 kept its own binding";
    // Unit 3 is made active again, the unit the cache believes active, so GL and cache agree
    // before the deletes.
    glActiveTexture(GL_TEXTURE3);
    GL::deleteTexture(t);
    GL::deleteTexture(other);
}

TEST_F(GLStateCacheTest, ADeletedTextureNameBindsAgainWhenReused) {
    const GLuint t = newTexture();
    GL::bindTexture2D(t);
    // Deleting through the cache also clears its record of the binding; otherwise binding the same
    // name below would be skipped as a repeat and leave 0 bound.
    GL::deleteTexture(t);
    ASSERT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0) << "deleting the bound texture unbinds it";
    GL::bindTexture2D(t);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t)) << "the same name, bound for real";
    GL::deleteTexture(t);
}

TEST_F(GLStateCacheTest, ProgramsAndAttributesChangeOnlyWhenAsked) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE);
    GL::useProgram(program->getProgram());
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program->getProgram()));
    // Clearing the current program behind the cache's back shows the repeated use is skipped.
    glUseProgram(0);
    GL::useProgram(program->getProgram());
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0) << "the repeat issued nothing";

    // The mask is the whole set of enabled attributes: 0b101 enables 0 and 2 and leaves 1 off.
    GL::enableVertexAttribs(0b101);
    GLint enabled = 0;
    for (GLuint i : {0u, 1u, 2u}) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, i != 1) << "attribute " << i;
    }
    // 0b010 enables 1 and disables 0 and 2, which were on.
    GL::enableVertexAttribs(0b010);
    for (GLuint i : {0u, 1u, 2u}) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, i == 1) << "attribute " << i;
    }
}

TEST_F(GLStateCacheTest, InvalidationSendsTheNextRequestsToGL) {
    const GLuint t = newTexture();
    GL::bindTexture2DN(2, t);
    // The cache now believes unit 2 is active with t bound and blending off; the three raw calls
    // that follow make GL differ on all of these.
    GL::blendFunc(GL_ONE, GL_ZERO);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);

    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    // Invalidation also resets the model-view stack, so the matrix just pushed is gone and the top
    // is identity.
    GL::invalidateStateCache();
    EXPECT_EQ(director->getMatrix(Director::MatrixStackType::MODELVIEW), Mat4::IDENTITY);

    // Though this is the same request as before, it now reaches GL, setting the active unit and
    // the binding again.
    GL::bindTexture2DN(2, t);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 2) << "an unknown active unit is set again";
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t));
    // Likewise the blend pair is sent again and turns off the blending enabled behind the cache's
    // back.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GL::deleteTexture(t);
}

TEST_F(GLStateCacheTest, AResizeKeepsTheCachedBlendPairTrue) {
    // A straight-alpha red quad at half opacity over blue; the resize sets
    // the Director's premultiplied default in between.
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_COLOR_NO_MVP);
    // The pair is set before the resize so that the cache holds it; after the resize the same
    // request must still reach GL.
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // If the resize set GL to the premultiplied default without telling the cache, the next call
    // would be skipped and red would be added whole, giving 255 instead of 128.
    director->onDesignResolutionChanged();
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    clear(0, 0, 1, 1);
    draw(state, quad(0, 0, kSize, kSize, Color4B(255, 0, 0, 128)));
    const Color4B blended = pixel(kSize / 2, kSize / 2);
    // Straight alpha at 128: red is 255 x 128 / 255, about 128, and blue keeps 255 x (1 - 128 /
    // 255), about 127.
    EXPECT_NEAR(blended.r, 128, 2) << "red scaled by its alpha, not added whole";
    EXPECT_NEAR(blended.b, 127, 2);
}

TEST_F(GLStateCacheTest, VertexArrayObjectsBindThroughTheCacheWhereAvailable) {
    const GL::VertexArrayFunctions* functions = GL::vertexArrays();
    ASSERT_NE(functions, nullptr) << "llvmpipe offers both OES extensions";
    GLuint vao = 0;
    functions->genVertexArrays(1, &vao);
    // Binding goes through the cache, which reaches GL here since nothing was bound before.
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    // Setting attribute enables first unbinds the VAO, so they change the default state and not
    // the VAO's.
    GL::enableVertexAttribs(0);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0) << "attribute enables belong to no VAO";

    // With vertex arrays turned off, vertexArrays() reports none and bindVAO issues nothing.
    GL::setVertexArraysEnabled(false);
    EXPECT_EQ(GL::vertexArrays(), nullptr);
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0) << "the plain path binds no VAO";
    // Turned back on before the test ends, so later tests find vertex arrays available again.
    GL::setVertexArraysEnabled(true);
    functions->deleteVertexArrays(1, &vao);
}

}  // namespace
}  // namespace engine
