/*
 * Tests a service that refills a fuel counter over wall-clock time. It reads the cap and refill
 * interval from ini/fuel.xml, keeps fuel and its countdown in the shared ScoreCounter (saved as
 * scores_3 and scores_4), and saves the moment its figures were true as a
 * "second-minute-hour-dayOfYear" stamp under score_timer. The fixture gives the service a clock
 * that reads `now` and a scheduler it owns, so each test sets the counters, moves `now` with
 * pass(), and drives updateTimer, onTimerChanged, saveTime or restoreTime directly or through
 * scheduler updates. A derived fixture plays frames, kills, exits and restarts against the save
 * file to check that each clock second is counted once.
 */
#include "Classes/support/ScoreByTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Classes/support/ScoreCounter.h"
#include "engine/base/Scheduler.h"
#include "tests/Classes/SaveFileFixture.h"

using engine::ScoreByTime;
using engine::ScoreCounter;
using LocalTime = ScoreByTime::LocalTime;

namespace {

// Forwards the injected clock and scheduler to the base constructor, so every test decides what
// time the service sees.
class TestScoreByTime : public ScoreByTime {
public:
    TestScoreByTime(Clock clock, engine::Scheduler* scheduler) : ScoreByTime(std::move(clock), scheduler) {}
};

// Builds the stamp in the service's own yearless format, so expected values can be compared with
// what is on disk; origin gives "15-30-10-100".
std::string stampOf(const LocalTime& t) {
    return std::to_string(t.second) + "-" + std::to_string(t.minute) + "-" + std::to_string(t.hour) + "-" +
           std::to_string(t.dayOfYear);
}

class ScoreByTimeTest : public testsupport::SaveFileFixture {
protected:
    ScoreByTimeTest() {
        // A cap of 10 and a 60-second interval: the figures the first-run test expects for full
        // fuel and a wound-up timer.
        files.write("ini/fuel.xml", "<fuel><max value=\"10\"/><delay value=\"60\"/></fuel>");
        // The counters are the shared instance and outlive each test, so both are zeroed here
        // without saving.
        counters().set(ScoreCounter::kFuel, 0, false);
        counters().set(ScoreCounter::kFuelTimer, 0, false);
    }
    // The service is destroyed first, while the scheduler it registered with still exists.
    ~ScoreByTimeTest() override {
        fuel.reset();
        scheduler->release();
    }

    static ScoreCounter& counters() { return *ScoreCounter::shared(); }
    int fuelNow() { return counters().get(ScoreCounter::kFuel); }
    int timerNow() { return counters().get(ScoreCounter::kFuelTimer); }

    // Starts the service with a stamp already saved (none for "").
    void start(const std::string& stamp) {
        // The stamp must be on disk before onCreate, which reads it as the last moment counted.
        if (!stamp.empty()) save().write("score_timer", stamp);
        // The lambda reads `now` at each call, so later changes to `now` reach the running
        // service.
        fuel = std::make_unique<TestScoreByTime>([this] { return now; }, scheduler);
        fuel->onCreate();
    }
    // Saving here lets the tests check scores_3 and scores_4 on disk.
    void setFuelAndTimer(int fuelValue, int timerValue) {
        counters().set(ScoreCounter::kFuel, fuelValue, true);
        counters().set(ScoreCounter::kFuelTimer, timerValue, true);
    }

    // The wall clock moved on by `millis` from `origin`: whole seconds, as the
    // platform's clock tells them.
    void pass(std::int64_t millis) {
        // Only whole seconds reach `now`, and they are always counted from origin: two calls of
        // 500 ms leave `now` unchanged after the first and one second on after the second. For
        // example, origin 10:30:15 plus 50 000 ms gives second 65, which carries into minute 31
        // and leaves second 5. dayOfYear is never wrapped and the last field never changes.
        wallMillis += millis;
        const std::int64_t whole = wallMillis / 1000;
        now = origin;
        now.second += static_cast<int>(whole % 60);
        now.minute += static_cast<int>(whole / 60 % 60) + now.second / 60;
        now.hour += static_cast<int>(whole / 3600 % 24) + now.minute / 60;
        now.dayOfYear += static_cast<int>(whole / 86400) + now.hour / 24;
        now.second %= 60;
        now.minute %= 60;
        now.hour %= 24;
    }

    // The fields are second, minute, hour and dayOfYear, followed by a fifth that only the
    // new-year cases change.
    LocalTime origin{15, 30, 10, 100, 2026};
    std::int64_t wallMillis = 0;
    LocalTime now = origin;
    engine::Scheduler* scheduler = new engine::Scheduler();
    std::unique_ptr<TestScoreByTime> fuel;
};

TEST_F(ScoreByTimeTest, AFirstRunStartsWithFullFuelAndAStamp) {
    // Output is captured to check that a sound first run logs nothing under the service's name.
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
    // The stamp equals the clock, so onCreate counts no time away and the counters set next are
    // what the steps act on.
    start(stampOf(now));
    setFuelAndTimer(3, 1);
    // Only the clock counts, not the step length: half a second with the clock unmoved changes
    // nothing, and one clock second then takes the timer from 1 to 0, which grants a unit and
    // winds the timer back to 60.
    fuel->updateTimer(0.5f);
    EXPECT_EQ(timerNow(), 1) << "half a second takes nothing yet";
    now.second = 16;
    fuel->updateTimer(0.7f);
    EXPECT_EQ(timerNow(), 60);
    EXPECT_EQ(fuelNow(), 4);
    EXPECT_EQ(onDisk("scores_4"), "60");
    EXPECT_EQ(onDisk("scores_3"), "4");
    EXPECT_EQ(onDisk("score_timer"), "16-30-10-100");
}

// One scenario: starting fuel and timer, then `steps` clock moves of `stepMillis` each, with the
// fuel and timer expected afterwards.
struct StepCase {
    const char* name;
    int fuel;
    int timer;
    int steps;
    int stepMillis;
    int fuelAfter;
    int timerAfter;
};

TEST_F(ScoreByTimeTest, EveryStepCountsTheSecondsTheClockMoved) {
    // The scheduler hands a late step the whole time since the last one;
    // whatever it hands, the timer ends where the clock says.
    const StepCase cases[] = {
        {"ThreeStepsOfThreeSeconds", 3, 60, 3, 3000, 3, 51},
        {"AHundredStepsOfALittleOverASecond", 3, 200, 100, 1020, 3, 98},
        {"HalfSecondsCountOnTheWholeSecond", 3, 60, 7, 500, 3, 57},
        {"AStepLongerThanTheIntervalGrantsTheFuelDue", 3, 60, 1, 150'000, 5, 30},
        {"TheCapHolds", 8, 60, 1, 3'600'000, 10, 60},
    };
    start(stampOf(now));
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFuelAndTimer(c.fuel, c.timer);
        // A zero step at the unchanged clock, so each case's steps are measured from the moment
        // that case starts.
        fuel->updateTimer(0);
        for (int step = 0; step < c.steps; ++step) {
            pass(c.stepMillis);
            fuel->updateTimer(static_cast<float>(c.stepMillis) / 1000.0f);
        }
        EXPECT_EQ(fuelNow(), c.fuelAfter);
        EXPECT_EQ(timerNow(), c.timerAfter);
        EXPECT_EQ(onDisk("scores_4"), std::to_string(c.timerAfter));
        EXPECT_EQ(onDisk("score_timer"), stampOf(now)) << "the value on disk and the moment it was true";
    }
}

TEST_F(ScoreByTimeTest, TheSchedulerStepsTheTimerOncePerSecond) {
    start(stampOf(now));
    setFuelAndTimer(3, 30);
    for (int frame = 1; frame <= 300; ++frame) {
        // The integer division spreads the 1000/60 ms frames as 16, 17, 17, … so that 300 frames
        // add up to exactly 5000 ms.
        pass(frame * 1000 / 60 - (frame - 1) * 1000 / 60);
        scheduler->update(1.0f / 60.0f);
    }
    EXPECT_EQ(timerNow(), 26) << "five seconds of frames: the first frame starts the one-second step, which "
                                 "last looked at the clock at 4.02 s";
}

TEST_F(ScoreByTimeTest, GoingToTheBackgroundCountsTheSecondsSinceTheLastStep) {
    start(stampOf(now));
    setFuelAndTimer(3, 30);
    fuel->updateTimer(0);
    pass(2500);
    // 2.5 s since the last step counts 2 whole seconds, so 30 becomes 28, and the stamp moves to
    // the current clock.
    fuel->saveTime();
    EXPECT_EQ(onDisk("scores_4"), "28");
    EXPECT_EQ(onDisk("score_timer"), stampOf(now));
}

struct ClockJumpCase {
    const char* name;
    LocalTime before;
    LocalTime after;
    int counted;
};

TEST_F(ScoreByTimeTest, AClockSetBackWhileRunningCountsNothingAndGoesOnFromThere) {
    // Setting the clock back, by an hour or a day, counts nothing. New Year's Eve, from 23:59:58
    // on day 364 to 00:00:01 on day 0 of the next year, counts 3 seconds. In every case the stamp
    // moves to the new time, and 4 more seconds then count as 4.
    const ClockJumpCase cases[] = {
        {"AnHourBack", {0, 0, 12, 100, 2026}, {0, 0, 11, 100, 2026}, 0},
        {"ADayBackIsNoNewYear", {0, 0, 12, 100, 2026}, {0, 0, 12, 99, 2026}, 0},
        {"NewYearsEve", {58, 59, 23, 364, 2026}, {1, 0, 0, 0, 2027}, 3},
    };
    for (const ClockJumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.before;
        start(stampOf(now));
        setFuelAndTimer(3, 30);
        now = c.after;
        fuel->updateTimer(1);
        EXPECT_EQ(timerNow(), 30 - c.counted);
        EXPECT_EQ(onDisk("score_timer"), stampOf(now));
        now.second += 4;
        fuel->updateTimer(1);
        EXPECT_EQ(timerNow(), 26 - c.counted) << "counting goes on from the new time";
    }
}

TEST_F(ScoreByTimeTest, FullFuelHoldsTheTimerAndGrantsNeverPassTheCap) {
    start(stampOf(now));
    setFuelAndTimer(10, 5);
    fuel->updateTimer(0.5f);
    EXPECT_EQ(timerNow(), 60);
    setFuelAndTimer(9, 0);
    // With a 60 s interval, −200 means 200/60 + 1 = 4 units are due, but fuel 9 has room for only
    // 1.
    fuel->onTimerChanged(-200);
    EXPECT_EQ(fuelNow(), 10) << "4 units due, room for 1";
    setFuelAndTimer(14, 60);
    fuel->updateTimer(0.5f);
    EXPECT_EQ(fuelNow(), 14) << "fuel above the cap from rewards stays";
}

TEST_F(ScoreByTimeTest, TimeAwayRegeneratesFuel) {
    // The stamp is written and the counters set before start(""), which leaves that stamp in
    // place; from 10:27:45 to 10:30:15 is 150 s, so a timer of 20 reaches −130.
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
    // Fuel is full and the timer is huge, so no grant or wind-up hides the count and the timer
    // change is exactly the seconds read. The stamp has no year, so its day is read against the
    // year before `now`: day 364 is the last day after a common year but not after a leap one,
    // which adds a whole day. A time earlier than the stamp, or a stamp that is malformed, has the
    // wrong count of numbers, or is out of range, counts nothing. Every case is re-stamped.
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
        // Reads the stamp just written, as onCreate would.
        fuel->restoreTime();
        EXPECT_EQ(timerNow(), 100000 + c.timerChange);
        EXPECT_EQ(onDisk("score_timer"), stampOf(c.now)) << "re-stamped";
    }
}

// The game's life as the save file sees it: frames (a quarter second, or
// late ones) on a wall clock that starts at `origin`, each frame's writes
// handed to the file at its end; ends by a kill (nothing more is written) or
// by an exit (the exit's checkpoint); starts again from what the file holds.
class FuelAcrossRestartsTest : public ScoreByTimeTest {
protected:
    // A start at 23:59:50 makes a run of a few seconds carry through the minute, hour and day.
    FuelAcrossRestartsTest() {
        origin = {50, 59, 23, 100, 2026};
        now = origin;
    }

    void run(double seconds, int frameMillis = 250) {
        // A run covers whole frames until at least `seconds` have passed, so 31.2 s at 1300 ms is
        // 24 frames and 44 s at 22 000 ms is 2.
        for (std::int64_t ran = 0; ran < std::llround(seconds * 1000); ran += frameMillis) {
            pass(frameMillis);
            scheduler->update(static_cast<float>(frameMillis) / 1000.0f);
            save().endFrame();
            if (waitForTheFile) save().flush();
        }
    }
    // Only an exit checkpoints. A kill just drops the service, so the file keeps whatever the
    // frames handed it.
    void end(bool exit) {
        if (exit) save().checkpoint();
        fuel.reset();
    }
    // A new process: the counters come from the file, the time has moved on.
    void restartAfter(double seconds) {
        // The counters are loaded from the file without being written back, mirroring a new
        // process, before onCreate counts the time away from the stamp.
        counters().set(ScoreCounter::kFuel, std::stoi(onDisk("scores_3")), false);
        counters().set(ScoreCounter::kFuelTimer, std::stoi(onDisk("scores_4")), false);
        pass(std::llround(seconds * 1000));
        start("");
    }

    // Each frame's writes reach the file before the next frame: a count of
    // file writes is then a count of frames that wrote.
    bool waitForTheFile = false;
};

struct RestartCase {
    const char* name;
    int fuel;
    int timer;
    double running;
    int frameMillis;
    // Fuel spent when the run is over, followed by more running.
    int spent;
    double runningAfterSpending;
    bool exit;
    double off;
    int fuelAfter;
    int timerAfter;
};

TEST_F(FuelAcrossRestartsTest, ARestartCountsOnlyTheTimeTheProgramWasNotRunning) {
    // Every whole second of the clock is counted once, running or not: time
    // off is counted from the last step's stamp, whether the program was
    // killed between two steps or exited, and late steps lose nothing.
    const RestartCase cases[] = {
        {"KilledWithinASecond", 3, 40, 30.5, 250, 0, 0, false, 20, 4, 50},
        {"Exited", 3, 40, 30, 250, 0, 0, true, 20, 4, 50},
        {"AGrantWhileRunning", 3, 10, 30, 250, 0, 0, false, 20, 4, 20},
        {"AShortRestartGrantsNothingEarly", 1, 50, 20, 250, 0, 0, false, 14, 1, 16},
        {"FullForLongThenSpentAndKilled", 10, 60, 600, 250, 3, 5, false, 30, 7, 25},
        {"FullForLongThenSpentAndKilledAtOnce", 10, 60, 600, 250, 3, 0, false, 30, 7, 30},
        {"LateStepsThenKilled", 3, 40, 31.2, 1300, 0, 0, false, 20, 4, 49},
        {"AFirstStepTwentyTwoSecondsLateThenExited", 3, 40, 44, 22'000, 0, 0, true, 6, 4, 50},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // pass() counts from origin, so each case resets the clock.
        wallMillis = 0;
        now = origin;
        start(stampOf(now));
        setFuelAndTimer(c.fuel, c.timer);
        run(c.running, c.frameMillis);
        // Spending is saved and handed to the file at the end of the frame, as the game would do.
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
    // Two seconds first, so that writes from start-up are over before the idle count is taken.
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
    // After fuel is spent, a write only comes from a countdown step, once per clock second: 9 in
    // 10 s, as the message explains.
    EXPECT_EQ(save().fileWrites() - spent, 9u) << "a step a second, the first after 1.25 s";
}

TEST_F(ScoreByTimeTest, AZeroIntervalGrantsAUnitPerSecondOverdue) {
    // No delay in the table gives an interval of 0; then −3 grants −value + 1 = 4 units, taking
    // fuel from 2 to 6.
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
