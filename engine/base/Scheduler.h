// Everything that must happen as time passes: per-frame updates by priority,
// timers per target, and functions that other threads hand to the main thread.
//
// The Director calls `update` once per frame with the frame time. A tick runs
// the per-frame updates (negative priorities, then 0, then positive; equal
// priorities in the order scheduled), then every target's timers in the order
// the targets first got one, then the queued functions. Changes made from
// inside a tick are safe: removals of per-frame updates take effect at the end
// of the tick, a timer removed from its own callback lives until it returns.
//
// Targets are not retained: whoever schedules for a target removes its entries
// before the target dies. Only `performFunctionInMainThread` may be called from
// another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Timer.h"

namespace engine {

class Scheduler : public Ref {
public:
    // The priority of the action manager's update, which runs before all others.
    static constexpr int kPrioritySystem = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    // Multiplies every frame time given to `update`. A negative or non-finite
    // scale is refused with a log line.
    void setTimeScale(float timeScale);

    // One tick: `dt` is the frame time in seconds.
    void update(float dt);

    // A keyed callback timer. Scheduling a key the target already has only
    // changes that timer's interval.
    void schedule(const SchedulerFunc& callback, void* target, float interval, std::uint32_t repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    // A selector timer; scheduling a selector the target already has only
    // changes that timer's interval.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, std::uint32_t repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Calls `target->update(dt)` every tick.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // One per-frame callback per target. Scheduling a target again with another
    // priority moves it, except during a tick, where only its paused flag changes.
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Removes all timers and the per-frame update of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // Removes every timer, and the per-frame updates whose priority is at least
    // `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);

    // Pauses the target's timers and per-frame update together; they keep
    // their elapsed times.
    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Thread-safe. The function runs on the main thread at the end of the next
    // tick; functions queued by a queued function run one tick later.
    void performFunctionInMainThread(const std::function<void()>& function);

private:
    friend class Timer;

    struct UpdateEntry;
    struct UpdateIndex {
        UpdateEntry** list;
        UpdateEntry* entry;
    };
    struct TimerRecord;

    TimerRecord* findTimerRecord(void* target) const;
    TimerRecord* timerRecordFor(void* target, bool paused);
    void deleteTimerRecord(TimerRecord* record);
    void removeTimerAt(TimerRecord* record, std::int64_t index);
    void removeAllTimers(TimerRecord* record);
    void addTimer(TimerRecord* record, Timer* timer);

    void insertUpdateEntry(UpdateEntry** list, UpdateEntry* entry);
    void deleteUpdateEntry(void* target);
    void unscheduleUpdatesFrom(UpdateEntry** list, int minPriority);
    void removeMarkedUpdates(UpdateEntry** list);

    void runTimers(float dt);
    void performQueuedFunctions();

    // True when the timer is running its callback right now and was removed
    // from inside it.
    bool isRemovedWhileRunning(const Timer* timer) const;

    float _timeScale = 1.0f;

    UpdateEntry* _updatesNegList = nullptr;
    UpdateEntry* _updates0List = nullptr;
    UpdateEntry* _updatesPosList = nullptr;
    std::unordered_map<void*, UpdateIndex> _updateIndex;

    // Records are found through the map and visited in creation order
    // through their own links (the head's `prev` is the tail).
    std::unordered_map<void*, TimerRecord*> _timerTable;
    TimerRecord* _timerHead = nullptr;

    TimerRecord* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    // The queue's storage while its functions run; kept to avoid reallocating.
    std::vector<std::function<void()>> _functionsRunning;
    // Lets a tick see an empty queue without taking the lock.
    std::atomic<bool> _hasFunctionsToPerform{false};
    std::mutex _performMutex;
};

}  // namespace engine
