/*
 * Exercises the game's save store, reached through the fixture's save(). Values read back from
 * memory at once. They reach the XML file only when a frame ends, and fileWrites() counts each
 * time the file is written. The tests check the file's exact text and key order, how ints, floats,
 * bools and text are stored, which keys are refused, the level, score, bonus, tower and hero
 * helpers with their clamping and one-time logs, and how the audio switches and the director's
 * after-draw event are bound to the store.
 */
#include "Classes/support/UserData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/support/SaveFileBindings.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "tests/Classes/SaveFileFixture.h"

using testsupport::TempDirectory;

namespace {

// Adds nothing to the fixture, which supplies the store and the file helpers used below.
class UserDataTest : public testsupport::SaveFileFixture {};

TEST_F(UserDataTest, AFirstRunReadsDefaultsAndTheFirstFrameWithAWriteCreatesTheFile) {
    // Capturing stdout proves that the first read of a missing file logs nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(save().get("level_passed", 7), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a new player's missing save is no fault";
    EXPECT_FALSE(std::filesystem::exists(savePath())) << "reading creates nothing";

    // The write is visible to get() at once, while the file stays absent until a frame ends.
    save().write("level_passed", 3);
    EXPECT_EQ(save().get("level_passed", 0), 3) << "a read sees a write at once";
    EXPECT_FALSE(std::filesystem::exists(savePath())) << "writes wait for the frame's end";
    save().write("hero_current", 1);
    // The expected text has the XML declaration, then the keys in the order they were first
    // written, each indented by one tab.
    EXPECT_EQ(fileText(),
              "<?xml version=\"1.0\"?>\n<root>\n\t<level_passed value=\"3\" />\n\t<hero_current value=\"1\" "
              "/>\n</root>\n")
        << "keys in the order first written, one tab per level";

    // With the file gone, the value still comes from memory.
    std::filesystem::remove(savePath());
    EXPECT_EQ(save().get("hero_current", 0), 1) << "reads never go back to the disk";
}

TEST_F(UserDataTest, AFrameWritesTheFileOnceWhateverItsWritesAndOnlyWhenTheyChangedSomething) {
    // There are 1000 writes over 50 keys, since i % 50 cycles; key49 is last set at i = 999, and
    // key0 at i = 950.
    for (int i = 0; i < 1000; ++i)
        save().write("key" + std::to_string(i % 50), i);
    // One endFrame and one flush give exactly one file write, however many writes came before.
    save().endFrame();
    ASSERT_TRUE(save().flush());
    EXPECT_EQ(save().fileWrites(), 1u);
    EXPECT_EQ(onDisk("key49"), "999");

    // An empty frame and a write of 950, which key0 already holds, must both leave the count at 1.
    save().endFrame();
    save().write("key0", 950);
    save().endFrame();
    ASSERT_TRUE(save().flush());
    EXPECT_EQ(save().fileWrites(), 1u) << "a frame without a change, and a write of the value held";

    // A real change makes the second file write.
    save().write("key0", 1);
    save().endFrame();
    ASSERT_TRUE(save().flush());
    EXPECT_EQ(save().fileWrites(), 2u);
    EXPECT_EQ(onDisk("key0"), "1");
}

// The writer thread keeps its own copy of the keys and is handed only the
// values changed: the file must still be what the game's document holds,
// for a file read from disk with a key twice and a key without a value, over
// frames, and over more writes between two frames than a frame hands over.
TEST_F(UserDataTest, TheFileHoldsWhatTheGameHoldsWhateverTheWritesBetweenFrames) {
    // The file read from disk has b with no value and a twice.
    files.write("xmlfile_pugi.xml", R"(<root><b/><a value="1"/><a value="2"/></root>)");
    save().open(savePath());
    const auto expected = [](const std::string& keys) {
        return "<?xml version=\"1.0\"?>\n<root>\n" + keys + "</root>\n";
    };
    // Only the first a takes 5, and b gains a value in its old place. The new key c goes last,
    // which gives the order b, a, a(2), c.
    save().write("a", 5);
    save().write("b", 6);
    save().endFrame();
    save().write("c", 7);
    save().endFrame();
    EXPECT_EQ(fileText(), expected("\t<b value=\"6\" />\n\t<a value=\"5\" />\n\t<a value=\"2\" />\n\t<c "
                                   "value=\"7\" />\n"))
        << "the first of two keys changes, as the game reads it";

    const std::uint64_t before = save().fileWrites();
    save().write("c", 8);
    save().endFrame();
    // There are 10000 writes over k0..k2 in one frame; the last values are 9999, 9997 and 9998,
    // since 9999 % 3 = 0, 9997 % 3 = 1 and 9998 % 3 = 2.
    for (int i = 0; i < 10000; ++i)
        save().write("k" + std::to_string(i % 3), i);
    save().write("a", 9);
    save().endFrame();
    EXPECT_EQ(fileText(), expected("\t<b value=\"6\" />\n\t<a value=\"9\" />\n\t<a value=\"2\" />\n\t<c "
                                   "value=\"8\" />\n\t<k0 value=\"9999\" />\n\t<k1 value=\"9997\" />\n\t<k2 "
                                   "value=\"9998\" />\n"));
    // Two endFrames give two file writes, whichever thread counted them.
    EXPECT_EQ(save().fileWrites(), before + 2) << "one write a frame, counted across the writers";
}

// Each case has a name for the trace, a write, the exact text expected in the file, and a check
// that reads the value back.
struct EncodingCase {
    const char* name;
    void (*write)(engine::UserData&);
    const char* stored;
    void (*check)(engine::UserData&);
};

// 2.345f is stored as "2.35". false is stored as "no". The text "1" reads as false but "True" as
// true. An empty value reads as absent. XML-special characters are stored unchanged. A second
// write replaces the first.
const EncodingCase kEncodings[] = {
    {"IntAsDecimal", [](engine::UserData& s) { s.write("k", -42); }, "-42",
     [](engine::UserData& s) { EXPECT_EQ(s.get("k", 0), -42); }},
    {"FloatKeepsTwoDecimals", [](engine::UserData& s) { s.write("k", 2.345f); }, "2.35",
     [](engine::UserData& s) { EXPECT_FLOAT_EQ(s.get("k", 0.0f), 2.35f); }},
    {"BoolAsYesNo", [](engine::UserData& s) { s.write("k", false); }, "no",
     [](engine::UserData& s) { EXPECT_FALSE(s.get("k", true)); }},
    {"OneIsNotTrue", [](engine::UserData& s) { s.write("k", "1"); }, "1",
     [](engine::UserData& s) { EXPECT_FALSE(s.get("k", true)); }},
    {"TrueIsTrue", [](engine::UserData& s) { s.write("k", "True"); }, "True",
     [](engine::UserData& s) { EXPECT_TRUE(s.get("k", false)); }},
    {"EmptyReadsAsAbsent", [](engine::UserData& s) { s.write("k", ""); }, "",
     [](engine::UserData& s) {
         EXPECT_EQ(s.get("k", "fallback"), "fallback");
         EXPECT_EQ(s.get("k", 5), 5);
     }},
    {"TextUnchanged", [](engine::UserData& s) { s.write("k", "a \"quoted\" <tag> & \r\n"); },
     "a \"quoted\" <tag> & \r\n",
     [](engine::UserData& s) { EXPECT_EQ(s.get("k", ""), "a \"quoted\" <tag> & \r\n"); }},
    {"LastWriteWins", [](engine::UserData& s) { s.write("k", 1), s.write("k", 2); }, "2",
     [](engine::UserData& s) { EXPECT_EQ(s.get("k", 0), 2); }},
};

TEST_F(UserDataTest, ValuesAreEncodedAndReadBack) {
    // Every case uses the same key k, so each case overwrites the one before it.
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.name);
        c.write(save());
        EXPECT_EQ(onDisk("k"), c.stored);
        c.check(save());
    }
}

TEST_F(UserDataTest, InvalidKeysAreRefusedAndLeaveTheFileAsItWas) {
    save().write("kept", 1);
    const std::string before = fileText();
    // The refused keys start with a digit or a dash, hold a space, colon, angle bracket or
    // non-ASCII letter, or are empty.
    for (const char* key : {"1a", "a b", "", "<x>", "a:b", "-a", "é"}) {
        SCOPED_TRACE(key);
        testing::internal::CaptureStdout();
        save().write(key, 5);
        EXPECT_EQ(save().get(key, 9), 9);
        const std::string logged = testing::internal::GetCapturedStdout();
        // The refusal line must name the key. The file text must match its state before the loop,
        // so nothing was written.
        EXPECT_NE(logged.find("refused the key [" + std::string(key) + "]"), std::string::npos) << logged;
        EXPECT_EQ(fileText(), before);
    }
    // Accepted keys may start with an underscore and may hold digits, dashes and dots after the
    // first character.
    for (const char* key : {"_a", "a1", "a-b.c", "Z"})
        EXPECT_TRUE(engine::UserData::isValidKey(key)) << key;
}

TEST_F(UserDataTest, CompletingTheNextLevelRaisesThePassedCountAndCountsAchievements) {
    useAchievements(
        "<a name=\"passed\" event=\"level_successfull\" value=\"100\"/>"
        "<a name=\"islands\" event=\"island_successfull\" value=\"100\"/>");
    // Completing level 2 when 2 have been passed raises the count to 3, stores "complite_yes", and
    // counts one level_successfull achievement.
    save().level_setPassed(2);
    save().level_setComplete(2);
    EXPECT_EQ(save().level_getPassed(), 3);
    EXPECT_EQ(onDisk("level_2complite_"), "complite_yes");
    EXPECT_EQ(save().get("passed", 0), 1);

    // With 5 passed, completing level 2 again changes neither the count nor the achievement.
    save().level_setPassed(5);
    save().level_setComplete(2);
    EXPECT_EQ(save().level_getPassed(), 5) << "replaying an earlier level passes nothing";
    EXPECT_EQ(save().get("passed", 0), 1);

    // From 7, reaching 8 ends no island and reaching 9 ends one. Each increment also counts
    // level_successfull, so passed rises from 1 to 3.
    save().level_setPassed(7);
    EXPECT_EQ(save().level_incPassed(), 8);
    EXPECT_EQ(save().get("islands", 0), 0);
    EXPECT_EQ(save().level_incPassed(), 9);
    EXPECT_EQ(save().get("islands", 0), 1) << "every ninth level ends an island";
    EXPECT_EQ(save().get("passed", 0), 3);
}

TEST_F(UserDataTest, ScoresKeepTheBestAndAFirstThreeCountsGold) {
    useAchievements("<a name=\"gold\" event=\"level_gold\" value=\"100\"/>");
    struct Step {
        int stars, stored, gold;
    };
    // Each step gives the stars played, the best stored afterward, and the gold count. The first 3
    // counts gold, a second 3 does not count it again, and 2 and 0 leave the 3 stored.
    for (const Step& step : {Step{2, 2, 0}, Step{3, 3, 1}, Step{3, 3, 1}, Step{2, 3, 1}, Step{0, 3, 1}}) {
        save().level_setScores(4, step.stars);
        EXPECT_EQ(save().level_getScores(4), step.stored) << "after " << step.stars;
        EXPECT_EQ(save().get("gold", 0), step.gold) << "after " << step.stars;
    }
}

TEST_F(UserDataTest, BonusItemStocksNeverGoBelowZero) {
    // Adding 0 still writes an entry of "0".
    EXPECT_EQ(save().bonusitem_add(1, 0), 0);
    EXPECT_EQ(onDisk("bonusitem1"), "0");
    EXPECT_EQ(save().bonusitem_add(1, 2), 2);
    // Taking 5 from 2 leaves 0, not -3.
    EXPECT_EQ(save().bonusitem_sub(1, 5), 0);
    EXPECT_EQ(save().bonusitem_add(2, 3), 3);
    EXPECT_EQ(save().bonusitem_sub(2, 1), 2);
    EXPECT_EQ(save().bonusitem_count(2), 2);
}

TEST_F(UserDataTest, TowersAndHeroesKeepTheirEntries) {
    // A tower with no entry reads as level 0.
    EXPECT_EQ(save().tower_upgradeLevel("laser"), 0);
    save().tower_upgradeLevel("laser", 3);
    EXPECT_EQ(onDisk("tower_upgrade_levellaser"), "3");
    save().hero_setCurrent(2);
    EXPECT_EQ(save().hero_getCurrent(), 2);
    // 1234.567 is stored rounded to two decimals, "1234.57".
    save().hero_setEXP("hero1", 1234.567f);
    EXPECT_EQ(onDisk("hero_exphero1"), "1234.57");
    EXPECT_FLOAT_EQ(save().hero_getEXP("hero1"), 1234.57f);
}

TEST_F(UserDataTest, ASavedExperienceOutOfRangeIsClampedAndLogged) {
    struct Case {
        const char* stored;
        float read;
    };
    // 10E+10 is 1e11. Negative, NaN and non-numeric text read as 0, while values above 1e11,
    // including inf, read as 1e11.
    for (const Case& c : {Case{"-5", 0.0f}, Case{"1e12", 10E+10f}, Case{"nan", 0.0f}, Case{"inf", 10E+10f},
                          Case{"abc", 0.0f}, Case{"100000000000.00", 10E+10f}}) {
        SCOPED_TRACE(c.stored);
        save().write("hero_exphero2", c.stored);
        EXPECT_FLOAT_EQ(save().hero_getEXP("hero2"), c.read);
        // Writing the read value back must pass hero_setEXP's range checks, which stop the program
        // on failure, so every clamped value has to be a legal argument.
        save().hero_setEXP("hero2", save().hero_getEXP("hero2"));
    }
}

// A damaged or hand-edited save never stops the game and never goes by
// unseen: the line names the file, the key and the text found there.
TEST_F(UserDataTest, SavedNumbersOutOfTheirRangeOrNoNumbersAreLoggedOnce) {
    struct Case {
        const char* key;
        const char* stored;
        std::function<double()> read;
        double expected;
        // "{save}" stands for the save file's path; empty when nothing is logged.
        std::string line;
    };
    // The ranges are 0..2147483647 for paid stars, 0..3 for scores and 0..5 for tower levels. "2 "
    // with its trailing space is logged as not a whole number, yet it still reads as 2.
    const Case cases[] = {
        {"levelstars_1", "-1", [&] { return save().level_getPaidStars(1); }, 0,
         "UserData: the saved [levelstars_1] in [{save}] is -1, out of 0..2147483647; using 0"},
        {"levelstars_2", "5", [&] { return save().level_getPaidStars(2); }, 5, ""},
        {"levelstars_3", "many", [&] { return save().level_getPaidStars(3); }, 0,
         "UserData: the saved [levelstars_3] in [{save}] is \"many\", not a whole number; using 0"},
        {"level_3scores_", "4", [&] { return save().level_getScores(3); }, 3,
         "UserData: the saved [level_3scores_] in [{save}] is 4, out of 0..3; using 3"},
        {"level_4scores_", "-2", [&] { return save().level_getScores(4); }, 0,
         "UserData: the saved [level_4scores_] in [{save}] is -2, out of 0..3; using 0"},
        {"level_5scores_", "abc", [&] { return save().level_getScores(5); }, 0,
         "UserData: the saved [level_5scores_] in [{save}] is \"abc\", not a whole number; using 0"},
        {"level_6scores_", "nan", [&] { return save().level_getScores(6); }, 0,
         "UserData: the saved [level_6scores_] in [{save}] is \"nan\", not a whole number; using 0"},
        {"level_7scores_", "2 ", [&] { return save().level_getScores(7); }, 2,
         "UserData: the saved [level_7scores_] in [{save}] is \"2 \", not a whole number; using 2"},
        {"tower_upgrade_levellaser", "9", [&] { return save().tower_upgradeLevel("laser"); }, 5,
         "UserData: the saved [tower_upgrade_levellaser] in [{save}] is 9, out of 0..5; using 5"},
        {"tower_upgrade_levelfrost", "-1", [&] { return save().tower_upgradeLevel("frost"); }, 0,
         "UserData: the saved [tower_upgrade_levelfrost] in [{save}] is -1, out of 0..5; using 0"},
        {"tower_upgrade_levelcannon", "5", [&] { return save().tower_upgradeLevel("cannon"); }, 5, ""},
        {"hero_exphero3", "-5", [&] { return save().hero_getEXP("hero3"); }, 0,
         "UserData: the saved experience of [hero3] is -5, out of 0..1e11; using 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        save().write(c.key, c.stored);
        testing::internal::CaptureStdout();
        // Reading twice while one line is expected shows that a bad value is logged only on its
        // first read.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(c.read(), c.expected);
        std::string line = c.line;
        // The 6 is the length of "{save}", which is replaced by the real path.
        if (const std::size_t at = line.find("{save}"); at != std::string::npos)
            line.replace(at, 6, savePath());
        // An empty expected line means no output at all; any other line ends with a newline.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line.empty() ? line : line + "\n") << "logged once";
        EXPECT_EQ(onDisk(c.key), c.stored) << "reading changes nothing on disk";
    }
}

TEST_F(UserDataTest, OutOfRangeArgumentsStopTheProgram) {
    // Each death message must match the failed check's text, and the + is escaped for the regex.
    EXPECT_DEATH(save().tower_upgradeLevel("laser", -1), "level >= 0");
    EXPECT_DEATH(save().hero_setEXP("hero1", -1.0f), "exp >= 0");
    EXPECT_DEATH(save().hero_setEXP("hero1", 2e11f), "exp <= 10E\\+10");
}

// Stands in for the sound device: the test looks at the save file only.
class SilentFacade : public engine::SimpleAudioEngine {};

class TestAudioEngine : public engine::AudioEngine {
public:
    // Builds the audio engine over the silent facade; the test only reads and flips its switches.
    explicit TestAudioEngine(engine::SimpleAudioEngine* facade) : AudioEngine(facade) {}
};

TEST_F(UserDataTest, TheAudioSwitchesLiveInTheSaveFile) {
    // Once bound, the audio engine reads its switches from the store. sound_enabled = 0 turns
    // sound off, music has no entry and stays on, and setMusicEnabled(false) stores "0".
    engine::bindSaveFileToServices();
    SilentFacade facade;
    TestAudioEngine audio(&facade);
    save().write("sound_enabled", 0);
    EXPECT_FALSE(audio.isSoundEnabled());
    EXPECT_TRUE(audio.isMusicEnabled());
    audio.setMusicEnabled(false);
    EXPECT_EQ(onDisk("music_enabled"), "0");
    // Unbinds with nulls so the audio engine no longer reads this test's store.
    engine::AudioEngine::bindSaveFile(nullptr, nullptr);
}

TEST_F(UserDataTest, TheEndOfAFrameHandsItsWritesToTheDisk) {
    engine::bindSaveFileToServices();
    // Only the frame hook is needed here, so the audio binding is cleared.
    engine::AudioEngine::bindSaveFile(nullptr, nullptr);
    save().write("level_passed", 2);
    // The Director's events flow once it has a view; this test gives it none.
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The dispatcher's enabled state is saved and restored around the single event, so the
    // Director is left as it was found.
    const bool enabled = events->isEnabled();
    events->setEnabled(true);
    events->dispatchCustomEvent("director_after_draw");
    events->setEnabled(enabled);
    // Polls in 1 ms steps, up to 10000 times, until the writer thread reports its first file
    // write.
    for (int waited = 0; save().fileWrites() == 0 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // No flush was called, so the after-draw event alone must have ended the frame.
    EXPECT_EQ(save().fileWrites(), 1u) << "written without a flush";
    EXPECT_EQ(onDisk("level_passed"), "2");
}

}  // namespace
