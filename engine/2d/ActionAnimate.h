// The frame-animation action: plays an Animation on a sprite by switching its
// sprite frame at the times the frames' delay units give, `loops` times, and
// puts the sprite's previous frame back at the end when the animation asks
// for it. A frame carrying user information announces itself with the custom
// event "AnimationFrameDisplayedNotification" each time it is shown; the
// event's user data points at an AnimationFrameData.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/2d/ActionInterval.h"
#include "engine/base/Value.h"

namespace engine {

class Animation;
class EventCustom;
class Sprite;
class SpriteFrame;

// What "AnimationFrameDisplayedNotification" carries.
struct AnimationFrameData {
    Node* target = nullptr;
    const ValueMap* userInfo = nullptr;
};

class Animate : public ActionInterval {
public:
    static constexpr const char* kFrameDisplayedEvent = "AnimationFrameDisplayedNotification";

    // The animation must not be null.
    static Animate* create(Animation* animation);

    ~Animate() override;

    Animation* getAnimation() const { return _animation; }

    // Over a clone of the animation.
    Animate* clone() const override;
    // Clones of the frames in reverse order.
    Animate* reverse() const override;
    // A target that is not a sprite is logged and left alone.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;
    void initWithAnimation(Animation* animation);

    // Where each frame begins, as a fraction of one loop.
    std::vector<float> _splitTimes;
    std::size_t _nextFrame = 0;
    SpriteFrame* _origFrame = nullptr;  // retained
    std::uint32_t _executedLoops = 0;
    Animation* _animation = nullptr;  // retained
    Sprite* _sprite = nullptr;        // the target, when it is a sprite
    EventCustom* _frameDisplayedEvent = nullptr;
    AnimationFrameData _frameDisplayedData;
};

}  // namespace engine
