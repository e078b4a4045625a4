// The game's data set as committed: every file of every kind loads or parses
// without a line in the engine's log, every name a file or the code builds
// resolves, the rules the code relies on hold, and the sounds play at one
// loudness with the themes looping cleanly. A damaged copy fails, naming
// each damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/support/GameEventCommands.h"
#include "Classes/support/UserData.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/linux/AudioBackendDecoder.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"
#include "qk/ParamCollection.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/dataset/DataCheck.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace dataset {
namespace {

namespace fs = std::filesystem;

fs::path assetsDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return fs::path(source ? source : ".") / "assets";
}

std::string listed(const std::vector<Problem>& problems) {
    std::ostringstream out;
    for (const Problem& problem : problems)
        out << "\n  " << problem.file << ": " << problem.what;
    return out.str();
}

// The static checks, those that only read files.
DataCheck readingChecks(const fs::path& root) {
    DataCheck check(root);
    check.filesParse();
    check.picturesResolve();
    check.soundsResolve();
    check.textsResolve();
    check.rules();
    return check;
}

class DataSet : public engine::testing_gl::GLContextTest {
protected:
    void SetUp() override {
        setUpView(64, 64);
        engine::FileUtilsLinux::setResourceRoot(assetsDir().string());
        engine::UserData::shared()->open(save / "save.xml");
        engine::AudioEngine::shared()->setFacade(&audio);
        // The creeps name the game's event commands, which the launch books.
        engine::bookGameEventCommands();
        // The sound table as the launch makes it.
        ParamCollection sounds;
        engine::xmlLoader::load(&sounds, "ini/sounds.xml");
        for (const auto& [name, value] : sounds) {
            engine::xmlLoader::set_macro(name, value);
            macros.push_back(name);
        }
        for (const auto& [name, value] : {std::pair{"sound_dir", engine::kSoundDir},
                                          {"sound_ext", engine::kSoundExt},
                                          {"music_dir", engine::kMusicDir},
                                          {"music_ext", engine::kMusicExt}}) {
            engine::xmlLoader::set_macro(name, value);
            macros.push_back(name);
        }
    }
    void TearDown() override {
        for (const std::string& name : macros)
            engine::xmlLoader::erase_macro(name);
        engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
        engine::ImageManager::shared()->unloadAllAtlases();
        GLContextTest::TearDown();
    }

    testsupport::RecordingAudio audio;
    testsupport::TempDirectory save;
    std::vector<std::string> macros;
};

TEST_F(DataSet, EveryFileParsesEveryNameResolvesAndTheRulesHold) {
    const DataCheck check = readingChecks(assetsDir());
    EXPECT_TRUE(check.problems().empty()) << listed(check.problems());
    EXPECT_GE(check.musicFiles().size(), 6u) << "the six themes";
    EXPECT_GE(check.soundFiles().size(), 20u);
}

// A copy with a picture gone, a layout cut short and a creep that never
// leaves its death: each named, and nothing else.
TEST_F(DataSet, ABrokenCopyFailsNamingItsThreeFiles) {
    testsupport::TempDirectory copy;
    for (const char* folder : {"ini", "lang", "images"})
        fs::copy(assetsDir() / folder, copy / folder, fs::copy_options::recursive);
    // The sounds as links: only their names are read here.
    fs::create_directory_symlink(assetsDir() / "audio", copy / "audio");
    fs::remove(copy / "images/maps/props/smoke_1.png");
    const fs::path layout = copy / "ini/gamescene/pause.xml";
    fs::resize_file(layout, fs::file_size(layout) / 2);
    const fs::path creep = copy / "ini/units/creep_medic.xml";
    std::ifstream in(creep);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string death = "<death stop=\"stop\"/>";
    ASSERT_NE(text.find(death), std::string::npos);
    text.erase(text.find(death), death.size());
    std::ofstream(creep) << text;

    const DataCheck check = readingChecks(copy.path());
    std::set<std::string> named;
    for (const Problem& problem : check.problems())
        named.insert(problem.file);
    EXPECT_EQ(named, (std::set<std::string>{"images/maps/props/smoke_1.png", "ini/gamescene/pause.xml",
                                            "ini/units/creep_medic.xml"}))
        << listed(check.problems());
}

TEST_F(DataSet, EveryUnitAndLevelLoadsWithoutALogLine) {
    DataCheck check(assetsDir());
    check.unitsLoad();
    check.levelsLoad();
    EXPECT_TRUE(check.problems().empty()) << listed(check.problems());
}

// The level of a sound as the sound tools level it: the RMS, in dBFS, of its
// loudest 0.2 s on a 20 ms grid, silence after the end counting. The power of
// the two channels adds up, so a mono file spread over both (each 3 dB down)
// measures as the file does.
double loudness(const std::vector<int16_t>& stereo) {
    constexpr std::size_t kHop = 882;
    std::vector<double> hops;
    for (std::size_t at = 0; at < stereo.size(); at += 2 * kHop) {
        double sum = 0;
        for (std::size_t i = at; i + 1 < std::min(stereo.size(), at + 2 * kHop); i += 2) {
            const double left = stereo[i] / 32768.0, right = stereo[i + 1] / 32768.0;
            sum += left * left + right * right;
        }
        hops.push_back(sum / kHop);
    }
    double loudest = 0;
    for (std::size_t i = 0; i < hops.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i; j < std::min(hops.size(), i + 10); ++j)
            sum += hops[j];
        loudest = std::max(loudest, sum / 10);
    }
    return 10 * std::log10(loudest);
}

TEST_F(DataSet, EverySoundIsLevelledAndTheThemesLoopWithoutAClick) {
    const DataCheck check = readingChecks(assetsDir());
    const auto decoded = [](const std::string& path) {
        return engine::AudioBackendDecoder::decodeAll((assetsDir() / path).string())
            .value_or(std::vector<int16_t>{});
    };
    double quietestEffect = 0;
    for (const std::string& path : check.soundFiles()) {
        const double level = loudness(decoded(path));
        EXPECT_NEAR(level, -16, 3) << path;
        quietestEffect = std::min(quietestEffect, level);
    }
    for (const std::string& path : check.musicFiles()) {
        const std::vector<int16_t> samples = decoded(path);
        ASSERT_GT(samples.size(), 44100u) << path;
        EXPECT_NEAR(loudness(samples), -22, 1.5) << path;
        EXPECT_LT(loudness(samples), quietestEffect) << path << ": under every effect";
    }
    // The themes that loop: the level's ends join without a jump, and
    // neither end is a stretch of silence (a gap at every turn).
    for (const char* theme :
         {engine::kMusicMainMenu, engine::kMusicMap, engine::kMusicGamePeace, engine::kMusicGameBattle}) {
        const std::string name = std::string(theme).substr(8, std::string(theme).size() - 10);
        const std::vector<int16_t> samples =
            decoded(std::string(engine::kMusicDir) + name + engine::kMusicExt);
        ASSERT_GT(samples.size(), 4410u) << name;
        EXPECT_LT(std::abs(samples[samples.size() - 2] - samples[0]), 32768 / 50)
            << name << ": a click at the turn";
        const auto silent = [&](std::size_t from) {
            return std::all_of(samples.begin() + from, samples.begin() + from + 441,
                               [](int16_t s) { return std::abs(s) < 4; });
        };
        EXPECT_FALSE(silent(0)) << name << " starts with a gap";
        EXPECT_FALSE(silent(samples.size() - 441)) << name << " ends with a gap";
    }
}

}  // namespace
}  // namespace dataset
