#include "Classes/support/ScoreByTime.h"

#include <gtest/gtest.h>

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
