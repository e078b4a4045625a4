/*
 * Checks how DisplayLink paces a loop that calls an input-pump callback on every display refresh
 * and a frame callback on every Nth refresh, with N derived from the animation interval. Most
 * cases attach a VirtualClock, so refreshes are counted instead of waited for and frame times can
 * be compared exactly; one case times the real steady clock. The callbacks reach the link through
 * a pointer set after construction, so they can call stop() or setAnimationInterval() from inside
 * a running loop, which is the only way run() returns.
 */
#include "engine/platform/DisplayLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace engine {
namespace {

// Shared by both callbacks of one run, so the frame callback can see the clock the link advances.
struct Recorder {
    VirtualClock clock;
    std::vector<std::uint64_t> frameRefreshes;  // the virtual refresh count at each frame
    int pumps = 0;
};

TEST(DisplayLinkTest, FramesComeEveryNthRefreshOnTheVirtualClock) {
    struct Case {
        double interval;
        int expectedN;
        std::vector<std::uint64_t> frames;
    };
    // N is the interval in sixtieths of a second: 0.25 s is 15 refreshes, so the six frames land
    // on refreshes 0, 15, …, 75; 0.001 s is under one refresh and is kept at 1.
    const Case cases[] = {
        {1.0 / 60, 1, {0, 1, 2, 3, 4, 5}},
        {1.0 / 30, 2, {0, 2, 4, 6, 8, 10}},
        {0.25, 15, {0, 15, 30, 45, 60, 75}},
        {0.001, 1, {0, 1, 2, 3, 4, 5}},  // below one refresh: still every refresh
    };
    for (const Case& c : cases) {
        Recorder r;
        // Null while the link is built and set just below, before run() can invoke the frame
        // callback that dereferences it.
        DisplayLink* self = nullptr;
        DisplayLink link([&] { ++r.pumps; },
                         [&] {
                             r.frameRefreshes.push_back(r.clock.getRefreshCount());
                             // Six frames end the run, so each case's frame list has exactly six
                             // entries.
                             if (r.frameRefreshes.size() == 6) self->stop();
                         });
        self = &link;
        link.setVirtualClock(&r.clock);
        link.setAnimationInterval(c.interval);
        EXPECT_EQ(link.getFrameInterval(), c.expectedN) << c.interval;
        link.run();
        EXPECT_EQ(r.frameRefreshes, c.frames) << c.interval;
        // Refreshes 0 through the last frame's refresh each pump once, so for 0.25 s the last
        // frame is at 75 and there are 76 pumps.
        EXPECT_EQ(r.pumps, static_cast<int>(c.frames.back()) + 1) << "input is pumped on every refresh";
        EXPECT_FALSE(link.isRunning());
    }
}

TEST(DisplayLinkTest, NonsenseIntervalsKeepOneFramePerRefresh) {
    // Null callbacks are fine here because the link is never run.
    DisplayLink link(nullptr, nullptr);
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                       -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}) {
        link.setAnimationInterval(bad);
        EXPECT_EQ(link.getFrameInterval(), 1) << bad;
    }
    // 1e12 s at sixty refreshes a second would not fit in an int.
    link.setAnimationInterval(1e12);
    EXPECT_EQ(link.getFrameInterval(), 1000000) << "huge intervals are capped, not overflowed";
}

// At the default one frame per refresh, frames fall on refreshes 0 and 1. Setting 1/20 s (3
// refreshes) inside the frame at refresh 1 gives a frame on the very next refresh, 2, then one
// every third refresh, 5 and 8.
TEST(DisplayLinkTest, AnIntervalChangedInsideAFrameCountsFromThatRefresh) {
    Recorder r;
    DisplayLink* self = nullptr;
    DisplayLink link(nullptr, [&] {
        r.frameRefreshes.push_back(r.clock.getRefreshCount());
        // As the Director does: stop, start with a new interval.
        if (r.frameRefreshes.size() == 2) self->setAnimationInterval(1.0 / 20);
        if (r.frameRefreshes.size() == 5) self->stop();
    });
    self = &link;
    link.setVirtualClock(&r.clock);
    link.run();
    EXPECT_EQ(r.frameRefreshes, (std::vector<std::uint64_t>{0, 1, 2, 5, 8}));
}

// The third pump happens on refresh 2 and stops the link before that refresh's frame, so only
// refreshes 0 and 1 draw.
TEST(DisplayLinkTest, StopDuringInputPumpDrawsNoFurtherFrame) {
    int frames = 0;
    int pumps = 0;
    DisplayLink* self = nullptr;
    DisplayLink link(
        [&] {
            if (++pumps == 3) self->stop();
        },
        [&] { ++frames; });
    self = &link;
    VirtualClock clock;
    link.setVirtualClock(&clock);
    link.run();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(clock.getRefreshCount(), 2u) << "the stopped refresh does not advance the clock";
}

// Without a virtual clock the link waits for real refreshes; frames 1 through 7 are separated by
// six waits of 1/60 s, 0.1 s in all, checked with 2 ms of slack.
TEST(DisplayLinkTest, RealClockPacesRefreshesAtSixtyPerSecond) {
    int frames = 0;
    DisplayLink* self = nullptr;
    DisplayLink link(nullptr, [&] {
        if (++frames == 7) self->stop();
    });
    self = &link;
    const auto start = std::chrono::steady_clock::now();
    link.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 6.0 / 60 - 0.002) << "six refresh waits lie between the first and the seventh frame";
}

// The clock counts refreshes and converts on read, so 90 sixtieths come out as exactly 1 s and
// 500000 µs.
TEST(VirtualClockTest, AdvancesExactlyOneSixtiethPerRefresh) {
    VirtualClock clock;
    ClockTime t;
    ASSERT_TRUE(clock.read(t));
    EXPECT_EQ(t.seconds, 0);
    EXPECT_EQ(t.microseconds, 0);
    for (int i = 0; i < 90; ++i)
        clock.advanceRefresh();
    ASSERT_TRUE(clock.read(t));
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.microseconds, 500000) << "90 refreshes are 1.5 s without accumulated rounding";
}

}  // namespace
}  // namespace engine
