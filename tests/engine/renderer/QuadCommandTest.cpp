// Quad commands: the material id that decides batching, and the program
// state every quad command needs.
#include "engine/renderer/QuadCommand.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include "engine/renderer/GLProgram.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/QuadNode.h"

namespace engine {
namespace {

using QuadCommandTest = testing_gl::GLContextTest;

// Builds a one-quad command at global order 0 with an identity transform and no flags, and returns
// the material id that init computed. The quad and the command are dropped afterwards.
std::uint32_t materialID(GLuint texture, GLProgramState* state, const BlendFunc& blend) {
    TexturedQuad quad;
    QuadCommand command;
    command.init(0, texture, state, blend, &quad, 1, Mat4::IDENTITY, 0);
    return command.getMaterialID();
}

TEST_F(QuadCommandTest, MaterialIdsHashProgramTextureAndBlendUnlessTheStateHasUniforms) {
    GLProgramState* plain = testing_gl::quadProgramState();
    GLProgramState* withUniform =
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    const BlendFunc blend = BlendFunc::kAlphaPremultiplied;

    const std::uint32_t id = materialID(5, plain, blend);
    // The id is nonzero for the plain program, since 0 is what the test expects for the
    // never-batched uniform program below.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(materialID(5, plain, blend), id) << "equal inputs, equal ids";
    EXPECT_NE(materialID(5, plain, {blend.src, GL_ONE}), id) << "another blend destination";
    EXPECT_NE(materialID(6, plain, blend), id) << "another texture";
    EXPECT_EQ(materialID(5, withUniform, blend), 0u) << "a program with \"u_color\" is never batched";

    // The id is rebuilt independently as XXH32 over four int32 values (program name, texture name,
    // blend source, blend destination) with seed 0. A different order or width would change every
    // id.
    const std::int32_t key[4] = {static_cast<std::int32_t>(plain->getGLProgram()->getProgram()), 5,
                                 static_cast<std::int32_t>(blend.src), static_cast<std::int32_t>(blend.dst)};
    EXPECT_EQ(id, XXH32(key, sizeof(key), 0)) << "program, texture, source, destination; seed 0";
}

// Global order is not part of the material. Re-init at order 3 keeps the id, while a new texture
// changes both the id and the stored material.
TEST_F(QuadCommandTest, ReinitialisingWithAnotherTextureChangesTheMaterial) {
    TexturedQuad quad;
    QuadCommand command;
    GLProgramState* state = testing_gl::quadProgramState();
    command.init(0, 5, state, BlendFunc::kDisable, &quad, 1, Mat4::IDENTITY, 0);
    const std::uint32_t first = command.getMaterialID();
    command.init(3, 5, state, BlendFunc::kDisable, &quad, 1, Mat4::IDENTITY, 0);
    EXPECT_EQ(command.getMaterialID(), first);
    EXPECT_EQ(command.getGlobalOrder(), 3);
    command.init(0, 6, state, BlendFunc::kDisable, &quad, 1, Mat4::IDENTITY, 0);
    EXPECT_NE(command.getMaterialID(), first);
    EXPECT_EQ(command.getMaterial().texture, 6u);
}

using QuadCommandDeathTest = QuadCommandTest;

// EXPECT_DEATH runs init in a child process and matches its error output against the assertion
// text, so a null program state must end the process instead of returning.
TEST_F(QuadCommandDeathTest, ANullProgramStateStopsTheProgram) {
    TexturedQuad quad;
    QuadCommand command;
    EXPECT_DEATH(command.init(0, 5, nullptr, BlendFunc::kDisable, &quad, 1, Mat4::IDENTITY, 0),
                 "glProgramState != nullptr");
}

}  // namespace
}  // namespace engine
