// The game's first level, run from one seed with every wave started as soon
// as its icons appear, reaches the same state every time: the same creeps on
// the same lanes, as far along, in the same states, with the generator as far
// through its waves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/GameEventCommands.h"
#include "Classes/support/UserData.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/Classes/game/BoardStateHash.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

class BoardDeterminismTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        setUpView(160, 160);
        const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
        FileUtilsLinux::setResourceRoot(std::string(source ? source : ".") + "/assets");
        // The shipped creeps name the game's event commands.
        bookGameEventCommands();
        AudioEngine::shared()->setFacade(&audio);
        xmlLoader::set_macro("sound_dir", kSoundDir);
        xmlLoader::set_macro("sound_ext", kSoundExt);
        xmlLoader::set_macro("sound_creep_move", "##sound_dir##creep_move##sound_ext##");
        xmlLoader::set_macro("sound_wavestart", "##sound_dir##wave_start##sound_ext##");
        ImageManager::shared()->loadAtlas("images/units/creeps.plist", "creeps");
    }

    void TearDown() override {
        for (const char* name : {"sound_dir", "sound_ext", "sound_creep_move", "sound_wavestart"})
            xmlLoader::erase_macro(name);
        AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance());
        // The frames hold textures of this test's GL context.
        ImageManager::shared()->unloadAllAtlases();
        GLContextTest::TearDown();
    }

    // Level 1 in normal mode from a new save file, `steps` frames of 1/30 s.
    std::uint64_t run(unsigned seed, int steps) {
        UserData::shared()->open(save / ("run" + std::to_string(++runs) + ".xml"));
        std::srand(seed);
        std::uint64_t hash = 0;
        {
            GameBoard board;
            board.clear();
            testsupport::RecordingLevelHost host(board);
            testing::internal::CaptureStdout();
            board.loadLevel(0, GameBoard::kNormalMode);
            for (int step = 0; step < steps; ++step) {
                WaveGenerator::shared()->update(1.0f / 30);
                if (!host.icons.empty()) host.pressWaveIcons();
                const std::vector<IntrusivePtr<Unit>> units = board.getUnits();
                for (const IntrusivePtr<Unit>& unit : units)
                    unit->update(1.0f / 30);
            }
            const std::string log = testing::internal::GetCapturedStdout();
            // Creeps, pictures, animations and sounds all found.
            for (const char* error : {"not created", "cannot create", "will not reading", "cannot find",
                                      "no wave icon", "cannot load xmlfile by path [ini"})
                EXPECT_EQ(log.find(error), std::string::npos) << log;
            hash = testsupport::boardStateHash(board);
            creeps = board.getUnits().size();
            wavesStarted = WaveGenerator::shared()->getWaveNumber();
        }
        WaveGenerator::shared()->clear();
        return hash;
    }

    testsupport::RecordingAudio audio;
    testsupport::TempDirectory save;
    int runs = 0;
    std::size_t creeps = 0;
    int wavesStarted = 0;
};

// The state of seed 2024 after 900 steps. Making the game faster must not
// move it; only a change to what the level or its units do may, knowingly.
constexpr std::uint64_t kSeed2024State = 15808222842486978239u;

TEST_F(BoardDeterminismTest, OneSeedGivesOneState) {
    const std::uint64_t first = run(2024, 900);
    EXPECT_EQ(first, kSeed2024State);
    EXPECT_GE(creeps, 10u) << "the waves have sent their creeps";
    EXPECT_GE(wavesStarted, 2);
    EXPECT_EQ(run(2024, 900), first);
    EXPECT_NE(run(7, 900), first) << "random lanes are drawn from the seed";
    EXPECT_NE(run(2024, 899), first) << "one step less is another state";
}

}  // namespace
}  // namespace engine
