// The game's launch: design resolutions, search paths, the sound macros, the
// factory keys, the first scene, and what going to the background and back
// does; the launch runs for real on the offscreen view.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/EventAreaDamage.h"
#include "Classes/support/EventCreateUnit.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "engine/base/DisplayLinkDirector.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/ObjectFactory.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace {

using engine::Size;

// One row of the table: name becomes the test's suffix, frame is the window size handed to
// designResolutionFor and design is the size it must answer.
struct DesignCase {
    const char* name;
    Size frame;
    Size design;
};

class DesignResolution : public testing::TestWithParam<DesignCase> {};

// Both sides are compared as floats within a few ulps, so the expected heights are written to the
// digits the division yields.
TEST_P(DesignResolution, KeepsTheFramesAspectWithinTheDesignWidths) {
    const Size design = AppDelegate::designResolutionFor(GetParam().frame);
    EXPECT_FLOAT_EQ(design.width, GetParam().design.width);
    EXPECT_FLOAT_EQ(design.height, GetParam().design.height);
}

// Each design height is the design width times the frame's height over its width, e.g. NarrowPhone
// at 1024 wide gives 1024 * 640 / 960 = 682.6667 and WidePhone at 1136 gives 1136 * 750 / 1334 =
// 638.68066. The exact 4:3 frame takes 1024 while AlmostFourThirds, 2732 over 2048, takes 1136.
INSTANTIATE_TEST_SUITE_P(Frames, DesignResolution,
                         testing::Values(DesignCase{"ExactFourThirds", {2048, 1536}, {1024, 768}},
                                         DesignCase{"Design", {1136, 640}, {1136, 640}},
                                         DesignCase{"NarrowPhone", {960, 640}, {1024, 682.6667f}},
                                         DesignCase{"WidePhone", {1334, 750}, {1136, 638.68066f}},
                                         DesignCase{"LargePhone", {2208, 1242}, {1136, 639}},
                                         DesignCase{"AlmostFourThirds", {2732, 2048}, {1136, 851.58417f}},
                                         DesignCase{"Small", {480, 320}, {1024, 682.6667f}},
                                         DesignCase{"WiderThanTheDesign", {2436, 1125}, {1136, 524.63055f}}),
                         [](const testing::TestParamInfo<DesignCase>& info) {
                             // Names each instance after its row, so a failure reads as
                             // Frames/DesignResolution.KeepsTheFramesAspectWithinTheDesignWidths/NarrowPhone.
                             return std::string(info.param.name);
                         });

// The cogwheel folder comes before cogwheelpro, and the root "" is always last; a name that is
// neither variant gets the root alone.
TEST(AppDelegateSearchPaths, VariantFoldersComeBeforeTheRoot) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(AppDelegate::searchPathsFor("cogwheelpro"), (Paths{"cogwheel", "cogwheelpro", ""}));
    EXPECT_EQ(AppDelegate::searchPathsFor("cogwheel"), (Paths{"cogwheel", ""}));
    EXPECT_EQ(AppDelegate::searchPathsFor("pro"), (Paths{""}));
}

class AppDelegateTest : public testsupport::ScreenTest {};

// x.xml lies only at the root and under cogwheelpro, so the variant's copy is read; y.xml lies
// under both variants, and the earlier path, cogwheel, wins over cogwheelpro.
TEST_F(AppDelegateTest, AFileInAVariantFolderOverridesTheRoots) {
    files.write("ini/x.xml", "root");
    files.write("cogwheelpro/ini/x.xml", "pro");
    files.write("cogwheelpro/ini/y.xml", "pro");
    files.write("cogwheel/ini/y.xml", "cogwheel");
    // The root must be set before configureSearchPaths runs, since the paths are looked up beneath
    // it.
    engine::FileUtilsLinux::setResourceRoot(files.path());
    AppDelegate app;
    app.configureSearchPaths();
    engine::FileUtils* utils = engine::FileUtils::getInstance();
    EXPECT_EQ(utils->getStringFromFile("ini/x.xml"), "pro");
    EXPECT_EQ(utils->getStringFromFile("ini/y.xml"), "cogwheel");
}

// The table's own sound_dir and PLATFORM_MOBILE lose to the fixed values, and click's
// "##sound_dir##c" expands with the fixed sound_dir into "audio/sound/c". music_ext and
// NOUSE_HEROROOM are fixed macros the file never names.
TEST_F(AppDelegateTest, TheSoundTableBecomesMacrosUnderTheFixedOnes) {
    files.write(
        "ini/sounds.xml",
        "<sounds><s name=\"sound_dir\" value=\"elsewhere/\"/><s name=\"click\" value=\"##sound_dir##c\"/>"
        "<s name=\"PLATFORM_MOBILE\" value=\"no\"/></sounds>");
    engine::FileUtilsLinux::setResourceRoot(files.path());
    AppDelegate app;
    app.registerMacros();
    EXPECT_EQ(engine::xmlLoader::apply_macros("##click##"), "audio/sound/c");
    EXPECT_EQ(engine::xmlLoader::apply_macros("##sound_dir##"), "audio/sound/");
    EXPECT_EQ(engine::xmlLoader::apply_macros("##PLATFORM_MOBILE##"), "yes");
    EXPECT_EQ(engine::xmlLoader::apply_macros("##music_ext##"), ".m4a");
    EXPECT_EQ(engine::xmlLoader::apply_macros("##NOUSE_HEROROOM##"), "no");
    // The macro table is process-wide through these free functions, so the macro this test added
    // is erased for the tests that follow; the fixed ones are left in place.
    engine::xmlLoader::erase_macro("click");
}

// Booking a factory key twice stops the program (see FrameworkContractsDeathTest), so the second
// launch passes only if the keys are booked just once per process.
TEST_F(AppDelegateTest, LaunchingTwiceBooksTheGamesKeysOnce) {
    ASSERT_TRUE(play(2));
    ASSERT_TRUE(play(2)) << "a second launch in the process finds its keys booked";
    // Each key still builds its type after both launches.
    EXPECT_TRUE(engine::Factory::shared()->build<engine::Hero>("hero"));
    EXPECT_TRUE(engine::Factory::shared()->build<engine::Hero2>("hero2"));
    EXPECT_TRUE(engine::Factory::shared()->build<engine::EventAreaDamage>("areadamage"));
    EXPECT_TRUE(engine::Factory::shared()->build<engine::EventCreateUnit>("createunit"));
    EXPECT_TRUE(
        engine::Factory::shared()->build<engine::EventCreateUnitReverseRoute>("createunit_reverseroute"));
}

// The scene file is replaced by unclosed XML and the sound table is removed, yet ten frames run;
// the tower places are counted at frame 9.
TEST_F(AppDelegateTest, TheLevelRunsWithoutASoundTableAndWithADamagedLayout) {
    mirrorAssets();
    removeAsset("ini/sounds.xml");
    replaceAsset("ini/gamescene/scene.xml", "<gamescene><events>");
    startInLevelOne = true;
    int places = 0;
    ASSERT_TRUE(play(
        10,
        {{9, [&] { places = static_cast<int>(engine::GameGS::getInstance()->getTowerPlaces().size()); }}}));
    EXPECT_EQ(places, 9);
    EXPECT_EQ(engine::xmlLoader::apply_macros("##sound_dir##"), "audio/sound/")
        << "the fixed macros are still set";
}

// Keeps what the game asks of the sound, in order.
class RecordingAudio : public engine::SimpleAudioEngine {
public:
    // Every call is recorded together with whether frames were running, so the test can check the
    // order of the calls and also when they came.
    void pauseBackgroundMusic() override { heard.push_back(state("pause music")); }
    void resumeBackgroundMusic() override { heard.push_back(state("resume music")); }
    void pauseAllEffects() override { heard.push_back(state("pause effects")); }
    // onResume runs after the record is written; the fuel test uses it to move its clock forward
    // while the game is away.
    void resumeAllEffects() override {
        heard.push_back(state("resume effects"));
        if (onResume) onResume();
    }
    // Plays nothing; the 1 is only a handle for the caller.
    unsigned int playEffect(const char*, bool, float, float, float) override { return 1; }
    std::vector<std::string> heard;
    std::function<void()> onResume;

private:
    // With whether the frames were running when it was asked.
    static std::string state(const std::string& what) {
        // This assumes that the Director instance is a DisplayLinkDirector, the only kind that
        // exposes isAnimationStopped.
        return what + (static_cast<engine::DisplayLinkDirector*>(engine::Director::getInstance())
                               ->isAnimationStopped()
                           ? " (stopped)"
                           : " (running)");
    }
};

// The year and day stay fixed and only the minutes and seconds move, so the time away can be
// measured only through second.
TEST_F(AppDelegateTest, MinimisedAndRestoredTheGamePausesResumesAndCatchesUp) {
    // No tutorial window comes and goes meanwhile.
    save().write("tutoriallevel1_ask", 2);
    save().write("usetutorial", 0);
    RecordingAudio audio;
    int second = 0;
    // The hook runs once the launch is done, so the recorder and the clock replace what the launch
    // installed.
    afterLaunch = [&] {
        engine::AudioEngine::shared()->setFacade(&audio);
        engine::ScoreByTime::shared()->setClock([&] {
            engine::ScoreByTime::LocalTime now;
            now.second = second % 60;
            // 1200 seconds read as minute 20, second 0.
            now.minute = second / 60 % 60;
            now.hour = 12;
            now.dayOfYear = 100;
            now.year = 2026;
            return now;
        });
    };
    engine::ScoreCounter* counters = engine::ScoreCounter::shared();
    int fuelBefore = 0;
    // Twenty minutes away: four units of fuel at one every five minutes.
    audio.onResume = [&] { second += 20 * 60; };
    // Both events come in one pump: a stopped game draws no frame to go on from.
    ASSERT_TRUE(play(20, {{5, [&] {
                               // What the level's entering asked is not the
                               // minimising's.
                               audio.heard.clear();
                               // Fuel is set to a known 2 just before the window events, so the
                               // catch-up can be counted from a fixed starting point.
                               counters->set(engine::ScoreCounter::kFuel, 2, true);
                               fuelBefore = counters->get(engine::ScoreCounter::kFuel);
                               // The minimise pauses the sound while frames are stopped; the
                               // restore resumes it, and the recorder's onResume then adds twenty
                               // minutes.
                               windowEvent(SDL_WINDOWEVENT_MINIMIZED);
                               windowEvent(SDL_WINDOWEVENT_RESTORED);
                           }}}));
    // The recorder is a local object, so the real engine goes back in as the facade before the
    // recorder is destroyed.
    engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
    // Pausing goes effects first, then music, both while stopped; resuming keeps the same order
    // once frames run again.
    EXPECT_EQ(audio.heard, (std::vector<std::string>{"pause effects (stopped)", "pause music (stopped)",
                                                     "resume effects (running)", "resume music (running)"}));
    EXPECT_EQ(fuelBefore, 2);
    // 2 + 20 min / 5 min = 6.
    EXPECT_EQ(counters->get(engine::ScoreCounter::kFuel), 6) << "the fuel timer caught up with the time away";
    EXPECT_TRUE(std::filesystem::exists(savePath() + ".bak")) << "going away checkpoints the save";
}

}  // namespace
