/*
 * Builds animation frames that hold one retained sprite frame, a delay in units and a copy of the
 * user dictionary.
 */
#include "engine/2d/AnimationFrame.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/internal/Autoreleased.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    frame->setSpriteFrame(spriteFrame);
    frame->_delayUnits = delayUnits;
    frame->_userInfo = userInfo;
    return autoreleased(frame);
}

AnimationFrame::~AnimationFrame() {
    if (_spriteFrame) _spriteFrame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retaining before releasing keeps a frame alive when the setter is passed the frame it
    // already holds.
    if (frame) frame->retain();
    if (_spriteFrame) _spriteFrame->release();
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const {
    // The copy gets the sprite frame's own clone; a null frame stays null.
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

}  // namespace engine
