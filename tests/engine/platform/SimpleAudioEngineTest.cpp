/*
 * Tests SimpleAudioEngine as a facade over AudioBackend. Volumes are clamped to 0..1 and read back
 * from the backend itself. Sound names are resolved to full paths through FileUtils' search paths
 * before they reach the backend. Music and effect calls show up in the backend's state. TearDown
 * destroys the backend singleton, so each test starts with nothing loaded or playing, while
 * getInstance hands out the facade.
 */
#include "engine/platform/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/AudioBackend.h"
#include "tests/engine/platform/linux/AudioTestFiles.h"
#include "tests/support/TempDirectory.h"

using engine::AudioBackend;
using engine::SimpleAudioEngine;

namespace {

class SimpleAudioEngineTest : public testing::Test {
protected:
    // Names resolve through the file utilities, searching the test-sound folder only.
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({audiotest::soundDir()}); }
    void TearDown() override { AudioBackend::destroyInstance(); }
    testsupport::TempDirectory _files;
    SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
};

}  // namespace

TEST_F(SimpleAudioEngineTest, IsOneSharedInstance) {
    ASSERT_NE(audio(), nullptr);
    EXPECT_EQ(SimpleAudioEngine::getInstance(), SimpleAudioEngine::getInstance());
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedBeforeTheyArePassedOn) {
    const struct {
        float in, out;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio()->setEffectsVolume(c.in);
        audio()->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio()->getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.out) << c.in;
        // Reading the backend shows that it was given the clamped value, not the raw input.
        EXPECT_EQ(AudioBackend::getInstance()->getEffectsVolume(), c.out) << "the facade keeps no copy";
    }
}

TEST_F(SimpleAudioEngineTest, NamesReachTheBackendAsFullPathsAndUnknownOnesAsEmpty) {
    const unsigned id = audio()->playEffect("tone.wav", true);
    // A started effect gets a nonzero id; 0 is what the unknown name below returns.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectPlaying(id));
    // The backend keys loaded effects by the resolved full path, not by the short name.
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectLoaded(audiotest::sound("tone.wav")));
    audio()->stopEffect(id);
    EXPECT_FALSE(AudioBackend::getInstance()->isEffectPlaying(id));

    // Load failures are seen only as log lines, so stdout is captured. A name the search paths
    // cannot find reaches the backend as an empty path, which is why the expected messages show
    // empty brackets. The nullptr call only has to return.
    testing::internal::CaptureStdout();
    EXPECT_EQ(audio()->playEffect("no-such-sound.wav"), 0u);
    audio()->playBackgroundMusic("no-such-music.ogg");
    audio()->playEffect(nullptr);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("cannot load effect []"), std::string::npos) << logged;
    EXPECT_NE(logged.find("cannot load music []"), std::string::npos) << logged;
    // A music file that failed to load leaves nothing playing.
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, MusicStateShowsThroughTheFacade) {
    audio()->preloadBackgroundMusic("tone.m4a");
    // A preload alone is enough for willPlayBackgroundMusic to report true, before any play call.
    EXPECT_TRUE(audio()->willPlayBackgroundMusic());
    audio()->playBackgroundMusic("tone.m4a", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->rewindBackgroundMusic();
    // A rewind restarts the track without leaving the playing state.
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, EffectCallsForwardById) {
    audio()->preloadEffect("tone.ogg");
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectLoaded(audiotest::sound("tone.ogg")));
    // a and b are two playing instances of one loaded sound, so pausing a must leave b playing.
    // This shows that calls go by id, not by name.
    const unsigned a = audio()->playEffect("tone.ogg", true, 1.0f, 0.3f, 0.8f);
    const unsigned b = audio()->playEffect("tone.ogg", true);
    audio()->pauseEffect(a);
    EXPECT_FALSE(AudioBackend::getInstance()->isEffectPlaying(a));
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectPlaying(b));
    audio()->resumeEffect(a);
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectPlaying(a));
    audio()->pauseAllEffects();
    EXPECT_FALSE(AudioBackend::getInstance()->isEffectPlaying(b));
    audio()->resumeAllEffects();
    EXPECT_TRUE(AudioBackend::getInstance()->isEffectPlaying(b));
    audio()->stopAllEffects();
    EXPECT_FALSE(AudioBackend::getInstance()->isEffectPlaying(a));
    // unloadEffect takes the short name and resolves it the same way preloadEffect did.
    audio()->unloadEffect("tone.ogg");
    EXPECT_FALSE(AudioBackend::getInstance()->isEffectLoaded(audiotest::sound("tone.ogg")));
}
