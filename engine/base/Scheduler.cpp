/*
 * Drives per-frame work. Each update call runs the per-frame callbacks (negative, zero, then
 * positive priority lists), then every target's timers, then deletes update entries marked during
 * the tick, and last runs functions queued from other threads. Timers live in one record per
 * target, found through a map keyed by target and walked through a linked list; update entries are
 * likewise indexed by target. Callbacks may unschedule anything mid-tick, so removal during the
 * tick is deferred through the salvage flags on timers and records and the markedForDeletion flag
 * on entries.
 */
#include "engine/base/Scheduler.h"

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RefArray.h"

namespace engine {

namespace {
// The starting slot count of each record's timer array, which doubles as needed.
constexpr std::size_t kTimersPerRecord = 10;
constexpr std::size_t kReservedFunctions = 30;
}  // namespace

// One per target with a per-frame update. The lists are doubly linked; the
// head's `prev` points at the tail so appending needs no walk.
struct Scheduler::UpdateEntry {
    UpdateEntry* prev;
    UpdateEntry* next;
    SchedulerFunc callback;
    void* target;
    int priority;
    // Paused entries stay listed but are skipped by update.
    bool paused;
    // Set instead of deleting while the update is locked. removeMarkedUpdates deletes the entry
    // after the timers run, and scheduling the target again before then clears the flag.
    bool markedForDeletion;
};

// One per target with timers.
struct Scheduler::TimerRecord {
    RefArray* timers;
    void* target;
    // Index of the timer now running. removeTimerAt moves it back when an earlier or equal slot
    // goes, so the loop's increment lands on the next timer.
    std::int32_t timerIndex;
    // The timer inside its update call, or null between timers.
    Timer* currentTimer;
    // Set when the running timer is removed during its own update; runTimers drops the extra
    // reference taken then once update returns.
    bool currentTimerSalvaged;
    bool paused;
    TimerRecord* prev;
    TimerRecord* next;
};

namespace {

template <class Entry>
void listAppend(Entry** head, Entry* entry) {
    // Example: a list holding only A has A.prev = A. Appending B sets B.prev = A, A.next = B and
    // A.prev = B, so the head again points at the new tail.
    entry->next = nullptr;
    if (*head == nullptr) {
        entry->prev = entry;
        *head = entry;
    } else {
        entry->prev = (*head)->prev;
        (*head)->prev->next = entry;
        (*head)->prev = entry;
    }
}

template <class Entry>
void listInsertBefore(Entry** head, Entry* before, Entry* entry) {
    // When before is the head, its prev is the tail, so a new head inherits the tail pointer.
    entry->next = before;
    entry->prev = before->prev;
    if (before == *head) {
        *head = entry;
    } else {
        before->prev->next = entry;
    }
    before->prev = entry;
}

template <class Entry>
void listUnlink(Entry** head, Entry* entry) {
    // Only a sole entry points prev at itself.
    if (entry->prev == entry) {
        *head = nullptr;
    } else if (entry == *head) {
        // Removing the head: the new head takes over the tail pointer.
        entry->next->prev = entry->prev;
        *head = entry->next;
    } else {
        entry->prev->next = entry->next;
        // Removing the tail moves the head's tail pointer back one.
        if (entry->next != nullptr) {
            entry->next->prev = entry->prev;
        } else {
            (*head)->prev = entry->prev;
        }
    }
    entry->prev = nullptr;
    entry->next = nullptr;
}

}  // namespace

Scheduler::Scheduler() {
    // Both vectors keep their capacity across ticks because performQueuedFunctions swaps them
    // rather than reallocating.
    _functionsToPerform.reserve(kReservedFunctions);
    _functionsRunning.reserve(kReservedFunctions);
}

Scheduler::~Scheduler() {
    unscheduleAll();
}

void Scheduler::setTimeScale(float timeScale) {
    // Rejects NaN, infinities and negatives and keeps the old scale. 0 is accepted, and every
    // callback then receives dt 0.
    if (!std::isfinite(timeScale) || timeScale < 0.0f) {
        log("Scheduler: ignoring invalid time scale %f", static_cast<double>(timeScale));
        return;
    }
    _timeScale = timeScale;
}

// ---- timers ----

Scheduler::TimerRecord* Scheduler::findTimerRecord(void* target) const {
    auto it = _timerTable.find(target);
    return it == _timerTable.end() ? nullptr : it->second;
}

Scheduler::TimerRecord* Scheduler::timerRecordFor(void* target, bool paused) {
    // An existing record is returned unchanged, so the paused flag passed here only takes effect
    // for a new record.
    if (TimerRecord* record = findTimerRecord(target)) return record;
    // Fields in declaration order: no timer running, timerIndex 0, links set by listAppend.
    auto* record =
        new TimerRecord{refArrayNew(kTimersPerRecord), target, 0, nullptr, false, paused, nullptr, nullptr};
    _timerTable.emplace(target, record);
    listAppend(&_timerHead, record);
    return record;
}

void Scheduler::deleteTimerRecord(TimerRecord* record) {
    // Unlinked before its timers go, so code run by their destructors no
    // longer finds it.
    RefArray* timers = record->timers;
    listUnlink(&_timerHead, record);
    _timerTable.erase(record->target);
    // timers was saved beforehand because the record is deleted first.
    delete record;
    refArrayFree(timers);
}

void Scheduler::addTimer(TimerRecord* record, Timer* timer) {
    refArrayEnsureExtraCapacity(record->timers, 1);
    refArrayAppendObject(record->timers, timer);
    // Drops the creation reference, so the count goes 1, then 2 on append, then back to 1, held by
    // the array alone.
    timer->release();
}

void Scheduler::removeTimerAt(TimerRecord* record, std::int64_t index) {
    auto* timer = static_cast<Timer*>(record->timers->arr[index]);
    // For a running timer, this retain balances the release at the end of this method. The
    // reference then left is the one runTimers drops after update returns.
    if (timer == record->currentTimer && !record->currentTimerSalvaged) {
        // Still inside its callback: keep it alive until that returns.
        timer->retain();
        record->currentTimerSalvaged = true;
    }
    refArrayRemoveObjectAtIndex(record->timers, index, false);
    // Keeps the running loop from skipping the timer that moved into this slot.
    if (record->timerIndex >= index) --record->timerIndex;
    if (record->timers->num == 0) {
        // The record runTimers is walking is only flagged; runTimers deletes it after its loop if
        // it is still empty.
        if (record == _currentTarget) {
            _currentTargetSalvaged = true;
        } else {
            deleteTimerRecord(record);
        }
    }
    // This release stands for the array's reference, since removal passed false. A timer that is
    // not running goes from 1 to 0 and is deleted here; a salvaged one goes from 2 to 1 and waits
    // for runTimers.
    timer->release();
}

void Scheduler::removeAllTimers(TimerRecord* record) {
    // Salvages the running timer as removeTimerAt does. Either branch then releases the array's
    // references, leaving the extra one for runTimers.
    if (record->currentTimer != nullptr && !record->currentTimerSalvaged) {
        record->currentTimer->retain();
        record->currentTimerSalvaged = true;
    }
    // The current record stays, emptied, so the pointer runTimers holds to it remains valid.
    if (record == _currentTarget) {
        _currentTargetSalvaged = true;
        refArrayRemoveAllObjects(record->timers);
    } else {
        deleteTimerRecord(record);
    }
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, std::uint32_t repeat,
                         float delay, bool paused, const std::string& key) {
    TimerRecord* record = timerRecordFor(target, paused);
    // Scheduling a key that exists only changes its interval; repeat, delay, callback and paused
    // are left as they were.
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        // dynamic_cast yields null for selector timers, so a key is only compared among callback
        // timers.
        auto* timer = dynamic_cast<TimerTargetCallback*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getKey() == key) {
            timer->setInterval(interval);
            return;
        }
    }
    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    addTimer(record, timer);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    // Repeats forever with no delay.
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, std::uint32_t repeat,
                         float delay, bool paused) {
    TimerRecord* record = timerRecordFor(target, paused);
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getSelector() == selector) {
            timer->setInterval(interval);
            return;
        }
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(record, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    // An empty key or a null target is a no-op.
    if (target == nullptr || key.empty()) return;
    TimerRecord* record = findTimerRecord(target);
    if (record == nullptr) return;
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getKey() == key) {
            // Only the first match goes; schedule never adds a second callback timer with the same
            // key to one record.
            removeTimerAt(record, i);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (target == nullptr || selector == nullptr) return;
    TimerRecord* record = findTimerRecord(target);
    if (record == nullptr) return;
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getSelector() == selector) {
            removeTimerAt(record, i);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TimerRecord* record = findTimerRecord(target);
    if (record == nullptr) return false;
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getKey() == key) return true;
    }
    return false;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TimerRecord* record = findTimerRecord(target);
    if (record == nullptr) return false;
    for (std::int64_t i = 0; i < record->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(record->timers->arr[i]);
        if (timer != nullptr && timer->getSelector() == selector) return true;
    }
    return false;
}

// True only while that timer is running and has been removed during the run.
bool Scheduler::isRemovedWhileRunning(const Timer* timer) const {
    return _currentTarget != nullptr && _currentTarget->currentTimer == timer &&
           _currentTarget->currentTimerSalvaged;
}

// ---- per-frame updates ----

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end()) {
        UpdateEntry* entry = it->second.entry;
        // With the same priority, or with any priority while the tick runs, the entry is revived
        // in place and keeps its old priority and callback. Relinking it mid-tick would disturb
        // the lists being walked.
        if (entry->priority == priority || _updateLocked) {
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        // A different priority outside the tick deletes the old entry so a new one goes into the
        // right list.
        unscheduleUpdate(target);
    }

    auto* entry = new UpdateEntry{nullptr, nullptr, callback, target, priority, paused, false};
    // Priority 0 has its own list in scheduling order; negatives and positives each have a list
    // sorted ascending.
    UpdateEntry** list =
        priority == 0 ? &_updates0List : (priority < 0 ? &_updatesNegList : &_updatesPosList);
    insertUpdateEntry(list, entry);
    _updateIndex.emplace(target, UpdateIndex{list, entry});
}

void Scheduler::insertUpdateEntry(UpdateEntry** list, UpdateEntry* entry) {
    // Example: inserting priority 5 into 1, 5, 9 walks past 1 and 5 and goes before 9.
    if (entry->priority != 0) {
        // Sorted ascending; a newcomer goes behind entries of equal priority.
        for (UpdateEntry* e = *list; e != nullptr; e = e->next) {
            if (e->priority > entry->priority) {
                listInsertBefore(list, e, entry);
                return;
            }
        }
    }
    listAppend(list, entry);
}

void Scheduler::deleteUpdateEntry(void* target) {
    auto it = _updateIndex.find(target);
    if (it == _updateIndex.end()) return;
    // Copied because erase destroys the map's value.
    UpdateIndex index = it->second;
    listUnlink(index.list, index.entry);
    _updateIndex.erase(it);
    // Last: destroying the callback may run code that schedules again.
    delete index.entry;
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _updateIndex.find(target);
    if (it == _updateIndex.end()) return;
    // During the tick only a mark is set, so the next pointers the running loops saved stay valid.
    if (_updateLocked) {
        it->second.entry->markedForDeletion = true;
    } else {
        deleteUpdateEntry(target);
    }
}

void Scheduler::unscheduleUpdatesFrom(UpdateEntry** list, int minPriority) {
    UpdateEntry* entry = *list;
    while (entry != nullptr) {
        // Entries below the floor, and entries already marked during the tick, are left alone.
        if (entry->priority < minPriority || (_updateLocked && entry->markedForDeletion)) {
            entry = entry->next;
        } else if (_updateLocked) {
            entry->markedForDeletion = true;
            entry = entry->next;
        } else {
            // A destroyed callback may remove other entries: start over.
            deleteUpdateEntry(entry->target);
            entry = *list;
        }
    }
}

void Scheduler::removeMarkedUpdates(UpdateEntry** list) {
    // While the update is locked, removal only marks, so `next` stays valid
    // even when a destroyed callback unschedules other targets.
    for (UpdateEntry* entry = *list; entry != nullptr;) {
        UpdateEntry* next = entry->next;
        if (entry->markedForDeletion) deleteUpdateEntry(entry->target);
        entry = next;
    }
}

// ---- targets ----

void Scheduler::unscheduleAllForTarget(void* target) {
    if (target == nullptr) return;
    // Timers and the per-frame entry are removed separately; a target may have either, both or
    // neither.
    if (TimerRecord* record = findTimerRecord(target)) removeAllTimers(record);
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    // Every timer goes, whatever its target; only per-frame entries with priority below
    // kPrioritySystem survive.
    unscheduleAllWithMinPriority(kPrioritySystem);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Only the running record may stay, emptied; every other record is deleted,
    // so the walk starts over from the head after each deletion in case the
    // released timers took other records with them.
    TimerRecord* record = _timerHead;
    while (record != nullptr) {
        // Without this skip, the emptied current record that removeAllTimers keeps would be found
        // again after every restart, and the loop would never end.
        if (record->timers->num == 0) {
            record = record->next;
            continue;
        }
        removeAllTimers(record);
        record = _timerHead;
    }
    unscheduleUpdatesFrom(&_updatesNegList, minPriority);
    unscheduleUpdatesFrom(&_updates0List, minPriority);
    unscheduleUpdatesFrom(&_updatesPosList, minPriority);
}

void Scheduler::pauseTarget(void* target) {
    // Pausing a target with no timers and no entry does nothing, and later scheduling does not
    // inherit the pause.
    if (TimerRecord* record = findTimerRecord(target)) record->paused = true;
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end()) it->second.entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TimerRecord* record = findTimerRecord(target)) record->paused = false;
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end()) it->second.entry->paused = false;
}

// ---- main-thread queue ----

void Scheduler::performFunctionInMainThread(const std::function<void()>& function) {
    // Callable from any thread. The flag lets the tick skip locking when nothing is queued.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
    // Release pairs with the acquire in performQueuedFunctions.
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::performQueuedFunctions() {
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire)) return;
    // The queue and the spare storage trade places under the lock; the
    // functions run outside it, so they may queue more (for the next tick).
    std::vector<std::function<void()>> running;
    // running first takes the spare storage, so after the swap under the lock the queue keeps an
    // emptied vector with its capacity.
    running.swap(_functionsRunning);
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        running.swap(_functionsToPerform);
        // Relaxed is enough here because the mutex orders this store against pushes.
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    for (const auto& function : running) {
        function();
    }
    // clear keeps the capacity, and the storage becomes the spare for the next tick.
    running.clear();
    _functionsRunning.swap(running);
}

// ---- the tick ----

void Scheduler::runTimers(float dt) {
    for (TimerRecord* record = _timerHead; record != nullptr;) {
        // Each record becomes current while it runs, so removals aimed at it are deferred.
        _currentTarget = record;
        _currentTargetSalvaged = false;
        // A paused record runs no timers but still reaches the deletion check below.
        if (!record->paused) {
            // The count is re-read every step: callbacks add and remove timers.
            for (record->timerIndex = 0; record->timerIndex < record->timers->num; ++record->timerIndex) {
                record->currentTimer = static_cast<Timer*>(record->timers->arr[record->timerIndex]);
                record->currentTimerSalvaged = false;
                // The callback may remove this timer or others; removeTimerAt adjusts timerIndex
                // to match.
                record->currentTimer->update(dt);
                if (record->currentTimerSalvaged) {
                    // Drops the extra reference taken when the timer was removed mid-run; this may
                    // delete it.
                    record->currentTimer->release();
                }
                record->currentTimer = nullptr;
            }
        }
        // Read before the record may be deleted.
        TimerRecord* next = record->next;
        // Deleted only when it was flagged and is still empty; a callback may have added timers
        // back after emptying it.
        if (_currentTargetSalvaged && record->timers->num == 0) {
            _currentTarget = nullptr;
            deleteTimerRecord(record);
        }
        record = next;
    }
    // Cleared before the marked updates go: a callback destroyed with them may
    // remove the last timer of the final record, which must then be deleted
    // at once rather than left behind as the current target.
    _currentTarget = nullptr;
}

void Scheduler::update(float dt) {
    _updateLocked = true;
    // For example, scale 0.5 turns dt 0.016 into 0.008 for every callback and timer.
    if (_timeScale != 1.0f) dt *= _timeScale;

    // Within a sorted list, lower priorities run first.
    for (UpdateEntry** list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (UpdateEntry* entry = *list; entry != nullptr;) {
            // Saved first; entries removed during the tick are only marked, so it stays valid.
            UpdateEntry* next = entry->next;
            // Marked entries are skipped even though they are still listed.
            if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
            entry = next;
        }
    }

    runTimers(dt);

    // Runs after the timers, so entries marked by timer callbacks also go this tick.
    removeMarkedUpdates(&_updatesNegList);
    removeMarkedUpdates(&_updates0List);
    removeMarkedUpdates(&_updatesPosList);

    // Unlocked before the queued functions run, so their schedule and unschedule calls act at
    // once.
    _updateLocked = false;

    performQueuedFunctions();
}

}  // namespace engine
