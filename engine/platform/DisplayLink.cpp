#include "engine/platform/DisplayLink.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kRefresh = std::chrono::duration_cast<SteadyClock::duration>(
    std::chrono::duration<double>(1.0 / VirtualClock::kRefreshRate));

}  // namespace

DisplayLink::DisplayLink(Callback pumpInput, Callback frame)
    : _pumpInput(std::move(pumpInput)), _frame(std::move(frame)) {}

void DisplayLink::setAnimationInterval(double seconds) {
    const double refreshes = seconds * VirtualClock::kRefreshRate;
    // NaN and huge values would make the cast undefined; keep them sane.
    int n = 1;
    if (std::isfinite(refreshes) && refreshes >= 1.0)
        n = refreshes >= 1e6 ? 1000000 : static_cast<int>(refreshes);
    _frameInterval = n;
    _refreshesUntilFrame = 0;
}

void DisplayLink::run() {
    _running = true;
    _refreshesUntilFrame = 0;
    auto next = SteadyClock::now();
    while (_running) {
        refresh();
        if (!_running) break;
        if (_virtualClock) {
            _virtualClock->advanceRefresh();
            continue;
        }
        next += kRefresh;
        const auto now = SteadyClock::now();
        if (now > next + kRefresh) next = now;
        std::this_thread::sleep_until(next);
    }
}

void DisplayLink::refresh() {
    if (_pumpInput) _pumpInput();
    if (!_running) return;
    if (_refreshesUntilFrame > 0) {
        --_refreshesUntilFrame;
        return;
    }
    // Set before the call: the frame may change the interval, and then the
    // new one counts from this refresh.
    _refreshesUntilFrame = _frameInterval - 1;
    if (_frame) _frame();
}

}  // namespace engine
