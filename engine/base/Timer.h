// Timers owned by the Scheduler: each calls back after an interval, a number
// of times or for ever, optionally after a first delay.
//
// A timer's first tick only starts it. The callback receives the time that
// accumulated since the last call, not the frame time. The first call after a
// delay carries the excess over into the next interval; later calls drop it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Scheduler;

// One less than the largest 32-bit value: the repeat count of a timer that
// never stops.
inline constexpr std::uint32_t kRepeatForever = 0xFFFFFFFEu;

using SchedulerFunc = std::function<void(float)>;
using SEL_SCHEDULE = void (Ref::*)(float);

}  // namespace engine

// Turns a member function `void Class::method(float)` of a Ref subclass into a
// selector the Scheduler can call on that object.
#define schedule_selector(_SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&_SELECTOR)

namespace engine {

class Timer : public Ref {
public:
    void setupTimerWithInterval(float seconds, std::uint32_t repeat, float delay);

    // One tick with the (already time-scaled) frame time.
    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

    // Calls the callback with the accumulated elapsed time; nothing when unset.
    virtual void trigger() = 0;
    // Asks the scheduler to remove this timer.
    virtual void cancel() = 0;

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    std::uint32_t _timesExecuted = 0;
    std::uint32_t _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

// Calls a member function of a Ref.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    void initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          std::uint32_t repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

    void trigger() override;
    void cancel() override;

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a function, filed under a text key per target.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;

    void initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, std::uint32_t repeat, float delay);

    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger() override;
    void cancel() override;

private:
    void* _target = nullptr;
    SchedulerFunc _callback;
    std::string _key;
};

}  // namespace engine
