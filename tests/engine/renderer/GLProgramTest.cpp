// Compiling, linking and the uniform value cache of one program, on a real
// context.
#include "engine/renderer/GLProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/renderer/GLProgramCache.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using GLProgramTest = testing_gl::GLContextTest;

// The ENG_ names are not declared in these sources; programs built from them still link, and the
// linking test counts them as the engine's, not the program's.
constexpr const char* kVertex = R"(
attribute vec4 a_position;
uniform vec4 u_offset;
uniform vec4 u_palette[3];
void main() {
    gl_Position = ENG_MVPMatrix * a_position + u_offset + u_palette[2] + ENG_SinTime;
}
)";

constexpr const char* kFragment = R"(
precision lowp float;
void main() {
    gl_FragColor = vec4(1.0);
}
)";

// Reads a vec4 uniform back from GL, which shows what was really sent regardless of the program's
// value cache.
std::array<float, 4> uniform4(GLuint program, GLint location) {
    std::array<float, 4> values{};
    glGetUniformfv(program, location, values.data());
    return values;
}

TEST_F(GLProgramTest, ACompileFailureIsFalseAndLogsTheShaderLog) {
    GLProgram* program = new GLProgram();
    testing::internal::CaptureStdout();
    // The fragment source lacks the semicolon after vec4(1.0), so compiling fails.
    EXPECT_FALSE(program->initWithByteArrays(kVertex, "void main() { gl_FragColor = vec4(1.0) }"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("fragment shader does not compile"), std::string::npos) << out;
    // The output has to be longer than the message header alone, which shows GL's compile log was
    // appended.
    EXPECT_GT(out.size(), std::string("GLProgram: the fragment shader does not compile: \n").size())
        << "the GL log follows";
    program->release();
}

TEST_F(GLProgramTest, ALinkFailureIsFalseAndLogsTheProgramLog) {
    // "ENG_Time" used by both stages: declared highp in one and mediump in
    // the other, which GLSL ES does not link.
    constexpr const char* fragment = R"(
precision lowp float;
void main() {
    gl_FragColor = vec4(ENG_Time.x);
}
)";
    testing::internal::CaptureStdout();
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = a_position * ENG_Time.y; }", fragment);
    const std::string out = testing::internal::GetCapturedStdout();
    // A link failure gives null rather than an unlinked program.
    EXPECT_EQ(program, nullptr);
    EXPECT_NE(out.find("does not link"), std::string::npos) << out;
}

TEST_F(GLProgramTest, LinkingListsOwnUniformsByBaseNameAndTheFixedAttributes) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // Only u_offset and u_palette count; ENG_MVPMatrix and ENG_SinTime are left out.
    EXPECT_EQ(program->getUniforms().size(), 2u) << "the ENG_ uniforms are the engine's";
    const Uniform* palette = program->getUniform("u_palette");
    ASSERT_NE(palette, nullptr) << "an array is known by its base name";
    EXPECT_EQ(palette->size, 3);
    EXPECT_EQ(palette->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    // The element name u_palette[0] that GLSL ES reports for an array is not a key of its own.
    EXPECT_EQ(program->getUniform("u_palette[0]"), nullptr);
    ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);
    // The shader uses no projection-only matrix, so that location is -1, while the MVP matrix it
    // does use has one.
    EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_P_MATRIX), -1);
    EXPECT_NE(program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
}

TEST_F(GLProgramTest, AnUnchangedUniformValueIsNotSentAgain) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // use() makes the program current, which the raw glUniform4f below needs in order to reach
    // this program.
    program->use();
    const GLint location = program->getUniform("u_offset")->location;
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program->getProgram(), location), (std::array<float, 4>{1, 2, 3, 4}));

    // The 9s are written behind the cache's back, so the cache still records 1, 2, 3, 4 as sent
    // for this location.
    glUniform4f(location, 9, 9, 9, 9);
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program->getProgram(), location), (std::array<float, 4>{9, 9, 9, 9}))
        << "the repeat issued nothing";
    // One changed component makes the whole value new, so it is sent.
    program->setUniformLocationWith4f(location, 1, 2, 3, 5);
    EXPECT_EQ(uniform4(program->getProgram(), location), (std::array<float, 4>{1, 2, 3, 5}));
}

TEST_F(GLProgramTest, TheValueCacheComparesWhatWasSentForEachLocation) {
    // A plain program on the stack, never linked: the value cache compares bytes per location
    // without any GL program.
    GLProgram program;
    const float four[4] = {1, 2, 3, 4};
    const float sixteen[16] = {1, 2, 3, 4};
    EXPECT_FALSE(program.updateUniformLocation(-1, four, sizeof(four))) << "no location, nothing to send";
    EXPECT_TRUE(program.updateUniformLocation(7, four, sizeof(four)));
    EXPECT_FALSE(program.updateUniformLocation(7, four, sizeof(four)));
    // The 16-float value is longer than what was recorded, so it counts as new even though its
    // first four floats match.
    EXPECT_TRUE(program.updateUniformLocation(7, sixteen, sizeof(sixteen))) << "a longer value is new";
    EXPECT_FALSE(program.updateUniformLocation(7, sixteen, sizeof(sixteen)));
    // The 4-float value now matches the first 16 bytes recorded, so it counts as already sent.
    EXPECT_FALSE(program.updateUniformLocation(7, four, sizeof(four))) << "its first bytes are what GL holds";
    EXPECT_TRUE(program.updateUniformLocation(8, four, sizeof(four))) << "each location on its own";
}

TEST_F(GLProgramTest, BuiltInsFollowTheFrameClockAndTheMatrices) {
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    // With a one-second interval, 8 frames give the time the sine-time values below fit: 8 divided
    // by 8, 4 and 2 gives 1, 2 and 4.
    director->setAnimationInterval(1.0);
    for (int frame = 0; frame < 8; ++frame)
        director->drawScene();
    ASSERT_EQ(director->getTotalFrames(), 8u);

    Mat4 modelView;
    Mat4::createTranslation(5, 6, 0, &modelView);
    program->use();
    program->setUniformsForBuiltins(modelView);

    const auto sinTime =
        uniform4(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_SIN_TIME));
    EXPECT_EQ(sinTime[0], 1.0f);
    EXPECT_EQ(sinTime[1], 2.0f);
    EXPECT_EQ(sinTime[2], 4.0f);
    EXPECT_FLOAT_EQ(sinTime[3], std::sin(8.0f)) << "only the last component is a sine";

    Mat4 expected;
    // The MVP matrix must be the Director's projection times the given model-view, in that order.
    Mat4::multiply(director->getMatrix(Director::MatrixStackType::PROJECTION), modelView, &expected);
    Mat4 sent;
    glGetUniformfv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX),
                   sent.m);
    EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace engine
