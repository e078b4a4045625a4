// The clamp that keeps a dragged map over the whole view.
#include "Classes/support/ScrollTouchInfo.h"

#include <gtest/gtest.h>

#include "engine/2d/Node.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using ScrollTouchInfoTest = testing_gl::GLContextTest;

// Each row checks the clamp on the scaled content size, using the x scale for both axes, against
// the view. Row one: 1024 × 768 at 1.109375 is 1136 × 852, so x is held in [0, 0] and y in [640 −
// 852, 0] = [−212, 0], and (50, −300) becomes (0, −212).
TEST_F(ScrollTouchInfoTest, TheNodeAlwaysCoversTheView) {
    struct Row {
        const char* name;
        Size content;
        float scale;
        Vec2 position;
        Size view;
        Vec2 fitted;
    };
    for (const Row& row : {
             Row{"a 4:3 map scaled to the width: the top edge stops at the view's", Size(1024, 768),
                 1.109375f, Vec2(50, -300), Size(1136, 640), Vec2(0, -212)},
             Row{"inside the bounds nothing moves", Size(1024, 768), 1.109375f, Vec2(0, -100),
                 Size(1136, 640), Vec2(0, -100)},
             Row{"the right and top edges stop at the view's", Size(2000, 1000), 1, Vec2(-5000, -5000),
                 Size(1000, 500), Vec2(-1000, -500)},
             Row{"the x scale counts for both axes", Size(1000, 1000), 2, Vec2(-1500, -1500), Size(1000, 500),
                 Vec2(-1000, -1500)},
             Row{"a smaller node sits at view - content, from the right", Size(500, 800), 1, Vec2(-300, 0),
                 Size(1000, 500), Vec2(500, 0)},
             Row{"a smaller node sits at view - content, from the left", Size(500, 800), 1, Vec2(300, 0),
                 Size(1000, 500), Vec2(500, 0)},
         }) {
        ScrollTouchInfo drag;
        drag.node = Node::create();
        drag.node->setContentSize(row.content);
        drag.node->setScale(row.scale);
        EXPECT_EQ(drag.fitPosition(row.position, row.view), row.fitted) << row.name;
    }
}

TEST_F(ScrollTouchInfoTest, FittingWithoutADraggedNodeStopsTheProgram) {
    // A default drag has no touch (id −1) and no node; fitPosition asserts on the node, which ends
    // the process.
    const ScrollTouchInfo idle;
    EXPECT_EQ(idle.touchId, -1);
    EXPECT_DEATH(idle.fitPosition(Vec2(), Size(100, 100)), "Assertion failed: node");
}

}  // namespace
}  // namespace engine
