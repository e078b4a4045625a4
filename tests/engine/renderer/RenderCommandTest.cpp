// The command base's 3D flag and depth, and custom commands.
#include "engine/renderer/RenderCommand.h"

#include <gtest/gtest.h>

#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {
namespace {

// Flags 1 | 2 leave is3D false, so the 3D flag is neither of those two bits. Depth stays 0 both
// times because init alone does not compute it, and the order reads back as the float -1.
TEST(RenderCommand, InitWithoutThe3DBitIs2DAtDepthZero) {
    CustomCommand command;
    Mat4 far;
    Mat4::createTranslation(0, 0, -500, &far);
    command.init(2, far, RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f) << "no camera is visiting: the depth stays";
    command.init(-1, far, 1 | 2);
    EXPECT_FALSE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f);
    EXPECT_EQ(command.getGlobalOrder(), -1.0f);
    EXPECT_EQ(command.getType(), RenderCommand::Type::CUSTOM_COMMAND);
}

// execute with no callback set returns without effect. Once func is assigned, one execute calls it
// exactly once.
TEST(RenderCommand, ACustomCommandRunsItsCallbackAndWithoutOneDoesNothing) {
    CustomCommand command;
    command.execute();
    int calls = 0;
    command.func = [&calls] { ++calls; };
    command.execute();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
