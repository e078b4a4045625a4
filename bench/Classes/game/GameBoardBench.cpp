// The battle step on a generated level: 200 towers firing along a road that
// winds across the whole map, at 100, 500 and 1,000 creeps spread along it,
// stepped at 1/60 s. Nothing is drawn, but the board runs in a headless GL
// context with the game's own sheets, so every unit carries its sprites and
// animations as in play. A step ends as a frame does, with the save file's
// snapshot. The goal is at most 2 ms a step with 1,000 creeps. The towers'
// shots burn and freeze, so the creeps they hit pulse in their effects'
// colours. Each run reports the step's parts per step (timed units and
// waves, targets, unit updates, kills, arrivals, level-end checks) in
// microseconds.
//
// The steady runs keep their creeps alive (their health is out of reach);
// the kill-heavy run gives them three hits of health and sends a new creep
// for each one killed; the spawn-heavy run has a wave send a creep every
// step. Those two report the cost of a kill and of a spawn, and apart what
// the save file (a read per spawn; per kill the achievements' writes and a
// frame's snapshot of them) and the unit file (read and parsed per spawn)
// take of it.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/UserData.h"
#include "engine/base/Director.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/XmlLoader.h"

namespace {

using engine::GameBoard;
using engine::Unit;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;
constexpr int kTowers = 200;

// Eleven runs across the map joined at alternate ends, a point every 100.
std::vector<Vec2> windingRoad() {
    std::vector<Vec2> road;
    for (int run = 0; run < 11; ++run) {
        const float y = 70.0f + 60.0f * static_cast<float>(run);
        for (int step = 0; step <= 9; ++step) {
            const float x = 60.0f + 100.0f * static_cast<float>(run % 2 == 0 ? step : 9 - step);
            road.emplace_back(x, y);
        }
    }
    return road;
}

std::string lane(const std::vector<Vec2>& road) {
    std::string points;
    for (const Vec2& point : road)
        points += "<p x=\"" + std::to_string(point.x) + "\" y=\"" + std::to_string(point.y) + "\"/>";
    return points;
}

const std::string kAssets = GEARFRONT_BENCH_ASSETS;

// The Director with a headless GL view and the sheets the units draw from,
// made once for every run.
void useGameSheets() {
    static const bool made = [] {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // No sound card: ALSA would print its complaints to the terminal.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::FileUtilsLinux::setResourceRoot(kAssets);
        engine::GLViewImpl* view = engine::GLViewImpl::createWithSize("bench", 1136, 640);
        if (!view) std::abort();
        engine::Director::getInstance()->setGLView(view);
        engine::ImageManager::shared()->loadAtlas("images/units/creeps.plist", "creeps");
        engine::ImageManager::shared()->loadAtlas("images/towers/cannon.plist", "cannon");
        return true;
    }();
    (void)made;
}

const char* const kTower = R"(<unit unittype="tower" radius="80" maxtargets="1" effect_on_shoot="type:bullet">
    <effects><positive damage="1" fireRate="0.01" fireTime="2" iceRate="0.01" iceTime="3"/></effects>
    <machine_unit start_state="sleep">
        <transitions>
            <sleep seetarget="cocking"/><cocking ready="readyfire"/><cocking notarget="relaxation"/>
            <readyfire charge="charging"/><readyfire notarget="relaxation"/><charging ready="readyfire"/>
            <relaxation seetarget="readyfire"/><relaxation sleep="sleep"/>
        </transitions>
        <params>
            <state_readyfire delay="0.1" charge_volume="3"/><state_charging duration="0.5"/>
            <state_cocking duration="0.2"/><state_relaxation duration="0.5"/>
        </params>
    </machine_unit>
    <children>
        <node type="sprite" name="base" image="cannon::cannon1_base_still_0001.png"/>
        <node type="sprite" name="turret" image="cannon::cannon1_idle_90_0001.png"/>
        <node name="health_indicator" pos="-15x70"/>
    </children></unit>)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) std::abort();
    return text.replace(at, from.size(), to);
}

// The game's fast creep, eight facings of walking and dying, with the health
// asked for, no armour (the towers hit for 1), a slower walk and no sound.
std::string creepFile(const std::string& health) {
    std::ifstream in(kAssets + "/ini/units/creep_fast.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = replaced(text, R"(health="60")", "health=\"" + health + "\"");
    text = replaced(text, R"(armor="1")", R"(armor="0")");
    text = replaced(text, R"(velocity="45")", R"(velocity="30")");
    return replaced(text, R"(sound_onmove="##sound_creep_move##")", "");
}

// The level in play: its files in a directory of its own on the real disk,
// the save file there, a board and the host a level scene would be.
class BenchLevel : public engine::LevelHost {
public:
    // `creepHealth` for every creep; `spawnEveryStep` gives the level a wave
    // sending one creep a step, else its only wave sends one every minute.
    BenchLevel(int creeps, const std::string& creepHealth, bool spawnEveryStep) : _road(windingRoad()) {
        useGameSheets();
        std::string pattern = (std::filesystem::current_path() / "bench-board-XXXXXX").string();
        _directory = ::mkdtemp(pattern.data());
        std::filesystem::create_directory_symlink(kAssets + "/images", _directory + "/images");
        engine::FileUtilsLinux::setResourceRoot(_directory);
        engine::UserData::shared()->open(_directory + "/xmlfile_pugi.xml");
        write("ini/units/tower1.xml", kTower);
        write("ini/units/creep.xml", creepFile(creepHealth));
        write("ini/levels.xml", R"(<levels><level_1 star1="1" star2="2" star3="3" fuel="0"/></levels>)");
        write("ini/skills.xml", "<skills/>");
        write("ini/bonusitems.xml", "<bonusitems/>");
        // A young career: each kill still counts towards both.
        write("ini/achievements.xml", R"(<achievements>
            <a name="exterminator" event="kill_enemies" value="2000000000"/>
            <a name="collector" event="collect_gold" value="2000000000"/></achievements>)");
        const std::string wave =
            spawnEveryStep
                ? R"(<wave defaultname="creep" defaulthealthrate="1" defaultscore="1" defaultdelay="0.0166" count="100000"/>)"
                : R"(<wave defaultname="creep" defaulthealthrate="1" defaultscore="1" defaultdelay="60" count="1000"/>)";
        write("ini/maps/map0.xml",
              R"(<level><normal startscore="0" healths="1000000" star1="1" star2="2" star3="3"/>
            <routes><route name="0"><main>)" +
                  lane(_road) + "</main><left>" + lane(_road) + "</left><right>" + lane(_road) +
                  "</right></route></routes><waves>" + wave + "</waves></level>");
        engine::LevelParams::shared()->onCreate();
        engine::LevelParams::shared()->gameModeOfLevelInPlay = [] { return GameBoard::kNormalMode; };
        engine::Achievements::shared()->load();

        // Made once its files are in place: it reads some and writes the save.
        _board = std::make_unique<GameBoard>();
        setCurrent(this);
        _board->clear();
        _board->loadLevel(0, GameBoard::kNormalMode);
        for (int i = 0; i < kTowers; ++i) {
            const IntrusivePtr<Unit> tower = _board->buildTower("tower", 1, nullptr);
            tower->setPosition(70.0f + 45.0f * static_cast<float>(i % 20),
                               100.0f + 60.0f * static_cast<float>(i / 20));
            _board->addUnit(tower);
        }
        while (creepsOnBoard() < creeps)
            addCreep();
    }
    ~BenchLevel() override {
        _board->setStepProfile(nullptr);
        engine::WaveGenerator::shared()->clear();
        engine::LevelParams::shared()->gameModeOfLevelInPlay = nullptr;
        _board.reset();
        setCurrent(nullptr);
        std::filesystem::remove_all(_directory);
    }

    const std::vector<engine::TripleRoute>& getRoutes() const override { return _board->getRoutes(); }
    void removeUnit(Unit* unit) override { _board->removeUnit(unit); }
    GameBoard* gameBoard() override { return _board.get(); }
    void onUnitKilled(Unit*) override { ++kills; }
    void loadLevelView(int, const pugi::xml_node&) override { _board->startGame(); }

    GameBoard& board() { return *_board; }
    int kills = 0;

    // One step, the announced waves started at once as a player would, and
    // the frame's end.
    void step() {
        _board->update(kFrame);
        if (!engine::WaveGenerator::shared()->isRunning()) engine::WaveGenerator::shared()->resume();
        engine::UserData::shared()->endFrame();
    }

    int creepsOnBoard() const { return static_cast<int>(_board->getUnits().size()) - kTowers; }

    // Creeps for those that got through or died, out of the measured time.
    void refill(benchmark::State& state, int creeps) {
        if (creepsOnBoard() >= creeps) return;
        state.PauseTiming();
        while (creepsOnBoard() < creeps)
            addCreep();
        state.ResumeTiming();
    }

    // A creep somewhere along the road, walking on from there.
    void addCreep() {
        const IntrusivePtr<Unit> creep = _board->createCreepOnRoute("creep", engine::RouteSubType::main, 0);
        std::uniform_int_distribution<std::size_t> segment(0, _road.size() - 2);
        const std::size_t from = segment(_random);
        const float along = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
        std::vector<Vec2> rest = {_road[from] + (_road[from + 1] - _road[from]) * along};
        rest.insert(rest.end(), _road.begin() + static_cast<std::ptrdiff_t>(from) + 1, _road.end());
        creep->getMover().setRoute(rest);
    }

private:
    void write(const std::string& file, const std::string& text) const {
        const std::filesystem::path path = std::filesystem::path(_directory) / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::string _directory;
    std::vector<Vec2> _road;
    std::mt19937 _random{2024};
    std::unique_ptr<GameBoard> _board;
};

// The step's parts per step, in microseconds.
void reportParts(benchmark::State& state, const GameBoard::StepProfile& profile) {
    const double steps = profile.steps > 0 ? profile.steps : 1;
    const auto perStep = [&](double seconds) { return benchmark::Counter(seconds * 1e6 / steps); };
    state.counters["timed+waves_us"] = perStep(profile.timedUnitsAndWaves);
    state.counters["targets_us"] = perStep(profile.targets);
    state.counters["units_us"] = perStep(profile.unitUpdates);
    state.counters["kills_us"] = perStep(profile.kills);
    state.counters["arrivals_us"] = perStep(profile.arrivals);
    state.counters["end_us"] = perStep(profile.levelEnd);
}

// Microseconds a call of `work` takes, over `times` calls.
template <class Work>
double microsecondsEach(int times, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           times;
}

void BM_BoardStep(benchmark::State& state) {
    const int creeps = static_cast<int>(state.range(0));
    BenchLevel level(creeps, "1e9", false);
    level.board().setPlainTargetScan(state.range(1) != 0);
    // Towers find their targets and settle into their firing cycle first.
    for (int i = 0; i < 120; ++i)
        level.step();
    GameBoard::StepProfile profile;
    level.board().setStepProfile(&profile);
    for (auto _ : state) {
        level.step();
        level.refill(state, creeps);
    }
    reportParts(state, profile);
    state.counters["creeps"] = level.creepsOnBoard();
}
BENCHMARK(BM_BoardStep)
    ->ArgNames({"creeps", "plain"})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_BoardKillHeavy(benchmark::State& state) {
    const int creeps = static_cast<int>(state.range(0));
    BenchLevel level(creeps, "3", false);
    for (int i = 0; i < 120; ++i)
        level.step();
    GameBoard::StepProfile profile;
    level.board().setStepProfile(&profile);
    const int killsBefore = level.kills;
    for (auto _ : state) {
        level.step();
        level.refill(state, creeps);
    }
    const int kills = level.kills - killsBefore;
    reportParts(state, profile);
    state.counters["kills_per_step"] = static_cast<double>(kills) / profile.steps;
    state.counters["kill_us"] = kills > 0 ? profile.kills * 1e6 / kills : 0.0;
    engine::Achievements* achievements = engine::Achievements::shared();
    engine::UserData* save = engine::UserData::shared();
    // As if each kill had a frame of its own: its writes and their snapshot.
    state.counters["kill_save_file_us"] = microsecondsEach(200, [&] {
        achievements->process("collect_gold", 1);
        achievements->process("kill_enemies", 1);
        save->endFrame();
    });
    state.counters["kill_unit_files_us"] = 0.0;
}
BENCHMARK(BM_BoardKillHeavy)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BoardSpawnHeavy(benchmark::State& state) {
    BenchLevel level(static_cast<int>(state.range(0)), "1e9", true);
    for (int i = 0; i < 10; ++i)
        level.step();
    GameBoard::StepProfile profile;
    level.board().setStepProfile(&profile);
    const int before = level.creepsOnBoard();
    for (auto _ : state)
        level.step();
    const int spawns = level.creepsOnBoard() - before;
    reportParts(state, profile);
    state.counters["spawns_per_step"] = static_cast<double>(spawns) / profile.steps;
    state.counters["spawn_us"] = spawns > 0 ? profile.timedUnitsAndWaves * 1e6 / spawns : 0.0;
    engine::UserData* save = engine::UserData::shared();
    state.counters["spawn_save_file_us"] = microsecondsEach(200, [&] { save->tower_upgradeLevel("creep"); });
    state.counters["spawn_unit_file_us"] = microsecondsEach(200, [] {
        pugi::xml_document document;
        loadXmlDocument(document, "ini/units/creep.xml");
    });
    // A spawn in a loop, its code and data warm; inside a step they are cold.
    state.counters["spawn_warm_us"] = microsecondsEach(
        100, [&] { level.board().createCreepOnRoute("creep", engine::RouteSubType::main, 0); });
    // The whole unit: its file, the save file, its nodes, machine and bar.
    state.counters["spawn_unit_create_us"] =
        microsecondsEach(200, [] { Unit::create("ini/units", "creep.xml"); });
}
BENCHMARK(BM_BoardSpawnHeavy)->Arg(500)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
