// Program states: shared per program through the cache, held by nodes, and
// sending their uniform values by type through the program's value cache.
#include "engine/renderer/GLProgramState.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/2d/Node.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using GLProgramStateTest = testing_gl::GLContextTest;

// One uniform of every type a state sends.
constexpr const char* kVertex = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
uniform int u_int;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform mat4 u_mat4;
uniform vec4 u_called;
void main() {
    gl_Position = u_mat4 * a_position + vec4(float(u_int) + u_float, u_vec2, 1.0) + vec4(u_vec3, 0.0) + u_vec4 +
                  u_called + vec4(a_normal, 0.0);
}
)";

// The fragment shader's only uniform is the sampler u_image, which with the vertex shader's seven
// makes the eight a state of this program holds.
constexpr const char* kFragment = R"(
precision lowp float;
uniform sampler2D u_image;
void main() {
    gl_FragColor = texture2D(u_image, vec2(0.5));
}
)";

TEST_F(GLProgramStateTest, NodesWithOneProgramShareOneState) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor");
    Node* a = Node::create();
    Node* b = Node::create();
    a->setGLProgram(program);
    b->setGLProgram(program);
    ASSERT_NE(a->getGLProgramState(), nullptr);
    // Both nodes get their state by program, so they receive the one state the cache holds for it,
    // the same one asking by name returns.
    EXPECT_EQ(a->getGLProgramState(), b->getGLProgramState());
    EXPECT_EQ(a->getGLProgramState(),
              GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    EXPECT_EQ(a->getGLProgram(), program);
    GLProgramState* shared = a->getGLProgramState();
    EXPECT_EQ(shared->getReferenceCount(), 3u) << "the cache's and one per node";

    a->setGLProgram(program);
    a->setGLProgramState(shared);
    EXPECT_EQ(shared->getReferenceCount(), 3u) << "setting what is held changes nothing";

    // Clearing a node's state clears the program it reports too, and gives back that node's
    // reference, leaving the cache's and node a's.
    b->setGLProgramState(nullptr);
    EXPECT_EQ(b->getGLProgram(), nullptr);
    EXPECT_EQ(shared->getReferenceCount(), 2u);
}

TEST_F(GLProgramStateTest, ANodeReleasesItsStateWhenItGoes) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture");
    Node* node = Node::create();
    node->retain();
    // Clearing the pool drops the node's autorelease reference, so only the test's retain holds it
    // and the release below destroys it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    node->setGLProgramState(state);
    EXPECT_EQ(state->getReferenceCount(), 2u);
    node->release();
    EXPECT_EQ(state->getReferenceCount(), 1u);
    // Emptying the cache drops the state's last reference; asking by name afterwards has to build
    // a new state.
    GLProgramStateCache::getInstance()->removeAllGLProgramState();
    EXPECT_NE(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture"), nullptr)
        << "an emptied cache makes the state again";
}

TEST_F(GLProgramStateTest, UniformValuesAreSentByTheirType) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // Built directly, not through the cache, so the test's release at the end is the only
    // reference it gives back.
    auto* state = new GLProgramState();
    state->init(program);
    ASSERT_EQ(state->getUniformCount(), 8u);
    GLuint texture = 0;
    glGenTextures(1, &texture);

    state->getUniformValue("u_int")->setInt(7);
    state->getUniformValue("u_float")->setFloat(0.5f);
    state->getUniformValue("u_vec2")->setVec2(1, 2);
    state->getUniformValue("u_vec3")->setVec3(3, 4, 5);
    state->setUniformVec4("u_vec4", 6, 7, 8, 9);
    state->setUniformVec4("u_missing", 1, 1, 1, 1);
    Mat4 matrix;
    Mat4::createTranslation(1, 2, 3, &matrix);
    state->getUniformValue("u_mat4")->setMat4(matrix.m);
    // The sampler uniform is given the unit, 5, and the texture is bound on that unit; both are
    // checked after apply.
    state->getUniformValue("u_image")->setTexture(texture, 5);
    int calls = 0;
    // The callback runs during apply and sends the value itself through the program's setter, so
    // calls counts applications.
    state->setUniformCallback("u_called", [&calls](GLProgram* p, Uniform* u) {
        ++calls;
        p->setUniformLocationWith4f(u->location, 1, 1, 1, 1);
    });
    state->apply(Mat4::IDENTITY);

    const GLuint name = program->getProgram();
    auto location = [&](const char* n) { return program->getUniform(n)->location; };
    GLint i = 0;
    glGetUniformiv(name, location("u_int"), &i);
    EXPECT_EQ(i, 7);
    // Each read below overwrites the start of f, so each check picks the last component just read:
    // index 1 of u_vec2, 2 of u_vec3, 3 of u_vec4.
    std::array<float, 16> f{};
    glGetUniformfv(name, location("u_float"), f.data());
    EXPECT_EQ(f[0], 0.5f);
    glGetUniformfv(name, location("u_vec2"), f.data());
    EXPECT_EQ(f[1], 2.0f);
    glGetUniformfv(name, location("u_vec3"), f.data());
    EXPECT_EQ(f[2], 5.0f);
    glGetUniformfv(name, location("u_vec4"), f.data());
    EXPECT_EQ(f[3], 9.0f);
    glGetUniformfv(name, location("u_mat4"), f.data());
    // GL returns a mat4 column by column, so the translation's z of 3 is element 14.
    EXPECT_EQ(f[14], 3.0f);
    glGetUniformiv(name, location("u_image"), &i);
    EXPECT_EQ(i, 5) << "the sampler reads the texture's unit";
    GLint bound = 0;
    // The binding is read on unit 5, where setTexture put the texture, not on the unit active
    // before.
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(texture));
    EXPECT_EQ(calls, 1);

    state->release();
    GL::deleteTexture(texture);
}

TEST_F(GLProgramStateTest, AttributesEnableWhatTheStateSets) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // Both vertex shader attributes are listed, but none is enabled until it is given a pointer or
    // a callback.
    EXPECT_EQ(state->getVertexAttribCount(), 2u);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u) << "nothing set, nothing enabled";

    static const float positions[4] = {};
    state->setVertexAttribPointer("a_position", 4, GL_FLOAT, GL_FALSE, 0, positions);
    int called = 0;
    state->setVertexAttribCallback("a_normal", [&called](VertexAttrib* attribute) {
        ++called;
        EXPECT_EQ(attribute->index, GLProgram::VERTEX_ATTRIB_NORMAL);
    });
    // A name the program does not have adds no flag, so the mask holds only bit 0 for a_position
    // and the normal's bit.
    state->setVertexAttribPointer("a_missing", 1, GL_FLOAT, GL_FALSE, 0, positions);
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u << 0 | 1u << GLProgram::VERTEX_ATTRIB_NORMAL);

    // Applying enables each flagged attribute, sets a_position's client pointer and calls the
    // normal's callback once.
    state->applyAttributes();
    GLint enabled = 0;
    glGetVertexAttribiv(GLProgram::VERTEX_ATTRIB_NORMAL, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, positions);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace engine
