// Progress timers over sheet frames: the radial fan's vertices, bars by
// pixel count, clamping, rotated frames, settings in any order, and drawing
// after a sprite batch; ProgressFromTo driving one through the Scheduler.
#include "engine/2d/ProgressTimer.h"

#include <gtest/gtest.h>

#include "engine/2d/ActionProgressTimer.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/2d/SpriteSceneTest.h"

namespace engine {
namespace {

using namespace spritesheet;
using Type = ProgressTimer::Type;

// Drives ProgressTimer over frames of the shared sheet and checks its vertex list and the pixels
// it draws in the fixture's 128 x 128 view. Each test builds timers through timerOf, which wraps a
// frame sprite, pins its lower-left corner and adds it to the already running scene, so the next
// frame() or frameCount() call draws it. Where a case table is used, the cases run in order on one
// timer, so each starts from the state the case before left. The last test advances the Director's
// Scheduler by hand instead of drawing.
class ProgressTimerTest : public SpriteSceneTest {
protected:
    // A timer over the named frame, its box's lower-left corner at (x, y).
    ProgressTimer* timerOf(const std::string& name, float x = 0, float y = 0) {
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithSpriteFrameName(name));
        timer->setAnchorPoint(Vec2(0, 0));
        timer->setPosition(x, y);
        // Without a parent in the running scene the timer would never be visited, so frame() and
        // frameCount() would see nothing of it.
        scene->addChild(timer);
        return timer;
    }

    // Positions only, so vertex lists can be compared without their colours or texture
    // coordinates.
    static std::vector<Vec2> positions(ProgressTimer* timer) {
        std::vector<Vec2> out;
        for (const ProgressTimer::Vertex& vertex : timer->getVertices())
            out.push_back(vertex.position);
        return out;
    }
};

TEST_F(ProgressTimerTest, TheRadialFanGrowsClockwiseFromTwelve) {
    struct Case {
        float percentage;
        std::vector<Vec2> fan;  // in the 32 x 32 frame's points
    };
    // The fan starts at the centre (16, 16), then the top-middle start point, then each corner the
    // sweep has passed, and ends where the sweep stops. At 25 % that is a quarter turn, ending mid
    // right edge at (32, 16); at 0 % the start point is repeated, giving a fan with no area.
    const Case cases[] = {
        {0, {{16, 16}, {16, 32}, {16, 32}}},
        {25, {{16, 16}, {16, 32}, {32, 32}, {32, 16}}},
        {50, {{16, 16}, {16, 32}, {32, 32}, {32, 0}, {16, 0}}},
        {100, {{16, 16}, {16, 32}, {32, 32}, {32, 0}, {0, 0}, {0, 32}, {16, 32}}},
    };
    ProgressTimer* timer = timerOf("plain.png");
    timer->setPercentage(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        timer->setPercentage(c.percentage);
        const std::vector<Vec2> fan = positions(timer);
        // ASSERT, not EXPECT, so a wrong count ends the case before the index loop reads past the
        // end of c.fan.
        ASSERT_EQ(fan.size(), c.fan.size());
        for (std::size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].x, c.fan[i].x, 1e-3) << i;
            EXPECT_NEAR(fan[i].y, c.fan[i].y, 1e-3) << i;
        }
    }
    timer->setPercentage(25);
    // At 25 % the fan covers the 16 x 16 quarter between twelve and three o'clock, 256 of the
    // frame's 1024 pixels.
    EXPECT_EQ(frameCount(kPlain), 16 * 16) << "the top-right quarter";
}

TEST_F(ProgressTimerTest, BarsShowThePartTheirRateAndMidpointGive) {
    struct Case {
        const char* name;
        Vec2 rate;
        Vec2 midpoint;
        float percentage;
        int pixels;
    };
    // Worked sizes for the 32 x 32 frame: 50 % of the width from the left edge is 16 columns; 30 %
    // of the height is 9.6 points, which covers 10 rows of pixel centres; 50 % on both axes around
    // the centre is a 16 x 16 square; a zero rate leaves both axes whole, so even 0 % draws all
    // 1024 pixels.
    const Case cases[] = {
        {"left half", Vec2(1, 0), Vec2(0, 0.5f), 50, 16 * 32},
        {"bottom 30 percent", Vec2(0, 1), Vec2(0.5f, 0), 30, 32 * 10},
        {"centre outwards, both axes", Vec2(1, 1), Vec2(0.5f, 0.5f), 50, 16 * 16},
        {"rate 0 is always full", Vec2(0, 0), Vec2(0.5f, 0.5f), 0, 32 * 32},
    };
    ProgressTimer* timer = timerOf("plain.png");
    timer->setType(Type::BAR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setBarChangeRate(c.rate);
        timer->setMidpoint(c.midpoint);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(frameCount(kPlain), c.pixels);
    }
}

TEST_F(ProgressTimerTest, PercentagesAreClampedAndMidpointsHeldInside) {
    ProgressTimer* timer = timerOf("plain.png");
    // Out-of-range values are stored clamped: the percentage to 0..100 and each midpoint
    // coordinate to 0..1, as the getters show.
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0);
    timer->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
}

TEST_F(ProgressTimerTest, ARotatedFrameSwapsTheTextureAxes) {
    ProgressTimer* timer = timerOf("rotated.png");
    timer->setType(Type::BAR);
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setPercentage(50);
    // The rotated frame is 30 x 40 points, so the half bar is 15 wide. The points at x 7 fall in
    // its left quarters, below y 20 the bottom one and above it the top one, while x 22 lies past
    // the bar and shows the cleared background.
    const std::vector<Color4B> expected = {kBottomLeft, kTopLeft, kBackground, kBackground};
    EXPECT_EQ(frame({{7, 10}, {7, 30}, {22, 10}, {22, 30}}), expected) << "the sprite's left half, upright";
}

TEST_F(ProgressTimerTest, AnyOrderOfSettingGivesOnePicture) {
    // The first timer gets its percentage before it is a bar and its rate last, the second the
    // other way round; equal vertex lists show the order does not change the result.
    ProgressTimer* first = timerOf("plain.png");
    first->setPercentage(50);
    first->setType(Type::BAR);
    first->setMidpoint(Vec2(0, 0.5f));
    first->setBarChangeRate(Vec2(1, 0));

    ProgressTimer* second = timerOf("plain.png", 64, 0);
    second->setType(Type::BAR);
    second->setBarChangeRate(Vec2(1, 0));
    second->setMidpoint(Vec2(0, 0.5f));
    second->setPercentage(50);
    EXPECT_EQ(positions(first), positions(second));
    // Two half bars of 16 x 32 pixels, one at x 0 and one at x 64, so 1024 pixels in all.
    EXPECT_EQ(frameCount(kPlain), 2 * 16 * 32);

    first->setSprite(nullptr);
    EXPECT_TRUE(first->getVertices().empty());
    EXPECT_EQ(first->getContentSize(), Size(0, 0));
    EXPECT_EQ(frameCount(kPlain), 16 * 32) << "a timer without sprite draws nothing";
}

TEST_F(ProgressTimerTest, ColourAndOpacityAreTheSprites) {
    ProgressTimer* timer = timerOf("plain.png");
    timer->setPercentage(100);
    timer->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(timer->getSprite()->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(timer->getColor(), Color3B(0, 255, 0));
    timer->setOpacity(128);
    EXPECT_EQ(timer->getOpacity(), 128);
    // The vertex colour carries the opacity premultiplied: green 255 scaled by 128 / 255 gives
    // 128, alpha is 128, and red and blue stay 0.
    EXPECT_EQ(timer->getVertices().front().color, Color4B(0, 128, 0, 128));
}

TEST_F(ProgressTimerTest, ATimerDrawnRightAfterASpriteBatchStillDraws) {
    SpriteBatchNode* batch =
        SpriteBatchNode::createWithTexture(director->getTextureCache()->getTextureForKey("sheet.png"), 0);
    scene->addChild(batch);
    Sprite* batched = frameSprite("alias.png", 64, 64);
    batch->addChild(batched);
    ProgressTimer* timer = timerOf("plain.png");
    timer->setPercentage(100);
    const std::vector<Color4B> expected = {kAliased, kPlain};
    // (70, 70) lies inside the 20 x 20 aliased sprite at (64, 64) and (16, 16) inside the timer,
    // so both draws reached the screen.
    EXPECT_EQ(frame({{70, 70}, {16, 16}}), expected);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2);
}

TEST_F(ProgressTimerTest, ProgressFromToSweepsThroughTheScheduler) {
    ProgressTimer* timer = timerOf("plain.png");
    frame({});  // the scene enters, its actions run
    timer->runAction(ProgressFromTo::create(1, 20, 80));
    // A zero-length step already applies the action's start value, 20.
    director->getScheduler()->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20);
    director->getScheduler()->update(0.5f);
    // Half of the one-second duration: 20 + 0.5 x (80 - 20) = 50.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    director->getScheduler()->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);

    // The reverse runs from 80 back to 20 over the same second.
    ProgressFromTo* back = ProgressFromTo::create(1, 20, 80)->reverse();
    timer->runAction(back);
    director->getScheduler()->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
    director->getScheduler()->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20);

    Sprite* notATimer = frameSprite("plain.png");
    scene->addChild(notATimer);
    // A plain sprite has no percentage to set, yet the action still runs its second and is then
    // removed.
    Action* misplaced = ProgressFromTo::create(1, 0, 100)->clone();
    misplaced->setTag(7);
    notATimer->runAction(misplaced);
    director->getScheduler()->update(0);
    director->getScheduler()->update(1);
    EXPECT_EQ(notATimer->getActionByTag(7), nullptr) << "it ran its time and changed nothing";
}

}  // namespace
}  // namespace engine
