// The save file's costs on the frame, on a young and on a long-played save:
// one write (to the document in memory), the end of a frame that wrote (its
// snapshot handed to the writer thread), the achievement writes of one enemy
// killed with their frame's end, and apart what the frame never waits for: a
// flush (the snapshot written through a temporary and a rename) and a
// checkpoint (which also waits for the disk). The goal is at most 50 us for
// a kill's writes and snapshot on a 500-key file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/support/Achievements.h"
#include "Classes/support/UserData.h"
#include "engine/platform/linux/FileUtilsLinux.h"

namespace {

// A directory of its own on the real disk (beside the program), holding a
// save of `keys` keys.
class SaveOnDisk {
public:
    explicit SaveOnDisk(int keys) {
        std::string pattern = (std::filesystem::current_path() / "bench-save-XXXXXX").string();
        _directory = ::mkdtemp(pattern.data());
        engine::FileUtilsLinux::setResourceRoot(_directory);
        engine::UserData* save = engine::UserData::shared();
        save->open(_directory + "/xmlfile_pugi.xml");
        for (int i = 0; i < keys; ++i)
            save->write("level_" + std::to_string(i) + "scores_", i % 4);
        save->checkpoint();
    }
    ~SaveOnDisk() {
        engine::UserData::shared()->checkpoint();
        std::filesystem::remove_all(_directory);
    }
    const std::string& directory() const { return _directory; }

private:
    std::string _directory;
};

void BM_SaveFileWrite(benchmark::State& state) {
    SaveOnDisk disk(static_cast<int>(state.range(0)));
    engine::UserData* save = engine::UserData::shared();
    int value = 0;
    for (auto _ : state)
        save->write("scores_4", ++value % 60);
}
BENCHMARK(BM_SaveFileWrite)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SaveFileFrameEnd(benchmark::State& state) {
    SaveOnDisk disk(static_cast<int>(state.range(0)));
    engine::UserData* save = engine::UserData::shared();
    int value = 0;
    for (auto _ : state) {
        save->write("scores_4", ++value % 60);
        save->endFrame();
    }
    save->flush();
    state.counters["file_writes"] = static_cast<double>(save->fileWrites());
}
BENCHMARK(BM_SaveFileFrameEnd)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SaveFileFlush(benchmark::State& state) {
    SaveOnDisk disk(500);
    engine::UserData* save = engine::UserData::shared();
    int value = 0;
    for (auto _ : state) {
        save->write("scores_4", ++value % 60);
        save->flush();
    }
}
BENCHMARK(BM_SaveFileFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A kill reports "kill_enemies" and "collect_gold"; a long-played save has
// three achievements on each still counting.
void BM_SaveFileKillAchievements(benchmark::State& state) {
    SaveOnDisk disk(500);
    std::string list = "<achievements>";
    for (const char* event : {"kill_enemies", "collect_gold"}) {
        for (int i = 0; i < 3; ++i)
            list += std::string("<a name=\"") + event + std::to_string(i) + "\" event=\"" + event +
                    "\" value=\"2000000000\"/>";
    }
    std::filesystem::create_directories(disk.directory() + "/ini");
    std::ofstream(disk.directory() + "/ini/achievements.xml") << list << "</achievements>";
    engine::Achievements* achievements = engine::Achievements::shared();
    achievements->load();
    engine::UserData* save = engine::UserData::shared();
    for (auto _ : state) {
        achievements->process("kill_enemies", 1);
        achievements->process("collect_gold", 15);
        save->endFrame();
    }
}
BENCHMARK(BM_SaveFileKillAchievements)->Unit(benchmark::kMicrosecond);

void BM_SaveFileCheckpoint(benchmark::State& state) {
    SaveOnDisk disk(500);
    engine::UserData* save = engine::UserData::shared();
    for (auto _ : state) {
        save->write("scores_1", 5);
        save->checkpoint();
    }
}
BENCHMARK(BM_SaveFileCheckpoint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
