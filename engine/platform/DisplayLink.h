// The program's main loop, standing in for a phone's display link: it ticks
// at the display refresh rate (60 per second), pumps pending input on every
// refresh and calls the frame function on every n-th refresh, n being the
// integer part of (animation interval x 60), at least 1.
//
// On the real clock a refresh waits for the next 1/60 s boundary (falling
// behind by more than one refresh drops the missed ones instead of racing to
// catch up). On a virtual clock a refresh never waits; it advances the clock by
// exactly one refresh after the frame, so frame times are exact.
#pragma once

#include <functional>

#include "engine/platform/VirtualClock.h"

namespace engine {

class DisplayLink {
public:
    using Callback = std::function<void()>;

    DisplayLink(Callback pumpInput, Callback frame);

    // Takes effect at once: the next refresh draws a frame, then every n-th.
    void setAnimationInterval(double seconds);
    int getFrameInterval() const { return _frameInterval; }
    // Null returns to real time.
    void setVirtualClock(VirtualClock* clock) { _virtualClock = clock; }

    // Runs refreshes until stop() is called from one of the callbacks. The
    // first refresh draws a frame.
    void run();
    void stop() { _running = false; }
    bool isRunning() const { return _running; }

private:
    void refresh();

    Callback _pumpInput;
    Callback _frame;
    int _frameInterval = 1;
    int _refreshesUntilFrame = 0;
    VirtualClock* _virtualClock = nullptr;
    bool _running = false;
};

}  // namespace engine
