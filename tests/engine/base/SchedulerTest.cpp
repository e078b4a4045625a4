/*
 * Tests the Scheduler: keyed timers per target, per-frame updates ordered by priority, changes
 * made inside a running tick, pausing, time scale, removal by priority and functions queued from
 * other threads. Each test gets a fresh Scheduler in SetUp, released in TearDown. tick() runs one
 * update and returns the names logged during it, joined by spaces, which most assertions compare.
 * Probes live in a std::map, so the pointers the scheduler holds as targets stay valid and a
 * repeated name yields the same target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

// Something with an `update(float)` that writes its name into a log.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    float lastDt = 0.0f;
    void update(float dt) {
        lastDt = dt;
        log->push_back(name);
    }
};

// Public: the change tables reach the fixture through a reference.
class SchedulerTest : public testing::Test {
public:
    // The Scheduler is reference-counted: it is made with new and ended with release().
    void SetUp() override { scheduler = new Scheduler(); }
    // Entries still scheduled are deliberately left for the destructor.
    void TearDown() override { scheduler->release(); }

    Probe* probe(const std::string& name) {
        // try_emplace keeps an existing probe, so asking for a name twice returns the same
        // pointer, which the scheduler treats as the same target.
        auto [it, inserted] = probes.try_emplace(name, Probe{&log, name});
        return &it->second;
    }
    // The log of one tick, names joined by spaces.
    std::string tick(float dt = 0.25f) {
        log.clear();
        scheduler->update(dt);
        std::string joined;
        for (const auto& name : log)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }
    // A repeating every-tick timer that logs `name`, filed under the key `name`.
    void everyTick(void* target, const std::string& name) {
        // Interval 0, not paused. The name doubles as the timer's key, so the timer can be
        // unscheduled or checked by name.
        scheduler->schedule([this, name](float) { log.push_back(name); }, target, 0.0f, false, name);
    }

    Scheduler* scheduler = nullptr;
    std::vector<std::string> log;
    std::map<std::string, Probe> probes;
    int targets[4] = {};
};

struct TimerCase {
    const char* name;
    float interval;
    std::uint32_t repeat;
    float delay;
    float dt;
    int ticks;
    std::vector<std::pair<int, float>> calls;  // tick (from 1) and the elapsed time passed
    bool scheduledAfter;
};

}  // namespace

// A timer's first update only starts it. Interval 0 then fires every tick with dt. Interval 1 at
// dt 0.4 adds 0.4 on ticks 2 to 4, fires at 1.2, then starts again from 0 and fires at tick 7.
// Repeat 0 at interval 0.5 and dt 0.25 fires once, at tick 3, and is removed.
TEST_F(SchedulerTest, TimersFireByIntervalRepeatAndDelay) {
    // With delay 1 at dt 0.375, ticks 2 to 4 reach 1.125 and fire with it. The excess 0.125
    // carries over, so tick 5 reaches 0.5 and fires. After that, elapsed restarts at 0, so each
    // firing takes two ticks and passes 0.75. Repeat 2 means three calls, so that timer is gone by
    // tick 10.
    const TimerCase cases[] = {
        {"interval 0 starts, then fires every tick with dt",
         0.0f,
         kRepeatForever,
         0.0f,
         0.25f,
         3,
         {{2, 0.25f}, {3, 0.25f}},
         true},
        {"interval 1 at 0.4 s ticks gets the accumulated time",
         1.0f,
         kRepeatForever,
         0.0f,
         0.4f,
         7,
         {{4, 1.2f}, {7, 1.2f}},
         true},
        {"repeat 0 fires once and removes itself", 0.5f, 0, 0.0f, 0.25f, 8, {{3, 0.5f}}, false},
        {"delay carries its excess over, later intervals drop it",
         0.5f,
         2,
         1.0f,
         0.375f,
         10,
         {{4, 1.125f}, {5, 0.5f}, {7, 0.75f}},
         false},
        {"repeat forever after a delay",
         0.5f,
         kRepeatForever,
         1.0f,
         0.375f,
         9,
         {{4, 1.125f}, {5, 0.5f}, {7, 0.75f}, {9, 0.75f}},
         true},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, float>> calls;
        int currentTick = 0;
        // This overload takes repeat and delay. currentTick is captured by reference so each call
        // records the tick it came from.
        scheduler->schedule([&](float elapsed) { calls.emplace_back(currentTick, elapsed); }, &targets[0],
                            c.interval, c.repeat, c.delay, false, "timer");
        for (currentTick = 1; currentTick <= c.ticks; ++currentTick)
            scheduler->update(c.dt);

        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].first, c.calls[i].first) << "call " << i;
            EXPECT_FLOAT_EQ(calls[i].second, c.calls[i].second) << "call " << i;
        }
        EXPECT_EQ(scheduler->isScheduled("timer", &targets[0]), c.scheduledAfter);
        // Clears target 0 so the next case can use the key "timer" afresh.
        scheduler->unscheduleAllForTarget(&targets[0]);
    }
}

// A second schedule under the same target and key keeps the first callback and only takes the new
// interval, 0. Tick 1 starts both timers and tick 2 fires them.
TEST_F(SchedulerTest, SchedulingAnExistingKeyOnlyChangesItsInterval) {
    scheduler->schedule([this](float) { log.push_back("old"); }, &targets[0], 10.0f, false, "k");
    scheduler->schedule([this](float) { log.push_back("new"); }, &targets[0], 0.0f, false, "k");
    everyTick(&targets[1], "k");
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(tick(), "old k") << "the first callback stays, with the new interval";
    scheduler->unschedule("k", &targets[0]);
    EXPECT_FALSE(scheduler->isScheduled("k", &targets[0]));
    EXPECT_TRUE(scheduler->isScheduled("k", &targets[1])) << "keys are per target";
    EXPECT_EQ(tick(), "k");
}

// kPrioritySystem runs first, then lower priorities before higher, and equal priorities in the
// order scheduled. Scheduling an existing probe with another priority moves it behind the entries
// already at that priority. Unlike timers, updates run in their first tick.
TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenSchedulingOrder) {
    scheduler->scheduleUpdate(probe("p5a"), 5, false);
    scheduler->scheduleUpdate(probe("z1"), 0, false);
    scheduler->scheduleUpdate(probe("n1"), -1, false);
    scheduler->scheduleUpdate(probe("p5b"), 5, false);
    scheduler->scheduleUpdate(probe("p1"), 1, false);
    scheduler->scheduleUpdate(probe("z2"), 0, false);
    scheduler->scheduleUpdate(probe("sys"), Scheduler::kPrioritySystem, false);
    EXPECT_EQ(tick(), "sys n1 z1 z2 p1 p5a p5b");

    scheduler->scheduleUpdate(probe("p5b"), 1, false);
    EXPECT_EQ(tick(), "sys n1 z1 z2 p1 p5b p5a") << "moved to priority 1, behind the entry already there";
    scheduler->scheduleUpdate(probe("p5b"), 5, false);
    EXPECT_EQ(tick(), "sys n1 z1 z2 p1 p5a p5b") << "back at 5, behind p5a";
}

// Probe A runs at priority -1, before B and C at 0, and makes the case's change in the first tick.
// The two strings are the logs of the first and second ticks.
TEST_F(SchedulerTest, PerFrameChangesDuringATick) {
    struct Case {
        const char* name;
        std::function<void(SchedulerTest&)> during;  // run by "A" in the first tick only
        const char* firstTick;
        const char* secondTick;
    };
    // Rescheduling B at priority 7 with paused set only applies the pause, so B is skipped in both
    // ticks. N at priority 0 lands after C and still runs in this tick. At -1 it lands after A,
    // which has already run, so N first runs in the next tick.
    const Case cases[] = {
        {"removing a later entry skips it and drops it",
         [](SchedulerTest& t) { t.scheduler->unscheduleUpdate(t.probe("B")); }, "A C", "A C"},
        {"removing and re-adding in the same tick keeps it",
         [](SchedulerTest& t) {
             t.scheduler->unscheduleUpdate(t.probe("B"));
             t.scheduler->scheduleUpdate(t.probe("B"), 0, false);
         },
         "A B C", "A B C"},
        {"removing itself", [](SchedulerTest& t) { t.scheduler->unscheduleUpdate(t.probe("A")); }, "A B C",
         "B C"},
        {"a priority change waits for a quiet moment: only paused is set",
         [](SchedulerTest& t) { t.scheduler->scheduleUpdate(t.probe("B"), 7, true); }, "A C", "A C"},
        {"a new entry behind the next one runs in this tick",
         [](SchedulerTest& t) { t.scheduler->scheduleUpdate(t.probe("N"), 0, false); }, "A B C N", "A B C N"},
        {"a new entry behind the current one, with nothing next, waits",
         [](SchedulerTest& t) { t.scheduler->scheduleUpdate(t.probe("N"), -1, false); }, "A B C", "A N B C"},
        {"pausing a later entry", [](SchedulerTest& t) { t.scheduler->pauseTarget(t.probe("C")); }, "A B",
         "A B"},
        {"removing everything", [](SchedulerTest& t) { t.scheduler->unscheduleAll(); }, "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh scheduler, so the old one is released before the pointer is
        // replaced.
        scheduler->release();
        scheduler = new Scheduler();
        bool first = true;
        Probe* a = probe("A");
        // A is a lambda rather than a plain update so it can run the case's change. Its target is
        // probe A, so unscheduling probe A removes it.
        scheduler->schedulePerFrame(
            [this, a, &first, &c](float dt) {
                a->update(dt);
                if (first) c.during(*this);
                first = false;
            },
            a, -1, false);
        scheduler->scheduleUpdate(probe("B"), 0, false);
        scheduler->scheduleUpdate(probe("C"), 0, false);
        EXPECT_EQ(tick(), c.firstTick);
        EXPECT_EQ(tick(), c.secondTick);
    }
}

TEST_F(SchedulerTest, TimerChangesDuringATick) {
    // Target 0 has timers "a" and "b", target 1 has "c"; all fire every tick
    // from the second. "a" makes its change the first time it fires.
    struct Case {
        const char* name;
        std::function<void(SchedulerTest&)> during;
        const char* firstFiring;
        const char* after;
    };
    // Removing target 0 while "a" runs also drops "b" in that tick. A timer added to the running
    // target, or to a new target, is only started, so it first fires next tick: "d" after "b", and
    // "e" after "c". Pausing target 1 stops "c" in the same tick.
    const Case cases[] = {
        {"a timer removing itself does not make the loop skip the next",
         [](SchedulerTest& t) { t.scheduler->unschedule("a", &t.targets[0]); }, "a b c", "b c"},
        {"removing the next timer of the same target",
         [](SchedulerTest& t) { t.scheduler->unschedule("b", &t.targets[0]); }, "a c", "a c"},
        {"removing the whole running target",
         [](SchedulerTest& t) { t.scheduler->unscheduleAllForTarget(&t.targets[0]); }, "a c", "c"},
        {"removing another target",
         [](SchedulerTest& t) { t.scheduler->unscheduleAllForTarget(&t.targets[1]); }, "a b", "a b"},
        {"a timer added to the running target only starts",
         [](SchedulerTest& t) { t.everyTick(&t.targets[0], "d"); }, "a b c", "a b d c"},
        {"a new target goes last and only starts", [](SchedulerTest& t) { t.everyTick(&t.targets[2], "e"); },
         "a b c", "a b c e"},
        {"pausing a target", [](SchedulerTest& t) { t.scheduler->pauseTarget(&t.targets[1]); }, "a b", "a b"},
        {"removing everything", [](SchedulerTest& t) { t.scheduler->unscheduleAll(); }, "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler->release();
        scheduler = new Scheduler();
        bool first = true;
        scheduler->schedule(
            [this, &first, &c](float) {
                log.push_back("a");
                if (first) c.during(*this);
                first = false;
            },
            &targets[0], 0.0f, false, "a");
        everyTick(&targets[0], "b");
        everyTick(&targets[1], "c");
        EXPECT_EQ(tick(), "");
        EXPECT_EQ(tick(), c.firstFiring);
        EXPECT_EQ(tick(), c.after);
    }
}

// A repeat-0 timer, in its only firing, unschedules its own key and schedules an every-tick timer
// under it. Finishing the old timer must leave the new one, which starts in that tick and fires in
// the next.
TEST_F(SchedulerTest, LastFiringThatReschedulesItsOwnKeyKeepsTheNewTimer) {
    scheduler->schedule(
        [this](float) {
            log.push_back("once");
            scheduler->unschedule("k", &targets[0]);
            everyTick(&targets[0], "k");
        },
        &targets[0], 0.0f, 0, 0.0f, false, "k");
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(tick(), "once");
    EXPECT_TRUE(scheduler->isScheduled("k", &targets[0]))
        << "the finished timer must not cancel the new one under its key";
    EXPECT_EQ(tick(), "k");
}

TEST_F(SchedulerTest, RecordEmptiedByADestroyedUpdateIsDeleted) {
    // The per-frame callback of target 1 removes itself; when it is destroyed,
    // after the timers ran, it takes the last timer of target 0, the final
    // timer record, with it.
    struct Unscheduler {
        Scheduler* scheduler;
        void* target;
        ~Unscheduler() { scheduler->unschedule("t", target); }
    };
    everyTick(&targets[0], "t");
    // After the reset below, the lambda holds the last copy of the shared_ptr. Destroying the
    // per-frame entry therefore destroys the Unscheduler, which unschedules "t".
    std::shared_ptr<Unscheduler> unscheduler(new Unscheduler{scheduler, &targets[0]});
    scheduler->schedulePerFrame([this, unscheduler](float) { scheduler->unscheduleUpdate(&targets[1]); },
                                &targets[1], 0, false);
    unscheduler.reset();
    tick();
    EXPECT_FALSE(scheduler->isScheduled("t", &targets[0]));

    // Scheduled paused on target 0. A new record honours that flag, so nothing fires in either
    // tick.
    scheduler->schedule([this](float) { log.push_back("again"); }, &targets[0], 0.0f, true, "again");
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(tick(), "") << "the emptied record is gone: a new one takes the paused flag given";
}

namespace {

class Ticker : public Ref {
public:
    explicit Ticker(std::vector<std::string>* log) : _log(log) {}
    void tick(float) { _log->push_back("tick"); }
    void tock(float) { _log->push_back("tock"); }

private:
    std::vector<std::string>* _log;
};

}  // namespace

// tick is scheduled at interval 10, then rescheduled at 0, which only changes its interval. tock
// has repeat 1, so it fires in ticks 2 and 3, two calls, then removes itself. Tick 1 only starts
// the timers.
TEST_F(SchedulerTest, SelectorTimers) {
    auto* ticker = new Ticker(&log);
    scheduler->schedule(schedule_selector(Ticker::tick), ticker, 10.0f, false);
    scheduler->schedule(schedule_selector(Ticker::tock), ticker, 0.0f, 1, 0.0f, false);
    scheduler->schedule(schedule_selector(Ticker::tick), ticker, 0.0f, false);
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(tick(), "tick tock") << "the second schedule of tick only set its interval to 0";
    EXPECT_EQ(tick(), "tick tock");
    EXPECT_EQ(tick(), "tick") << "repeat 1: two calls, then tock cancels itself";
    scheduler->unschedule(schedule_selector(Ticker::tick), ticker);
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(ticker->getReferenceCount(), 1u) << "targets are not retained";
    ticker->release();
}

// At interval 1, tick 1 starts the timer and tick 2 adds 0.5. The paused 5 s tick adds nothing,
// and the tick after resume reaches 1.0 and fires. "other", added while paused, only starts after
// resume, so that tick logs just "u".
TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTime) {
    std::vector<float> fired;
    scheduler->schedule([&](float elapsed) { fired.push_back(elapsed); }, &targets[0], 1.0f, false, "k");
    scheduler->schedulePerFrame([this](float) { log.push_back("u"); }, &targets[0], 0, false);
    tick(0.5f);
    tick(0.5f);
    scheduler->pauseTarget(&targets[0]);
    everyTick(&targets[0], "other");
    EXPECT_EQ(tick(5.0f), "") << "paused: no update, and the record keeps its flag for new timers";
    scheduler->resumeTarget(&targets[0]);
    EXPECT_EQ(tick(0.5f), "u");
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], 1.0f) << "0.5 before the pause + 0.5 after it";
}

TEST_F(SchedulerTest, TimeScaleAppliesToUpdatesAndTimers) {
    float timerDt = 0.0f;
    Probe* p = probe("p");
    scheduler->scheduleUpdate(p, 0, false);
    scheduler->schedule([&](float elapsed) { timerDt = elapsed; }, &targets[0], 0.0f, false, "k");
    // 0.5 is accepted. NaN and -1 are refused and leave 0.5 in place, so the second 1 s tick hands
    // 0.5 to both the update and the timer.
    scheduler->setTimeScale(0.5f);
    scheduler->setTimeScale(std::numeric_limits<float>::quiet_NaN());
    scheduler->setTimeScale(-1.0f);
    EXPECT_EQ(scheduler->getTimeScale(), 0.5f) << "nonsense scales are refused";
    tick(1.0f);
    tick(1.0f);
    EXPECT_EQ(p->lastDt, 0.5f);
    EXPECT_EQ(timerDt, 0.5f);
}

// -1 removes every per-frame entry at priority -1 or above, and the timer. kPrioritySystem sorts
// below -1 and survives until unscheduleAll.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerPriorities) {
    scheduler->scheduleUpdate(probe("sys"), Scheduler::kPrioritySystem, false);
    scheduler->scheduleUpdate(probe("n"), -1, false);
    scheduler->scheduleUpdate(probe("z"), 0, false);
    scheduler->scheduleUpdate(probe("p"), 5, false);
    everyTick(&targets[0], "timer");
    scheduler->unscheduleAllWithMinPriority(-1);
    EXPECT_EQ(tick(), "sys");
    EXPECT_FALSE(scheduler->isScheduled("timer", &targets[0]));
    scheduler->unscheduleAll();
    EXPECT_EQ(tick(), "");
}

// Queued functions run on the thread calling update, after that tick's updates. A function queued
// from inside a queued function waits for the next tick.
TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheMainThreadAfterTheTick) {
    const std::thread::id mainThread = std::this_thread::get_id();
    scheduler->scheduleUpdate(probe("update"), 0, false);
    std::thread([&] {
        scheduler->performFunctionInMainThread([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            log.push_back("queued");
            scheduler->performFunctionInMainThread([&] { log.push_back("queued-by-queued"); });
        });
    }).join();
    EXPECT_EQ(tick(), "update queued");
    EXPECT_EQ(tick(), "update queued-by-queued");

    // Many producers while the main thread keeps ticking: every function runs once.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // Only queued functions touch ran, and they all run inside update on this thread.
    int ran = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i)
                scheduler->performFunctionInMainThread([&ran] { ++ran; });
        });
    }
    // The main thread keeps ticking while the producers queue, and the guard only bounds the loop.
    // The update after the joins runs anything queued late.
    for (int guard = 0; guard < 1000000 && ran < kThreads * kPerThread; ++guard)
        scheduler->update(0.0f);
    for (auto& producer : producers)
        producer.join();
    scheduler->update(0.0f);
    EXPECT_EQ(ran, kThreads * kPerThread);
}
