#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/base/Touch.h"

using namespace engine;

namespace {

// Without a GL view the Director's conversion keeps points as they are, so the
// raw arithmetic of the touch shows through.
TEST(TouchTest, BeganUpdateGivesZeroDeltaAndStartAtTheFirstPoint) {
    Touch touch;
    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(touch.getDelta(), Vec2(0, 0));
    EXPECT_EQ(touch.getStartLocation(), touch.getLocation());
}

TEST(TouchTest, MoveKeepsTheStartAndDeltaIsTheLastStepOnly) {
    Touch touch;
    touch.setTouchInfo(0, 10, 20);
    touch.setTouchInfo(0, 15, 22);
    touch.setTouchInfo(0, 16, 30);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 22));
    EXPECT_EQ(touch.getLocationInView(), Vec2(16, 30));
    EXPECT_EQ(touch.getStartLocation(), Director::getInstance()->convertToGL(Vec2(10, 20)));
    EXPECT_EQ(touch.getDelta(), Director::getInstance()->convertToGL(Vec2(16, 30)) -
                                    Director::getInstance()->convertToGL(Vec2(15, 22)));
}

}  // namespace
