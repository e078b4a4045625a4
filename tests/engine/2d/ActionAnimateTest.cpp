// The frame-animation action through the Director's action manager: frame
// changes at their split times over two loops, the previous frame restored,
// one event per shown frame with user information, reverse, clone, and a
// target that is not a sprite.
#include "engine/2d/ActionAnimate.h"

#include <gtest/gtest.h>

#include "engine/2d/Animation.h"
#include "engine/2d/AnimationFrame.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/2d/SpriteSceneTest.h"

namespace engine {
namespace {

using namespace spritesheet;

// Builds four sheet frames of one delay unit each, with the odd ones carrying user info "frame" =
// index, and adds a sprite from "plain.png" to the scene. Each frame-displayed event is checked
// against the sprite, and its info number is appended to events.
class AnimateTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        Texture2D* sheet = director->getTextureCache()->getTextureForKey("sheet.png");
        // Four 8 x 8 frames told apart by their x.
        for (int i = 0; i < 4; ++i) {
            ValueMap info;
            // Only frames 1 and 3 get user info, so every event list the tests expect holds just
            // 1s and 3s.
            if (i % 2 == 1) info["frame"] = Value(i);
            frames.push_back(AnimationFrame::create(
                SpriteFrame::createWithTexture(sheet, Rect(i * 8.0f, 100, 8, 8), false, Vec2(), Size(8, 8)),
                1, info));
        }
        sprite = frameSprite("plain.png");
        scene->addChild(sprite);
        frame({});  // the scene enters: its actions run
        director->getEventDispatcher()->addCustomEventListener(
            Animate::kFrameDisplayedEvent, [this](EventCustom* e) {
                const auto* data = static_cast<const AnimationFrameData*>(e->getUserData());
                EXPECT_EQ(data->target, sprite);
                events.push_back(data->userInfo->at("frame").asInt());
            });
    }

    // The frame the sprite shows: 0 to 3, or -1 for another.
    int shown() const {
        const float x = sprite->getTextureRect().origin.x;
        // Sheet frames are 8 wide and the plain sprite's rect is 32 wide, so the width tells them
        // apart; x 16 gives frame 2.
        return sprite->getTextureRect().size.width == 8 ? static_cast<int>(x / 8) : -1;
    }

    void step(float dt) { director->getScheduler()->update(dt); }

    std::vector<AnimationFrame*> frames;
    Sprite* sprite = nullptr;
    std::vector<int> events;
};

TEST_F(AnimateTest, TwoLoopsShowEachFrameAtItsTimeAndRestoreTheOldFrame) {
    // Four frames of one unit at 0.1 s each, played twice: 4 × 0.1 × 2 = 0.8 s.
    Animation* animation = Animation::create(frames, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    sprite->runAction(animate);

    // The first step gives progress 0 and drops its time, so after the 0.05 step the clock reads
    // 0.05 s. The frame index is the elapsed tenths modulo 4; for example, 0.45 s is in the fifth
    // tenth, which is frame 0 of the second loop.
    step(0);
    step(0.05f);
    std::vector<int> seen = {shown()};
    for (int i = 0; i < 7; ++i) {
        step(0.1f);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3})) << "sampled at 0.05, 0.15 ... 0.75 s";
    EXPECT_EQ(events, (std::vector<int>{1, 3, 1, 3})) << "one event per showing of a frame with user info";
    // The clock passes 0.85 s, beyond 0.8, so the action ends and, with the restore flag set, puts
    // back the plain frame.
    step(0.1f);
    EXPECT_EQ(shown(), -1) << "the frame from before the animation is back";
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 100, 32, 32));
}

TEST_F(AnimateTest, AFrameTimeSpanningSeveralFramesShowsEachOnce) {
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f, 1)));
    step(0);
    // One step jumps from 0 to 0.35 s, past frames 1 and 2 onto frame 3, yet both frames that
    // carry info still send their event.
    step(0.35f);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(events, (std::vector<int>{1, 3}));
    // 0.45 s passes the 0.4 s duration, so the action ends.
    step(0.1f);
    EXPECT_EQ(shown(), 3) << "without the restore flag the last frame stays";
}

TEST_F(AnimateTest, ReverseAndClonePlayTheirOwnFrames) {
    Animation* animation = Animation::create(frames, 0.1f, 1);
    Animate* animate = Animate::create(animation);
    // The clone owns a separate Animation that holds the same frames.
    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), animation);
    EXPECT_EQ(copy->getAnimation()->getFrames(), animation->getFrames());

    // The reverse plays 3, 2, 1, 0: frame 3 at 0.05 s, and frame 0 at 0.35 s, in the fourth tenth.
    sprite->runAction(animate->reverse());
    step(0);
    step(0.05f);
    EXPECT_EQ(shown(), 3);
    step(0.3f);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, ATargetThatIsNotASpriteIsLeftAlone) {
    // A plain Node shows no frames. Tag 5 lets the test look the action up after 0.5 s, which is
    // past the 0.4 s duration.
    Node* plain = Node::create();
    scene->addChild(plain);
    Action* animate = Animate::create(Animation::create(frames, 0.1f, 1));
    animate->setTag(5);
    plain->runAction(animate);
    step(0);
    step(0.5f);
    EXPECT_EQ(plain->getActionByTag(5), nullptr) << "it ran its time";
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine
