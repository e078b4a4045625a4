// Filing commands into the five sub-queues, and their sorting.
#include "engine/renderer/RenderQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {
namespace {

// Negative and positive orders go to their own sub-queues whatever the 3D flag. Only order zero
// splits further: 2D goes to GLOBALZ_ZERO, and 3D is split by transparency. NaN is neither below
// nor above zero, so it lands with the 2D zeros.
TEST(RenderQueue, CommandsAreFiledByGlobalOrderAndTheir3DFlags) {
    struct Case {
        const char* what;
        float order;
        bool render3D;
        bool transparent;
        RenderQueue::QueueGroup group;
    };
    const Case cases[] = {
        {"negative", -0.5f, false, true, RenderQueue::GLOBALZ_NEG},
        {"negative, 3D", -1, true, false, RenderQueue::GLOBALZ_NEG},
        {"zero, 2D", 0, false, true, RenderQueue::GLOBALZ_ZERO},
        {"zero, 3D opaque", 0, true, false, RenderQueue::OPAQUE_3D},
        {"zero, 3D transparent", 0, true, true, RenderQueue::TRANSPARENT_3D},
        {"positive", 3, true, true, RenderQueue::GLOBALZ_POS},
        {"not a number: unsorted with the 2D zeros", std::nanf(""), false, true, RenderQueue::GLOBALZ_ZERO},
    };
    for (const Case& c : cases) {
        RenderQueue queue;
        CustomCommand command;
        command.init(c.order, Mat4::IDENTITY, c.render3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
        command.setTransparent(c.transparent);
        queue.push_back(&command);
        // The whole sub-queue is compared, so the command must be in that group and be its only
        // entry.
        EXPECT_EQ(queue.getSubQueue(c.group), std::vector<RenderCommand*>{&command}) << c.what;
        EXPECT_EQ(queue.size(), 1u);
        queue.clear();
        EXPECT_EQ(queue.size(), 0u);
    }
}

TEST(RenderQueue, SortingKeepsTheSubmissionOrderOfEqualKeys) {
    // Enough commands that the sort is not a plain insertion sort, which
    // would be stable by chance.
    RenderQueue queue;
    // A deque keeps each command at a fixed address as more are added, so the pointers handed to
    // the queue stay valid.
    std::deque<CustomCommand> commands;
    std::vector<RenderCommand*> expected[3];
    for (int i = 0; i < 200; ++i) {
        // (i * 7) % 3 cycles 0, 1, 2, so the keys interleave. Key k gets order -1 - k, and since
        // ascending order puts -3 first, key 2 fills expected[0].
        const int key = (i * 7) % 3;
        CustomCommand& command = commands.emplace_back();
        command.init(-1.0f - static_cast<float>(key));
        queue.push_back(&command);
        expected[2 - key].push_back(&command);
    }
    queue.sort();
    std::vector<RenderCommand*> inOrder;
    for (const auto& group : expected)
        inOrder.insert(inOrder.end(), group.begin(), group.end());
    EXPECT_EQ(queue.getSubQueue(RenderQueue::GLOBALZ_NEG), inOrder) << "ascending order, then submission";
}

}  // namespace
}  // namespace engine
