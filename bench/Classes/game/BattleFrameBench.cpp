// One full battle frame of the game as it runs: the application launched on a
// headless 1136 x 640 view with the shipped assets, the biggest level with
// every slot built up to its top-level tower, each wave called as soon as it
// is announced, the towers firing into the creeps, the HUD shown. The frame
// is the Director's own, on a virtual clock at 60 frames a second.
//
// Reported per frame, as counters: the CPU's milliseconds in the step
// (scheduler: the board, the units' machines, actions and animations), the
// scene's visit and the render submission, and their sum up to the frame's
// end (the save file's snapshot included, the buffer swap not); then the GPU
// left to finish (glFinish after the frame) and the wall time of both. Draw
// calls by part (map, objects, HUD) are counted on the last frame. The goals
// are at most 8 ms of CPU and 20 draw calls.
//
//   cmake --build build/bench --target bench_game
//   cd build/bench && bench/bench_game --benchmark_filter=BattleFrame --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Classes/AppDelegate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/GL.h"
#include "engine/platform/VirtualClock.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/Classes/scenes/gamegs/BattleFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A node that notes when the visit reaches it: the scene's first child marks
// the visit's start, its last the visit's end.
class VisitProbe : public engine::Node {
public:
    static VisitProbe* create() {
        auto* probe = new VisitProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void draw(engine::Renderer*, const engine::Mat4&, std::uint32_t) override { reached = Clock::now(); }
    Clock::time_point reached;
};

// The game launched once for the process, its level filled and run until
// the roads are busy.
class Battle {
public:
    Battle() {
        const std::string home = makeHome();
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::FileUtilsLinux::setResourceRoot(GEARFRONT_BENCH_ASSETS);
        engine::GLViewImpl::setHeadless(true);
        engine::GLViewImpl::setDefaultFrameSize(1136, 640);
        _director = engine::Director::getInstance();
        _director->setFrameClock(&_clock);
        if (!_app.applicationDidFinishLaunching()) std::abort();
        // Under the running menu, as a test of the level would start it.
        engine::UserData::shared()->write("tutoriallevel1_ask", 2);
        engine::UserData::shared()->write("usetutorial", 0);
        levellaunch::pushLevel(battleframe::kBiggestLevel);
        // The camera's opening flight over the map ends by then.
        frames(160);
        game = engine::GameGS::getInstance();
        if (!game || battleframe::buildEverySlot(*game) == 0) std::abort();
        for (int i = 0; i < battleframe::kSteadyFrames; ++i) {
            _waves.step(*game);
            frame();
        }
        scene = _director->getRunningScene();
        scene->addChild(_first = VisitProbe::create(), INT_MIN);
        scene->addChild(_last = VisitProbe::create(), INT_MAX);
        auto* events = _director->getEventDispatcher();
        events->addCustomEventListener("director_after_update",
                                       [this](engine::EventCustom*) { _updated = Clock::now(); });
        events->addCustomEventListener("director_after_visit",
                                       [this](engine::EventCustom*) { _submitted = Clock::now(); });
        events->addCustomEventListener("director_after_draw",
                                       [this](engine::EventCustom*) { _drawn = Clock::now(); });
    }

    struct Times {
        double update = 0;
        double visit = 0;
        double submit = 0;
        double cpu = 0;
        double finish = 0;
        double wall = 0;
    };

    // One frame, timed by part.
    Times timedFrame() {
        _waves.step(*game);
        const Clock::time_point start = Clock::now();
        frame();
        const Clock::time_point swapped = Clock::now();
        glFinish();
        const Clock::time_point finished = Clock::now();
        return Times{millisecondsBetween(start, _updated),
                     millisecondsBetween(_first->reached, _last->reached),
                     millisecondsBetween(_last->reached, _submitted),
                     millisecondsBetween(start, _drawn),
                     millisecondsBetween(swapped, finished),
                     millisecondsBetween(start, finished)};
    }

    engine::GameGS* game = nullptr;
    engine::Scene* scene = nullptr;

private:
    static std::string makeHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-battle-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }

    void frame() {
        _clock.advanceRefresh();
        _director->drawScene();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }

    AppDelegate _app;
    engine::VirtualClock _clock;
    battleframe::SteadyWaves _waves;
    engine::Director* _director = nullptr;
    VisitProbe* _first = nullptr;
    VisitProbe* _last = nullptr;
    Clock::time_point _updated;
    Clock::time_point _submitted;
    Clock::time_point _drawn;
};

void BM_BattleFrame(benchmark::State& state) {
    static Battle* battle = new Battle();
    Battle::Times sum;
    for (auto _ : state) {
        const Battle::Times times = battle->timedFrame();
        sum.update += times.update;
        sum.visit += times.visit;
        sum.submit += times.submit;
        sum.cpu += times.cpu;
        sum.finish += times.finish;
        sum.wall += times.wall;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_ms"] = sum.update / frames;
    state.counters["visit_ms"] = sum.visit / frames;
    state.counters["submit_ms"] = sum.submit / frames;
    state.counters["cpu_ms"] = sum.cpu / frames;
    state.counters["glfinish_ms"] = sum.finish / frames;
    state.counters["wall_ms"] = sum.wall / frames;
    const battleframe::DrawCalls calls = battleframe::countDrawCalls(battle->scene, *battle->game);
    state.counters["draws_map"] = static_cast<double>(calls.map);
    state.counters["draws_objects"] = static_cast<double>(calls.objects);
    state.counters["draws_hud"] = static_cast<double>(calls.hud);
    state.counters["draws"] = static_cast<double>(calls.total());
    state.counters["creeps"] = battleframe::creepsOnBoard(*battle->game);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
