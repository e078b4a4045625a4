/*
 * Implements the timer's clock. Setup stores the schedule and resets elapsed to -1, and update
 * advances the timer each tick and calls trigger when a delay or interval is reached. The two
 * subclasses supply trigger and cancel, and cancel goes back to the Scheduler's unschedule by key
 * or by selector.
 */
#include "engine/base/Timer.h"

#include "engine/base/Scheduler.h"

namespace engine {

void Timer::setupTimerWithInterval(float seconds, std::uint32_t repeat, float delay) {
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    // A delay of zero or less means there is no delay phase: the first call waits one full
    // interval.
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
}

void Timer::update(float dt) {
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }

    // Endless timers without a delay never count their calls and drop the excess after each one.
    // For example, interval 1 with 0.4 s ticks fires with 1.2 and restarts from 0.
    if (_runForever && !_useDelay) {
        _elapsed += dt;
        if (_elapsed >= _interval) {
            trigger();
            _elapsed = 0.0f;
        }
        return;
    }

    _elapsed += dt;
    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger();
            // For example, delay 0.5 with 0.4 s ticks fires with 0.8 and leaves 0.3 toward the
            // first interval.
            _elapsed -= _delay;
            ++_timesExecuted;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0.0f;
        ++_timesExecuted;
    }

    // A timer already removed by its own callback must not cancel again: the
    // same key or selector may by now name a newer timer of the target.
    if (!_runForever && _timesExecuted > _repeat && !_scheduler->isRemovedWhileRunning(this)) {
        // Calls are counted before this check, so a repeat of n gives n + 1 calls: with repeat 0
        // the timer stops after its first call.
        cancel();
    }
}

void TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, std::uint32_t repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetSelector::trigger() {
    if (_target != nullptr && _selector != nullptr) {
        (_target->*_selector)(_elapsed);
    }
}

void TimerTargetSelector::cancel() {
    _scheduler->unschedule(_selector, _target);
}

void TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, std::uint32_t repeat,
                                           float delay) {
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetCallback::trigger() {
    if (_callback) {
        _callback(_elapsed);
    }
}

void TimerTargetCallback::cancel() {
    _scheduler->unschedule(_key, _target);
}

}  // namespace engine
