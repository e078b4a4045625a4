// A frame animation: sprite frames in order, each lasting a number of time
// units, with the length of one unit in seconds. The Animate action plays it
// on a sprite `loops` times, and puts the sprite's previous frame back at the
// end when asked to.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"

namespace engine {

class AnimationFrame;
class SpriteFrame;

class Animation : public Ref, public Clonable {
public:
    // Each sprite frame becomes an animation frame of one unit.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             std::uint32_t loops = 1);
    // Shares the animation frames (each retained).
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             std::uint32_t loops = 1);

    ~Animation() override;

    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    // Seconds: total units x seconds per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    std::uint32_t getLoops() const { return _loops; }
    void setLoops(std::uint32_t loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

    // A new animation sharing this one's frames.
    Animation* clone() const override;

private:
    Animation() = default;
    void initWithFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit, std::uint32_t loops);

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    std::vector<AnimationFrame*> _frames;  // each retained
    bool _restoreOriginalFrame = false;
    std::uint32_t _loops = 1;
};

}  // namespace engine
