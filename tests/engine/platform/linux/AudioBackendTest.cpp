/*
 * Drives the audio backend through its public calls and checks the state it reports: driver
 * fallback, volume clamping, the background-music cycle, effect ids and per-effect control, and
 * how files that fail to load are logged and remembered. Every test reaches the backend through
 * audio(), and the fixture destroys the instance afterwards, so no track, effect or volume carries
 * over into the next test. Sounds come from sound(). waitFor polls because the mixer's thread, not
 * the test, changes the playing state.
 */
#include "engine/platform/linux/AudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/engine/platform/linux/AudioTestFiles.h"

using engine::AudioBackend;
using namespace std::chrono_literals;
using audiotest::sound;
using audiotest::waitFor;

namespace {

class AudioBackendTest : public testing::Test {
protected:
    // Goes through getInstance on every call, so after a destroyInstance the next call works on a
    // new backend.
    AudioBackend* audio() { return AudioBackend::getInstance(); }
    void TearDown() override { AudioBackend::destroyInstance(); }
};

}  // namespace

TEST_F(AudioBackendTest, FallsBackToTheDummyDriverWhenTheDeviceCannotOpen) {
    // Both the old value and whether it was set at all are kept, so the variable can be put back
    // exactly as it was.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    // Stdout is captured around the first use of the backend in this test, which is where the
    // failed open and the fallback are expected to be logged.
    testing::internal::CaptureStdout();
    const bool open = audio()->isOpen();
    const std::string logged = testing::internal::GetCapturedStdout();
    const std::string driver = audio()->driverName();

    // Put back right after the driver name is read, before the expectations run, so the rest of
    // the process sees the caller's setting.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_TRUE(open);
    EXPECT_EQ(driver, "dummy");
    EXPECT_NE(logged.find("dummy driver"), std::string::npos) << logged;
    // Playback on the dummy driver must still report the track as playing.
    audio()->playBackgroundMusic(sound("tone.ogg"), true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioBackendTest, VolumesClampAndRefuseNaN) {
    // Each case gives an input and its clamp into [0, 1]. The infinities clamp to the nearer end.
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        audio()->setBackgroundMusicVolume(c.in);
        audio()->setEffectsVolume(c.in);
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(audio()->getEffectsVolume(), c.out) << c.in;
    }
    // The loop's last case leaves both volumes at 0. NaN must therefore be refused with a log
    // line, and the 0 must be kept.
    testing::internal::CaptureStdout();
    audio()->setBackgroundMusicVolume(NAN);
    audio()->setEffectsVolume(NAN);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not a number"), std::string::npos);
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 0.0f) << "NaN leaves the volume as it was";
    EXPECT_EQ(audio()->getEffectsVolume(), 0.0f);
}

TEST_F(AudioBackendTest, MusicStateFollowsPlayPauseResumeStop) {
    // Each format runs the same cycle. Destroying the instance at the end of the loop body makes
    // the next format start with nothing preloaded.
    for (const char* name : {"tone.wav", "tone.ogg", "tone.m4a"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(audio()->willPlayBackgroundMusic());
        audio()->preloadBackgroundMusic(sound(name));
        EXPECT_TRUE(audio()->willPlayBackgroundMusic());
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "preloading does not start the track";

        // The track loops so it cannot end on its own between the state checks.
        audio()->playBackgroundMusic(sound(name), true);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        audio()->pauseBackgroundMusic();
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        audio()->resumeBackgroundMusic();
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        audio()->stopBackgroundMusic();
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        EXPECT_TRUE(audio()->willPlayBackgroundMusic()) << "a stopped track stays loaded";
        audio()->playBackgroundMusic(sound(name), true);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "a stopped track plays again";

        AudioBackend::destroyInstance();
    }
}

TEST_F(AudioBackendTest, TrackEndsUnlessLooped) {
    for (const char* name : {"tone.wav", "tone.m4a"}) {
        SCOPED_TRACE(name);
        audio()->playBackgroundMusic(sound(name), false);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        EXPECT_TRUE(waitFor([&] { return !audio()->isBackgroundMusicPlaying(); }, 5s))
            << "the mixer's thread plays a track of half a second or less to its end";

        audio()->playBackgroundMusic(sound(name), true);
        // 800 ms is well past the end of a track of at most 0.5 s, so a track still playing has
        // restarted.
        std::this_thread::sleep_for(800ms);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "a loop starts again at its end";
    }
}

TEST_F(AudioBackendTest, RewindStartsTheM4aTrackAgain) {
    // Timeline: 300 ms of play, a rewind, then 350 ms more. Without the rewind, the 0.5 s track
    // would have ended by 0.65 s. With it, only 0.35 s has played since the restart.
    audio()->playBackgroundMusic(sound("tone.m4a"), false);
    std::this_thread::sleep_for(300ms);
    audio()->rewindBackgroundMusic();
    std::this_thread::sleep_for(350ms);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying())
        << "0.65 s after the start only a rewound 0.5 s track still plays";
    // The rewound track is still not looped, so it must end by itself.
    EXPECT_TRUE(waitFor([&] { return !audio()->isBackgroundMusicPlaying(); }, 5s));
}

TEST_F(AudioBackendTest, UnreadableMusicIsLoggedAndNothingPlays) {
    // A good looping track plays first, so each failure below has to replace it rather than merely
    // fail to start.
    audio()->playBackgroundMusic(sound("tone.ogg"), true);
    // A damaged file, a missing file and an empty path each take the failure path.
    for (const std::string& path : {sound("damaged.m4a"), sound("missing.ogg"), std::string()}) {
        testing::internal::CaptureStdout();
        audio()->playBackgroundMusic(path, true);
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find("cannot load music [" + path + "]"), std::string::npos) << logged;
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying())
            << "[" << path << "] replaces the old track with nothing";
        EXPECT_FALSE(audio()->willPlayBackgroundMusic()) << path;
    }
}

TEST_F(AudioBackendTest, EffectIdsAreNewAndControlOnlyTheirOwnEffect) {
    const unsigned first = audio()->playEffect(sound("tone.ogg"), true, 1, 0, 1);
    const unsigned second = audio()->playEffect(sound("tone.m4a"), true, 1, -0.5f, 0.5f);
    // 0 is the id for a failed play, so a real effect must get a non-zero one.
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio()->isEffectPlaying(first));
    EXPECT_TRUE(audio()->isEffectPlaying(second));

    audio()->pauseEffect(first);
    EXPECT_FALSE(audio()->isEffectPlaying(first));
    EXPECT_TRUE(audio()->isEffectPlaying(second));
    audio()->resumeEffect(first);
    EXPECT_TRUE(audio()->isEffectPlaying(first));

    audio()->stopEffect(first);
    EXPECT_FALSE(audio()->isEffectPlaying(first));
    // The new effect may take the stopped effect's channel. Stopping and pausing with the old id
    // afterwards must leave it playing.
    const unsigned third = audio()->playEffect(sound("tone.ogg"), true, 1, 0, 1);
    EXPECT_NE(third, first) << "ids are never reused";
    EXPECT_TRUE(audio()->isEffectPlaying(third));
    audio()->stopEffect(first);
    audio()->pauseEffect(first);
    EXPECT_TRUE(audio()->isEffectPlaying(third)) << "a stale id must not reach the effect now on its channel";

    // The all-effects calls reach every live effect at once.
    audio()->pauseAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(second));
    EXPECT_FALSE(audio()->isEffectPlaying(third));
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isEffectPlaying(second));
    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(second));
    EXPECT_FALSE(audio()->isEffectPlaying(third));
}

TEST_F(AudioBackendTest, EffectEndsUnlessLooped) {
    // Same file twice: each play gets its own id, and only the non-looped one ends.
    const unsigned once = audio()->playEffect(sound("tone.wav"), false, 1, 0, 1);
    const unsigned looped = audio()->playEffect(sound("tone.wav"), true, 1, 0, 1);
    EXPECT_TRUE(waitFor([&] { return !audio()->isEffectPlaying(once); }, 5s));
    EXPECT_TRUE(audio()->isEffectPlaying(looped));
}

TEST_F(AudioBackendTest, EffectsAreCachedByPathUntilUnloaded) {
    const std::string path = sound("tone.m4a");
    EXPECT_FALSE(audio()->isEffectLoaded(path));
    audio()->preloadEffect(path);
    EXPECT_TRUE(audio()->isEffectLoaded(path));
    const unsigned id = audio()->playEffect(path, true, 1, 0, 1);
    EXPECT_TRUE(audio()->isEffectPlaying(id));

    // The effect is unloaded while it plays, so the effect must stop and its id must stop
    // reporting playing.
    audio()->unloadEffect(path);
    EXPECT_FALSE(audio()->isEffectLoaded(path));
    EXPECT_FALSE(audio()->isEffectPlaying(id)) << "unloading stops the effect before its samples go";
}

TEST_F(AudioBackendTest, UnreadableEffectIsLoggedOnceAndNothingPlays) {
    for (const std::string& path : {sound("damaged.m4a"), sound("missing.wav"), std::string()}) {
        testing::internal::CaptureStdout();
        // The same bad path is played twice. Both calls return 0, but the log line must appear
        // only once, so its first and last positions coincide. The failure is remembered per path.
        EXPECT_EQ(audio()->playEffect(path, false, 1, 0, 1), 0u) << path;
        EXPECT_EQ(audio()->playEffect(path, false, 1, 0, 1), 0u) << path;
        const std::string logged = testing::internal::GetCapturedStdout();
        const std::string line = "cannot load effect [" + path + "]";
        EXPECT_NE(logged.find(line), std::string::npos) << logged;
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << "a failed file is remembered: " << logged;
        // A path that failed to load is not counted as loaded.
        EXPECT_FALSE(audio()->isEffectLoaded(path));
    }
}

TEST_F(AudioBackendTest, ManyEffectsAtOnceAllGetChannels) {
    unsigned last = 0;
    // 100 looped effects run together. Each id must exceed the one before; since last starts at 0,
    // a refused play returning 0 fails at once.
    for (int i = 0; i < 100; ++i) {
        const unsigned id = audio()->playEffect(sound("tone.wav"), true, 1, 0, 1);
        ASSERT_GT(id, last) << "effect " << i;
        last = id;
    }
    EXPECT_TRUE(audio()->isEffectPlaying(last));
}
