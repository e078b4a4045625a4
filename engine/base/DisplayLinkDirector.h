// The Director driven by the display link: every tick runs one frame unless
// the animation is stopped, a purge is pending, or the Director is gone.
#pragma once

#include "engine/base/Director.h"

namespace engine {

class DisplayLinkDirector final : public Director {
public:
    void setAnimationInterval(double seconds) override;
    void stopAnimation() override;
    void startAnimation() override;
    // Purges when asked to (the Director is released inside this call; the
    // caller must not touch it afterwards), else draws a frame and empties
    // the current autorelease pool unless the animation is stopped.
    void mainLoop() override;
    bool isAnimationStopped() const { return _invalid; }

private:
    friend class Director;
    DisplayLinkDirector() = default;

    bool _invalid = false;
};

}  // namespace engine
