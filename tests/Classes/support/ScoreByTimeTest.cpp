#include "Classes/support/ScoreByTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Classes/support/ScoreCounter.h"
#include "engine/base/Scheduler.h"
#include "tests/Classes/SaveFileFixture.h"

using engine::ScoreByTime;
using engine::ScoreCounter;
using LocalTime = ScoreByTime::LocalTime;

namespace {

class TestScoreByTime : public ScoreByTime {
public:
    TestScoreByTime(Clock clock, engine::Scheduler* scheduler) : ScoreByTime(std::move(clock), scheduler) {}
};

std::string stampOf(const LocalTime& t) {
    return std::to_string(t.second) + "-" + std::to_string(t.minute) + "-" + std::to_string(t.hour) + "-" +
           std::to_string(t.dayOfYear);
}

class ScoreByTimeTest : public testsupport::SaveFileFixture {
protected:
    ScoreByTimeTest() {
        files.write("ini/fuel.xml", "<fuel><max value=\"10\"/><delay value=\"60\"/></fuel>");
        counters().set(ScoreCounter::kFuel, 0, false);
        counters().set(ScoreCounter::kFuelTimer, 0, false);
    }
    ~ScoreByTimeTest() override {
        fuel.reset();
        scheduler->release();
    }

    static ScoreCounter& counters() { return *ScoreCounter::shared(); }
    int fuelNow() { return counters().get(ScoreCounter::kFuel); }
    int timerNow() { return counters().get(ScoreCounter::kFuelTimer); }

    // Starts the service with a stamp already saved (none for "").
    void start(const std::string& stamp) {
        if (!stamp.empty()) save().write("score_timer", stamp);
        fuel = std::make_unique<TestScoreByTime>([this] { return now; }, scheduler);
        fuel->onCreate();
    }
    void setFuelAndTimer(int fuelValue, int timerValue) {
        counters().set(ScoreCounter::kFuel, fuelValue, true);
        counters().set(ScoreCounter::kFuelTimer, timerValue, true);
    }

    LocalTime now{15, 30, 10, 100, 2026};
    engine::Scheduler* scheduler = new engine::Scheduler();
    std::unique_ptr<TestScoreByTime> fuel;
};

TEST_F(ScoreByTimeTest, AFirstRunStartsWithFullFuelAndAStamp) {
    testing::internal::CaptureStdout();
    start("");
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(logged.find("ScoreByTime"), std::string::npos) << "sound figures are no news: " << logged;
    EXPECT_EQ(fuelNow(), 10);
    EXPECT_EQ(timerNow(), 60);
    EXPECT_EQ(onDisk("score_timer"), "15-30-10-100");
    EXPECT_EQ(onDisk("scores_3"), "10");
    EXPECT_TRUE(scheduler->isScheduled("scorebytime", fuel.get()));
}

TEST_F(ScoreByTimeTest, ATimerRunningOutGrantsOneUnitAndWindsUp) {
    start(stampOf(now));
    setFuelAndTimer(3, 1);
    fuel->updateTimer(0.5f);
    EXPECT_EQ(timerNow(), 1) << "half a second takes nothing yet";
    now.second = 17;
    fuel->updateTimer(0.7f);
    EXPECT_EQ(timerNow(), 60);
    EXPECT_EQ(fuelNow(), 4);
    EXPECT_EQ(onDisk("scores_4"), "60");
    EXPECT_EQ(onDisk("scores_3"), "4");
    EXPECT_EQ(onDisk("score_timer"), "17-30-10-100");
}

TEST_F(ScoreByTimeTest, TheSchedulerTicksTheTimerOncePerSecond) {
    start(stampOf(now));
    setFuelAndTimer(3, 30);
    for (int frame = 0; frame < 300; ++frame)
        scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(timerNow(), 26) << "five seconds of frames, the first tick filling the accumulator";
}

TEST_F(ScoreByTimeTest, FullFuelHoldsTheTimerAndGrantsNeverPassTheCap) {
    start(stampOf(now));
    setFuelAndTimer(10, 5);
    fuel->updateTimer(0.5f);
    EXPECT_EQ(timerNow(), 60);
    setFuelAndTimer(9, 0);
    fuel->onTimerChanged(-200);
    EXPECT_EQ(fuelNow(), 10) << "4 units due, room for 1";
    setFuelAndTimer(14, 60);
    fuel->updateTimer(0.5f);
    EXPECT_EQ(fuelNow(), 14) << "fuel above the cap from rewards stays";
}

TEST_F(ScoreByTimeTest, TimeAwayRegeneratesFuel) {
    save().write("score_timer", "45-27-10-100");
    setFuelAndTimer(5, 20);
    start("");
    EXPECT_EQ(timerNow(), 50) << "-130: three units due, the timer wound up by 180";
    EXPECT_EQ(fuelNow(), 8);
    EXPECT_EQ(onDisk("score_timer"), "15-30-10-100");
}

struct AwayCase {
    const char* name;
    std::string stamp;
    LocalTime now;
    int timerChange;
};

TEST_F(ScoreByTimeTest, TheStampWithoutAYearIsReadSafely) {
    const AwayCase cases[] = {
        {"SameDay", "0-0-12-100", {30, 2, 12, 100, 2026}, -150},
        {"NewYearAfterACommonYear", "0-59-23-364", {0, 1, 0, 0, 2026}, -120},
        {"NewYearAfterALeapYear", "0-59-23-365", {0, 1, 0, 0, 2025}, -120},
        {"LastDayOfALeapYearIsNotTheEnd", "0-59-23-364", {0, 1, 0, 0, 2025}, -86400 - 120},
        {"ClockSetBack", "0-0-12-100", {0, 0, 11, 100, 2026}, 0},
        {"FallBackHour", "0-30-2-300", {0, 10, 2, 300, 2026}, 0},
        {"Malformed", "abc", {0, 0, 12, 100, 2026}, 0},
        {"TooFewNumbers", "1-2-3", {0, 0, 12, 100, 2026}, 0},
        {"TooManyNumbers", "1-2-3-4-5", {0, 0, 12, 100, 2026}, 0},
        {"SecondOutOfRange", "61-0-0-0", {0, 0, 12, 100, 2026}, 0},
        {"DayOutOfRange", "0-0-0-366", {0, 0, 12, 100, 2026}, 0},
        {"Negative", "0--1-0-0", {0, 0, 12, 100, 2026}, 0},
        {"Huge", "0-0-0-99999999999", {0, 0, 12, 100, 2026}, 0},
    };
    start(stampOf(now));
    for (const AwayCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFuelAndTimer(10, 100000);
        save().write("score_timer", c.stamp);
        now = c.now;
        fuel->restoreTime();
        EXPECT_EQ(timerNow(), 100000 + c.timerChange);
        EXPECT_EQ(onDisk("score_timer"), stampOf(c.now)) << "re-stamped";
    }
}

// The game's life as the save file sees it: frames of a quarter second on
// a wall clock that starts at `now`, each frame's writes handed to the file
// at its end; ends by a kill (nothing more is written) or by an exit (the
// exit's checkpoint); starts again from what the file holds.
class FuelAcrossRestartsTest : public ScoreByTimeTest {
protected:
    static constexpr double kFrame = 0.25;

    void run(double seconds) {
        for (double ran = 0; ran + kFrame / 2 < seconds; ran += kFrame) {
            wall += kFrame;
            now = at(wall);
            scheduler->update(static_cast<float>(kFrame));
            save().endFrame();
            if (waitForTheFile) save().flush();
        }
    }
    void end(bool exit) {
        if (exit) save().checkpoint();
        fuel.reset();
    }
    // A new process: the counters come from the file, the time has moved on.
    void restartAfter(double seconds) {
        counters().set(ScoreCounter::kFuel, std::stoi(onDisk("scores_3")), false);
        counters().set(ScoreCounter::kFuelTimer, std::stoi(onDisk("scores_4")), false);
        wall += seconds;
        now = at(wall);
        start("");
    }

    LocalTime at(double seconds) const {
        const int whole = static_cast<int>(seconds);
        LocalTime t = base;
        t.second += whole % 60;
        t.minute += whole / 60 % 60 + t.second / 60;
        t.hour += whole / 3600 % 24 + t.minute / 60;
        t.dayOfYear += whole / 86400 + t.hour / 24;
        t.second %= 60;
        t.minute %= 60;
        t.hour %= 24;
        return t;
    }

    const LocalTime base{50, 59, 23, 100, 2026};
    double wall = 0;
    // Each frame's writes reach the file before the next frame: a count of
    // file writes is then a count of frames that wrote.
    bool waitForTheFile = false;
};

struct RestartCase {
    const char* name;
    int fuel;
    int timer;
    double running;
    // Fuel spent when the run is over, followed by more running.
    int spent;
    double runningAfterSpending;
    bool exit;
    double off;
    int fuelAfter;
    int timerAfter;
};

TEST_F(FuelAcrossRestartsTest, ARestartCountsOnlyTheTimeTheProgramWasNotRunning) {
    // The scheduler calls the step once a second and the timer moves from
    // the second call on: of N seconds running it counts N - 1, the last
    // one left in the accumulator. Time off is counted whole, from the last
    // step, whether the program was killed between two steps or exited.
    const RestartCase cases[] = {
        {"KilledWithinASecond", 3, 40, 30.5, 0, 0, false, 20, 4, 51},
        {"Exited", 3, 40, 30, 0, 0, true, 20, 4, 51},
        {"AGrantWhileRunning", 3, 10, 30, 0, 0, false, 20, 4, 21},
        {"AShortRestartGrantsNothingEarly", 1, 50, 20, 0, 0, false, 14, 1, 17},
        {"FullForLongThenSpentAndKilled", 10, 60, 600, 3, 5, false, 30, 7, 25},
        {"FullForLongThenSpentAndKilledAtOnce", 10, 60, 600, 3, 0, false, 30, 7, 30},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        wall = 0;
        now = base;
        start(stampOf(now));
        setFuelAndTimer(c.fuel, c.timer);
        run(c.running);
        if (c.spent > 0) counters().subtract(ScoreCounter::kFuel, c.spent, true);
        save().endFrame();
        run(c.runningAfterSpending);
        end(c.exit);
        restartAfter(c.off);
        EXPECT_EQ(fuelNow(), c.fuelAfter);
        EXPECT_EQ(timerNow(), c.timerAfter);
    }
}

TEST_F(FuelAcrossRestartsTest, FullFuelLeavesTheFileAloneWhileTheCountdownWritesOnceASecond) {
    waitForTheFile = true;
    start(stampOf(now));
    setFuelAndTimer(10, 60);
    run(2);
    save().flush();
    const std::uint64_t idle = save().fileWrites();
    run(30);
    save().flush();
    EXPECT_EQ(save().fileWrites(), idle) << "an idle game with full fuel";

    counters().subtract(ScoreCounter::kFuel, 1, true);
    save().endFrame();
    save().flush();
    const std::uint64_t spent = save().fileWrites();
    run(10);
    save().flush();
    EXPECT_EQ(save().fileWrites() - spent, 9u) << "a step a second, the first after 1.25 s";
}

TEST_F(ScoreByTimeTest, AZeroIntervalGrantsAUnitPerSecondOverdue) {
    files.write("ini/fuel.xml", "<fuel><max value=\"10\"/></fuel>");
    start(stampOf(now));
    setFuelAndTimer(2, 1);
    fuel->onTimerChanged(-3);
    EXPECT_EQ(fuelNow(), 6) << "-value + 1 units";
    EXPECT_EQ(fuel->getMaxFuel(), 10);
    EXPECT_EQ(fuel->getInterval(), 0);
}

TEST_F(ScoreByTimeTest, TheShippedFuelTableIsRead) {
    useShippedAssets();
    start("");
    EXPECT_EQ(fuel->getMaxFuel(), 10);
    EXPECT_EQ(fuel->getInterval(), 300);
}

}  // namespace
