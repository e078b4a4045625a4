// "playsound" through the game's audio service and the real mixer (SDL's
// dummy driver without a sound card), its timers on the Director's scheduler
// ticked by hand. The mixer numbers effects one after another, so a probe
// played before and after a run counts the effects the run started.
#include "qk/EventPlaySound.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/linux/AudioBackend.h"
#include "qk/AudioEngine.h"
#include "qk/NodeExt.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/qk/loadxml/LayoutFixture.h"

using engine::EventPlaySound;
using engine::NodeExt_;

namespace {

// Expands to audio/tone.wav once SetUp sets the two macros, as the parameter test confirms.
const char* const kTone = "##sound_dir##tone##sound_ext##";

class EventPlaySoundTest : public layouts::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // The test's own directory is searched first, then the source tree's fixtures directory.
        engine::FileUtils::getInstance()->setSearchPaths(
            {dir.path(), layouts::sourceRoot() + "/tests/fixtures"});
        engine::xmlLoader::set_macro("sound_dir", "audio/");
        engine::xmlLoader::set_macro("sound_ext", ".wav");
        // The id of a probe taken before the test runs anything, the base that started() counts
        // from.
        last = probe();
    }
    void TearDown() override {
        engine::xmlLoader::erase_macro("sound_dir");
        engine::xmlLoader::erase_macro("sound_ext");
        engine::AudioBackend::destroyInstance();
        LayoutTest::TearDown();
    }

    // Plays one effect and stops it at once, returning the id the mixer gave it.
    static unsigned probe() {
        const int id = engine::AudioEngine::shared()->playEffect(kTone);
        engine::AudioEngine::shared()->stopEffect(id);
        return static_cast<unsigned>(id);
    }
    // The effects started since the last call.
    unsigned started() {
        const unsigned now = probe();
        // Ids run one after another. With last = 4 and two effects started by the run (5 and 6),
        // the probe gets 7, and the count is 7 - 4 - 1 = 2. Counting from last leaves out the
        // earlier probe, and the - 1 leaves out this one.
        const unsigned count = now - last - 1;
        last = now;
        return count;
    }
    static bool playing(unsigned id) { return engine::AudioBackend::getInstance()->isEffectPlaying(id); }
    // In steps of 0.1 s; a new timer's first tick takes no time.
    static void advance(float seconds) {
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        // Steps while t falls short of the goal by more than 0.01, so one second is exactly ten
        // updates of 0.1 however the float sum rounds.
        for (float t = 0; t < seconds - 0.01f; t += 0.1f)
            scheduler->update(0.1f);
    }
    // Builds a playsound command from name and value pairs, applied in order.
    static IntrusivePtr<EventPlaySound> command(
        const std::vector<std::pair<std::string, std::string>>& params) {
        IntrusivePtr<EventPlaySound> made = EventPlaySound::create();
        for (const auto& [name, value] : params)
            made->setParam(name, value);
        return made;
    }

    unsigned last = 0;
};

// A level left before a delayed or looped sound's timer fires drops the
// timer: the event it kept is let go, neither leaked nor played later.
TEST_F(EventPlaySoundTest, ATimerDroppedBeforeItFiresLetsItsEventGo) {
    // predelay schedules a timer that keeps a reference to the command. Unscheduling it drops that
    // reference, and no sound starts later. The same holds for the stop timer of a looped sound.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const IntrusivePtr<EventPlaySound> later = command({{"sound", kTone}, {"predelay", "0.5"}});
    later->execute(nullptr);
    EXPECT_EQ(later->getReferenceCount(), 2u) << "the waiting timer holds it";
    scheduler->unscheduleAllForTarget(later.ptr());
    EXPECT_EQ(later->getReferenceCount(), 1u);
    advance(1.0f);
    EXPECT_EQ(started(), 0u);

    const IntrusivePtr<EventPlaySound> loop =
        command({{"sound", kTone}, {"looped", "yes"}, {"duration", "2"}});
    loop->execute(nullptr);
    EXPECT_EQ(loop->getReferenceCount(), 2u) << "the stop timer holds it";
    scheduler->unscheduleAllForTarget(loop.ptr());
    EXPECT_EQ(loop->getReferenceCount(), 1u);
}

// A target is ignored and the sound starts at once. With predelay 0.5, a second execute 0.2 s in
// finds the timer waiting and starts nothing. After 0.7 s in all, exactly one sound has started.
// An unknown file starts none.
TEST_F(EventPlaySoundTest, PlaysAtOnceOrAfterItsDelayAndASecondRequestMeanwhileIsDropped) {
    const IntrusivePtr<EventPlaySound> now = command({{"sound", kTone}, {"target", "nobody"}});
    now->execute(nullptr);
    EXPECT_EQ(started(), 1u);
    EXPECT_EQ(now->getTargetPath(), "") << "playsound ignores a target";

    const IntrusivePtr<EventPlaySound> later = command({{"sound", kTone}, {"predelay", "0.5"}});
    later->execute(nullptr);
    advance(0.2f);
    later->execute(nullptr);
    EXPECT_EQ(started(), 0u);
    advance(0.5f);
    EXPECT_EQ(started(), 1u) << "the second request found the timer waiting";
    EXPECT_EQ(later->getReferenceCount(), 1u) << "the timer's reference is gone";

    const IntrusivePtr<EventPlaySound> missing = command({{"sound", "audio/none.wav"}});
    missing->execute(nullptr);
    EXPECT_EQ(started(), 0u);
}

// Ids follow last, so the first loop is last + 1 and the one started a second later is first + 1.
// At 2.9 s both play. By 3.2 s the stop timer, started with the first loop, has stopped both, and
// its reference to the command is gone.
TEST_F(EventPlaySoundTest, ALoopStopsAfterItsDurationWithEveryLoopStartedMeanwhile) {
    const IntrusivePtr<EventPlaySound> loop =
        command({{"sound", kTone}, {"looped", "yes"}, {"duration", "3"}});
    loop->execute(nullptr);
    const unsigned first = last + 1;
    advance(1.0f);
    loop->execute(nullptr);
    const unsigned second = first + 1;
    EXPECT_TRUE(playing(first));
    EXPECT_TRUE(playing(second));

    advance(1.9f);
    EXPECT_TRUE(playing(first));
    advance(0.3f);
    EXPECT_FALSE(playing(first)) << "stopped 3 s after it started";
    EXPECT_FALSE(playing(second)) << "the loop started while the stop timer waited stops with it";
    EXPECT_EQ(loop->getReferenceCount(), 1u);
}

// The command runs on its own timers, so it goes on after the layout and the autorelease pool are
// gone. It starts the loop at 0.3 s, is playing at 0.5 s and stops it at 0.8 s, before the check
// at 1.1 s.
TEST_F(EventPlaySoundTest, ACommandOutlivesItsDestroyedListUntilItsTimersFire) {
    write("ctx.xml", R"(<node type="nodeext"><events><list name="go">
        <playsound sound="##sound_dir##tone##sound_ext##" predelay="0.3" looped="yes" duration="0.5"/>
      </list></events></node>)");
    IntrusivePtr<NodeExt_> context = engine::xmlLoader::load_node<NodeExt_>("ctx.xml");
    ASSERT_TRUE(context);
    context->runEvent("go");
    context.reset(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    advance(0.5f);
    const unsigned looped = last + 1;
    EXPECT_TRUE(playing(looped)) << "played by the command its list no longer holds";
    advance(0.6f);
    EXPECT_FALSE(playing(looped));
}

// getParam writes values back in toStr form: True as yes, numbers with two decimals, and the sound
// with its macros expanded.
TEST_F(EventPlaySoundTest, ParametersReadBackAsText) {
    const IntrusivePtr<EventPlaySound> sound = command(
        {{"sound", kTone}, {"looped", "True"}, {"predelay", "0.5"}, {"duration", "3"}, {"panoram", "-1"}});
    EXPECT_EQ(sound->getParam("sound"), "audio/tone.wav") << "macros expanded";
    EXPECT_EQ(sound->getParam("looped"), "yes");
    EXPECT_EQ(sound->getParam("predelay"), "0.50");
    EXPECT_EQ(sound->getParam("duration"), "3.00");
    EXPECT_EQ(sound->getParam("panoram"), "-1.00");
    EXPECT_EQ(sound->getParam("target"), "");
}

// A panoram outside -1 to 1 fails when set; a looped sound with no duration fails only when
// executed.
TEST_F(EventPlaySoundTest, APanOutsideItsRangeOrALoopWithoutDurationStops) {
    EXPECT_DEATH(command({{"panoram", "1.5"}}), "_panoram >= -1 && _panoram <= 1, function setParam");
    EXPECT_DEATH(command({{"sound", kTone}, {"looped", "yes"}})->execute(nullptr),
                 "unsoundParam\\(\\) == nullptr, function execute, file .*qk/EventPlaySound.cpp");
}

}  // namespace
