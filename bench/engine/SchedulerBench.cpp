// One Scheduler tick with 10,000 targets: per-frame updates, timers, and
// both together, as a busy level would have them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

constexpr int kTargets = 10000;

class Unit : public Ref {
public:
    void update(float dt) { _time += dt; }
    void think(float dt) { _time += dt; }
    float time() const { return _time; }

private:
    float _time = 0.0f;
};

struct Level {
    Level() : scheduler(new Scheduler()) {
        for (int i = 0; i < kTargets; ++i)
            units.push_back(new Unit());
    }
    ~Level() {
        scheduler->release();
        for (Unit* unit : units)
            unit->release();
    }
    Scheduler* scheduler;
    std::vector<Unit*> units;
};

void BM_SchedulerPerFrameUpdates(benchmark::State& state) {
    Level level;
    for (Unit* unit : level.units)
        level.scheduler->scheduleUpdate(unit, 0, false);
    for (auto _ : state)
        level.scheduler->update(1.0f / 60.0f);
    benchmark::DoNotOptimize(level.units[0]->time());
    state.SetItemsProcessed(state.iterations() * kTargets);
}
BENCHMARK(BM_SchedulerPerFrameUpdates);

// Every target has a selector timer; a quarter fire each tick.
void BM_SchedulerTimers(benchmark::State& state) {
    Level level;
    for (Unit* unit : level.units)
        level.scheduler->schedule(schedule_selector(Unit::think), unit, 0.05f, false);
    for (auto _ : state)
        level.scheduler->update(1.0f / 60.0f);
    benchmark::DoNotOptimize(level.units[0]->time());
    state.SetItemsProcessed(state.iterations() * kTargets);
}
BENCHMARK(BM_SchedulerTimers);

// Per-frame updates at mixed priorities plus a keyed callback timer on each.
void BM_SchedulerUpdatesAndTimers(benchmark::State& state) {
    Level level;
    for (int i = 0; i < kTargets; ++i) {
        Unit* unit = level.units[i];
        level.scheduler->scheduleUpdate(unit, i % 3 - 1, false);
        level.scheduler->schedule([unit](float dt) { unit->think(dt); }, unit, 0.0f, false, "think");
    }
    for (auto _ : state)
        level.scheduler->update(1.0f / 60.0f);
    benchmark::DoNotOptimize(level.units[0]->time());
    state.SetItemsProcessed(state.iterations() * kTargets);
}
BENCHMARK(BM_SchedulerUpdatesAndTimers);

}  // namespace
