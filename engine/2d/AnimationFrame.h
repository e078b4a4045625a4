// One step of a frame animation: the sprite frame it shows, how many of the
// animation's time units it lasts, and an optional dictionary that the
// Animate action sends out when the frame is shown.
#pragma once

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // A copy with a copy of the sprite frame.
    AnimationFrame* clone() const override;

private:
    AnimationFrame() = default;

    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

}  // namespace engine
