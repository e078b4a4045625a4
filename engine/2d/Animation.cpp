/*
 * Builds frame animations either from sprite frames, each wrapped into a frame of one unit, or
 * from existing animation frames. The animation retains every frame it stores once and releases
 * each one in its destructor. The total of delay units is summed as the frames are added, and the
 * duration comes from it.
 */
#include "engine/2d/Animation.h"

#include "engine/2d/AnimationFrame.h"
#include "engine/2d/internal/Autoreleased.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             std::uint32_t loops) {
    auto* animation = new Animation();
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    animation->_frames.reserve(frames.size());
    for (SpriteFrame* spriteFrame : frames) {
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1, ValueMap());
        // The frame comes back autoreleased, so this retain gives the animation its own reference,
        // which the destructor releases.
        frame->retain();
        animation->_frames.push_back(frame);
        animation->_totalDelayUnits += 1;
    }
    return autoreleased(animation);
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             std::uint32_t loops) {
    auto* animation = new Animation();
    animation->initWithFrames(frames, delayPerUnit, loops);
    return autoreleased(animation);
}

Animation::~Animation() {
    for (AnimationFrame* frame : _frames)
        frame->release();
}

void Animation::initWithFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                               std::uint32_t loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    _frames.reserve(frames.size());
    for (AnimationFrame* frame : frames) {
        frame->retain();
        _frames.push_back(frame);
        // Frames of 1, 2 and 3 units give a total of 6; with 0.1 seconds per unit the duration is
        // 0.6.
        _totalDelayUnits += frame->getDelayUnits();
    }
}

Animation* Animation::clone() const {
    // create retains the same frame objects again rather than copying them. The restore flag is
    // copied separately because create leaves it false.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace engine
