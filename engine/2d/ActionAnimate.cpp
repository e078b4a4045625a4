/*
 * Builds and runs the frame-animation action. Creation turns each frame's delay units into the
 * fraction of one loop at which that frame starts. Each update scales progress by the loop count,
 * resets the frame cursor when a new loop begins, and shows every frame whose start fraction has
 * been reached since the last update. When restoring is asked for, start keeps the sprite's
 * current frame and stop puts it back. Frames carrying user information dispatch one reused custom
 * event, whose data is refreshed before each dispatch.
 */
#include "engine/2d/ActionAnimate.h"

#include <cmath>

#include "engine/2d/Animation.h"
#include "engine/2d/AnimationFrame.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/internal/Autoreleased.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    ENGINE_ASSERT_MSG(animation, "Animate needs an animation");
    auto* action = new Animate();
    action->initWithAnimation(animation);
    return autoreleased(action);
}

void Animate::initWithAnimation(Animation* animation) {
    const float singleDuration = animation->getDuration();
    // The total duration is one loop's duration times the loop count; for example, a 0.5 s
    // animation with 3 loops runs 1.5 s.
    initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    animation->retain();
    _animation = animation;
    const auto& frames = animation->getFrames();
    _splitTimes.reserve(frames.size());
    const float total = animation->getTotalDelayUnits();
    // With delay units 1, 2 and 1 the total is 4, and the split times become 0, 0.25 and 0.75; a
    // zero total puts every frame at 0.
    float units = 0;
    for (const AnimationFrame* frame : frames) {
        // The fraction of one loop at which the frame begins.
        _splitTimes.push_back(total > 0 ? units / total : 0.0f);
        units += frame->getDelayUnits();
    }
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_origFrame) _origFrame->release();
    if (_frameDisplayedEvent) _frameDisplayedEvent->release();
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    std::vector<AnimationFrame*> frames;
    frames.reserve(_animation->getFrames().size());
    for (auto frame = _animation->getFrames().rbegin(); frame != _animation->getFrames().rend(); ++frame) {
        // Copying stops at the first null frame met from the end.
        if (!*frame) break;
        frames.push_back((*frame)->clone());
    }
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (target && !_sprite) log("Animate: the target is not a sprite; nothing is animated");
    // A restart drops any frame kept from an earlier run before it may take a new one.
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _origFrame = _sprite->getSpriteFrame();
        _origFrame->retain();
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_sprite && _target && _origFrame && _animation->getRestoreOriginalFrame())
        _sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_target || !_sprite) return;
    // At t = 1 the progress is left at 1, so every remaining frame of the last loop is shown.
    if (t < 1.0f) {
        // For example, with 3 loops t = 0.5 becomes 1.5: loop 1, with 0.5 left after fmod to match
        // against the split times.
        t *= static_cast<float>(_animation->getLoops());
        // At most one loop per update.
        const auto loop = static_cast<std::uint32_t>(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = _animation->getFrames();
    // Starting at the cursor keeps frames already shown in this loop from being set again; a long
    // step can show several frames in one update.
    for (std::size_t i = _nextFrame; i < frames.size() && _splitTimes[i] <= t; ++i) {
        AnimationFrame* frame = frames[i];
        _sprite->setSpriteFrame(frame->getSpriteFrame());
        _nextFrame = i + 1;
        if (!frame->getUserInfo().empty()) {
            // The event is created on first need and released in the destructor; its data points
            // at a member that is overwritten for each frame.
            if (!_frameDisplayedEvent) _frameDisplayedEvent = new EventCustom(kFrameDisplayedEvent);
            _frameDisplayedData.target = _target;
            _frameDisplayedData.userInfo = &frame->getUserInfo();
            _frameDisplayedEvent->setUserData(&_frameDisplayedData);
            _frameDisplayedEvent->resumePropagation();
            Director::getInstance()->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
            // A listener may have stopped this action.
            if (!_target) return;
        }
    }
}

}  // namespace engine
