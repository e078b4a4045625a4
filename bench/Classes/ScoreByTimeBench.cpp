// One tick of the fuel timer on a long-played save: the timer counted down
// and saved, once a second for the whole run, in levels as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/linux/FileUtilsLinux.h"

namespace {

// Adds only a constructor that takes just the scheduler; the clock argument handed to ScoreByTime
// is `localNow`.
class BenchScoreByTime : public engine::ScoreByTime {
public:
    explicit BenchScoreByTime(engine::Scheduler* scheduler) : ScoreByTime(localNow, scheduler) {}
};

void BM_FuelTimerTick(benchmark::State& state) {
    std::string pattern = (std::filesystem::current_path() / "bench-fuel-XXXXXX").string();
    // `mkdtemp` fills in the XXXXXX of `pattern` in place, so each run gets a fresh directory
    // under the current one.
    const std::string directory = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(directory + "/ini");
    std::ofstream(directory + "/ini/fuel.xml") << "<fuel><max value=\"10\"/><delay value=\"300\"/></fuel>";
    engine::FileUtilsLinux::setResourceRoot(directory);
    engine::UserData* save = engine::UserData::shared();
    save->open(directory + "/xmlfile_pugi.xml");
    // The 500 level scores (0, 1, 2, 3, 0, …) make the save file large before the timer runs.
    for (int i = 0; i < 500; ++i)
        save->write("level_" + std::to_string(i) + "scores_", i % 4);
    auto* scheduler = new engine::Scheduler();
    {
        BenchScoreByTime fuel(scheduler);
        fuel.onCreate();
        engine::ScoreCounter* counters = engine::ScoreCounter::shared();
        counters->set(engine::ScoreCounter::kFuel, 3, true);
        for (auto _ : state) {
            // The timer is reset to 200 before every tick, so each timed tick starts from the same
            // state however many iterations run.
            counters->set(engine::ScoreCounter::kFuelTimer, 200, false);
            // 1.01 s is just over one second, so each call covers a full second of the countdown.
            fuel.updateTimer(1.01f);
        }
    }
    scheduler->release();
    // The save file is checkpointed before its directory is removed.
    save->checkpoint();
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_FuelTimerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
