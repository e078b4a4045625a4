/*
 * Tests the level table: levels.xml read as level_1, level_2 and so on up to the first missing
 * number, each map's figures from its normal and hard sections, the starting gold granted once,
 * star and gold awards, and fuel spending. The fixture writes the files and zeroes the gold, star
 * and fuel counters of the shared ScoreCounter; onCreate must run before any query. play()
 * installs gameModeOfLevelInPlay so that awards and fuel see a level in play, and the destructor
 * clears it.
 */
#include "Classes/support/LevelParams.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/SaveFileFixture.h"

using engine::LevelParams;
using engine::ScoreCounter;

namespace {

// Adds nothing to LevelParams; the fixture and tests construct it directly.
class TestLevelParams : public LevelParams {};

class LevelParamsTest : public testsupport::SaveFileFixture {
protected:
    LevelParamsTest() {
        // The starting gold of 500 that onCreate grants.
        files.write("ini/realgold.xml", "<gold><default value=\"500\"/></gold>");
        // There is no level_3, so level_4 is never read.
        files.write("ini/levels.xml",
                    "<levels>"
                    "<level_1 star1=\"10\" star2=\"20\" star3=\"30\" starshard=\"2\" starhard=\"70\" "
                    "excludetext=\"tesla,laser\" fuel=\"2\" fuelhard=\"4\"/>"
                    "<level_2/>"
                    "<level_4 star1=\"99\"/>"
                    "</levels>");
        files.write(
            "ini/maps/map0.xml",
            "<map><normal startscore=\"300\" healths=\"20\" exclude=\"laser\"/>"
            "<hard startscore=\"200\" healths=\"1\"/>"
            "<waves><wave/><wave/><!-- not a wave --><wave/></waves><waves_hard><wave/></waves_hard></map>");
        files.write("ini/maps/map1.xml", "<map startscore=\"150\" healths=\"5\" exclude=\"mortar\"/>");
        for (int type : {ScoreCounter::kGold, ScoreCounter::kStars, ScoreCounter::kFuel})
            counters().set(type, 0, false);
    }
    // The hook set by play() is cleared before the object goes.
    ~LevelParamsTest() override { params.gameModeOfLevelInPlay = nullptr; }

    static ScoreCounter& counters() { return *ScoreCounter::shared(); }
    int gold() { return counters().get(ScoreCounter::kGold); }
    int stars() { return counters().get(ScoreCounter::kStars); }
    void play(int mode) {
        params.gameModeOfLevelInPlay = [mode] { return mode; };
    }

    TestLevelParams params;
};

// Index 0 is level_1: two stars pay star2 = 20, hard fuel is fuelhard = 4, and hard allows
// starshard = 2 stars paying starhard = 70. level_2 has no attributes, giving 1 for awards and
// fuel. Three waves are counted though the element holds a comment too, and hard's exclude list
// comes from levels.xml's excludetext, not the map.
TEST_F(LevelParamsTest, LevelsAreReadInOrderUntilTheFirstGap) {
    params.onCreate();
    ASSERT_EQ(params.levels().size(), 2u) << "level_4 follows a gap";
    EXPECT_EQ(params.getAward(0, 2, false), 20);
    EXPECT_EQ(params.getAward(1, 3, false), 1) << "defaults";
    EXPECT_EQ(params.getFuel(0, false), 2);
    EXPECT_EQ(params.getFuel(0, true), 4);
    EXPECT_EQ(params.getFuel(1, true), 1);
    EXPECT_EQ(params.getMaxStars(0, false), 3);
    EXPECT_EQ(params.getMaxStars(0, true), 2);
    EXPECT_EQ(params.getAward(0, 1, true), 70);
    EXPECT_EQ(params.getAward(0, 0, false), 0);

    EXPECT_EQ(params.getStartScore(0, false), 300);
    EXPECT_EQ(params.getHealths(0, true), 1);
    EXPECT_EQ(params.getWavesCount(0, false), 3) << "elements only";
    EXPECT_EQ(params.getWavesCount(0, true), 1);
    EXPECT_EQ(params.getExclude(0, false), "laser");
    EXPECT_EQ(params.getExclude(0, true), "tesla,laser");

    EXPECT_EQ(params.getStartScore(1, false), 150) << "without \"normal\" the root holds the figures";
    EXPECT_EQ(params.getHealths(1, false), 5);
    EXPECT_EQ(params.getExclude(1, false), "mortar");
    EXPECT_EQ(params.getHealths(1, true), 0) << "without \"hard\", 0";
    EXPECT_EQ(params.getWavesCount(1, false), 0);
}

// Unknown indices, 7 and -1, give 0 or an empty string and log an error, and awarding one leaves
// the counters alone.
TEST_F(LevelParamsTest, UnknownLevelsShowTheMessageAndGiveNothing) {
    params.onCreate();
    testing::internal::CaptureStdout();
    EXPECT_EQ(params.getAward(7, 2, false), 0);
    EXPECT_EQ(params.getMaxStars(7, true), 0);
    EXPECT_EQ(params.getFuel(-1, false), 0);
    EXPECT_EQ(params.getStartScore(7, false), 0);
    EXPECT_EQ(params.getExclude(7, true), "");
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("Error: Sorry, I have not award for level [7]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Error: Sorry, I have not fuel for level [-1]"), std::string::npos) << logged;

    play(LevelParams::kNormalMode);
    params.giveAward(7, 3);
    EXPECT_EQ(gold(), 500) << "only the starting gold";
    EXPECT_EQ(stars(), 0);
}

// The saved flag stops a second instance from granting the 500 again; the gold is stored under
// scores_1.
TEST_F(LevelParamsTest, TheStartingGoldIsGrantedOncePerInstallation) {
    params.onCreate();
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(onDisk("award_was_obtained_for_real_default"), "1");
    TestLevelParams again;
    again.onCreate();
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(onDisk("scores_1"), "500");
}

// With star awards 10, 20 and 30: normal wins add 20, 30, 10 and 0 (4 stars pay as 3, 30), and
// each hard win adds starhard 70. The star counter rises to the best normal result, 3, then gains
// hard's 2 only once, ending at 5. After every win the backup must equal the save file.
TEST_F(LevelParamsTest, StarsArePaidOnceAndGoldOnEveryWin) {
    params.onCreate();
    counters().set(ScoreCounter::kGold, 0, false);
    struct Win {
        int mode, stars, gold, starsCounter, saved;
    };
    const Win wins[] = {
        {LevelParams::kNormalMode, 2, 20, 2, 2},  {LevelParams::kNormalMode, 3, 50, 3, 3},
        {LevelParams::kNormalMode, 1, 60, 3, 3},  {LevelParams::kNormalMode, 0, 60, 3, 3},
        {LevelParams::kHardMode, 1, 130, 5, 5},   {LevelParams::kHardMode, 3, 200, 5, 5},
        {LevelParams::kNormalMode, 4, 230, 5, 5},
    };
    for (const Win& w : wins) {
        SCOPED_TRACE(std::to_string(w.mode) + " mode, " + std::to_string(w.stars) + " stars");
        play(w.mode);
        params.giveAward(0, w.stars);
        EXPECT_EQ(gold(), w.gold);
        EXPECT_EQ(stars(), w.starsCounter);
        EXPECT_EQ(onDisk("levelstars_0"), std::to_string(w.saved));
        EXPECT_EQ(testsupport::TempDirectory::read(savePath() + ".bak"), fileText())
            << "a level's end is a checkpoint";
    }
}

// Without a level in play spendFuel logs and changes nothing, and the award is skipped too. In
// hard mode level_1 costs fuelhard 4: 10 becomes 6, saved as scores_3.
TEST_F(LevelParamsTest, FuelAndAwardsNeedALevelInPlay) {
    params.onCreate();
    counters().set(ScoreCounter::kFuel, 10, false);
    testing::internal::CaptureStdout();
    params.spendFuel(0);
    params.giveAward(0, 3);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("spendFuel: no level in play"), std::string::npos) << logged;
    EXPECT_EQ(counters().get(ScoreCounter::kFuel), 10);
    EXPECT_EQ(gold(), 500);
    play(LevelParams::kHardMode);
    params.spendFuel(0);
    EXPECT_EQ(counters().get(ScoreCounter::kFuel), 6);
    EXPECT_EQ(onDisk("scores_3"), "6");
}

TEST_F(LevelParamsTest, MissingFilesGiveAnEmptyTable) {
    // Deleting every ini file leaves no levels and no starting gold.
    std::filesystem::remove_all(files / "ini");
    params.onCreate();
    EXPECT_TRUE(params.levels().empty());
    EXPECT_EQ(params.getDefaultGold(), 0);
}

TEST_F(LevelParamsTest, TheShippedLevelsAreComplete) {
    useShippedAssets();
    params.onCreate();
    ASSERT_EQ(params.levels().size(), 3u);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        for (bool hard : {false, true}) {
            EXPECT_GT(params.getStartScore(level, hard), 0);
            EXPECT_GT(params.getHealths(level, hard), 0);
            EXPECT_GT(params.getWavesCount(level, hard), 0);
            EXPECT_GT(params.getFuel(level, hard), 0);
            // For whole numbers, greater than the award minus 1 means at least the normal one-star
            // award.
            EXPECT_GT(params.getAward(level, 3, hard), params.getAward(level, 1, false) - 1);
        }
    }
    EXPECT_GT(params.getDefaultGold(), 0);
}

}  // namespace
