// Frame animations: their durations, what a clone shares, and the cache of
// named animations.
#include "engine/2d/Animation.h"

#include <gtest/gtest.h>

#include "engine/2d/AnimationCache.h"
#include "engine/2d/AnimationFrame.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"

namespace engine {
namespace {

class AnimationTest : public testing::Test {
protected:
    // Empties the current autorelease pool so each test's objects are let go, then ends the
    // director and runs its main loop once.
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::getInstance()->end();
        Director::getInstance()->mainLoop();
    }

    // A 4 x 4 frame with no texture, placed at x, so different x values give frames with different
    // rects.
    static SpriteFrame* frame(float x) {
        return SpriteFrame::createWithTexture(nullptr, Rect(x, 0, 4, 4), false, Vec2(), Size(4, 4));
    }
};

// Seven frames of one unit at 0.1 s each give 0.7 s. Frames of 1, 2 and 3 units at 0.5 s per unit
// give 6 units and 3 s, and loops default to 1.
TEST_F(AnimationTest, DurationIsUnitsTimesSecondsPerUnit) {
    std::vector<SpriteFrame*> spriteFrames;
    for (int i = 0; i < 7; ++i)
        spriteFrames.push_back(frame(static_cast<float>(i)));
    Animation* even = Animation::createWithSpriteFrames(spriteFrames, 0.1f, 2);
    EXPECT_EQ(even->getFrames().size(), 7u);
    EXPECT_FLOAT_EQ(even->getTotalDelayUnits(), 7);
    EXPECT_FLOAT_EQ(even->getDuration(), 0.7f);
    EXPECT_EQ(even->getLoops(), 2u);
    EXPECT_EQ(even->getFrames()[3]->getSpriteFrame(), spriteFrames[3]);
    EXPECT_FLOAT_EQ(even->getFrames()[3]->getDelayUnits(), 1);

    std::vector<AnimationFrame*> frames;
    for (int units = 1; units <= 3; ++units)
        frames.push_back(AnimationFrame::create(frame(0), static_cast<float>(units), ValueMap()));
    Animation* uneven = Animation::create(frames, 0.5f);
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 6);
    EXPECT_FLOAT_EQ(uneven->getDuration(), 3.0f);
    EXPECT_EQ(uneven->getLoops(), 1u);
}

// The cloned animation holds the same frame objects, so first's count is 3: one from creation plus
// one for each animation. Cloning a frame instead makes a new sprite frame with the same rect and
// copies the delay and the user info.
TEST_F(AnimationTest, CloneSharesTheFramesAndAFrameCloneCopiesItsSpriteFrame) {
    ValueMap info;
    info["step"] = Value(1);
    AnimationFrame* first = AnimationFrame::create(frame(0), 2, info);
    Animation* animation =
        Animation::create({first, AnimationFrame::create(frame(4), 1, ValueMap())}, 0.25f, 3);
    animation->setRestoreOriginalFrame(true);

    Animation* copy = animation->clone();
    EXPECT_NE(copy, animation);
    EXPECT_EQ(copy->getFrames(), animation->getFrames()) << "the same frame objects";
    EXPECT_EQ(first->getReferenceCount(), 3u) << "created, held by both animations";
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_FLOAT_EQ(copy->getDuration(), animation->getDuration());

    AnimationFrame* frameCopy = first->clone();
    EXPECT_NE(frameCopy->getSpriteFrame(), first->getSpriteFrame());
    EXPECT_EQ(frameCopy->getSpriteFrame()->getRectInPixels(), first->getSpriteFrame()->getRectInPixels());
    EXPECT_FLOAT_EQ(frameCopy->getDelayUnits(), 2);
    EXPECT_EQ(frameCopy->getUserInfo().at("step").asInt(), 1);
}

// Adding under a name already in use replaces the entry and releases the old animation, so walk
// falls from 2 references back to 1.
TEST_F(AnimationTest, CacheHoldsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
    Animation* walk = Animation::createWithSpriteFrames({frame(0)}, 0.1f);
    cache->addAnimation(walk, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), walk);
    EXPECT_EQ(walk->getReferenceCount(), 2u);
    Animation* run = Animation::createWithSpriteFrames({frame(1)}, 0.1f);
    cache->addAnimation(run, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), run);
    EXPECT_EQ(walk->getReferenceCount(), 1u);
    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
}

}  // namespace
}  // namespace engine
