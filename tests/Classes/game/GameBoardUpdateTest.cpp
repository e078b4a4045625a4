// The battle step and the end of a level: deaths booked once and run to
// their end, revivals, arrivals, the clear map revealing the waiting waves,
// the stars by lives left (none for a defeat), what a level's end writes and
// reports, and a level that has ended changing nothing more.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::ScoreCounter;
using engine::Unit;
using engine::Vec2;
using Units = std::vector<IntrusivePtr<Unit>>;

// Drives the game board's update step and the end of a level through the board fixture, checking
// what the board books and what it reports to the recording host. SetUp writes the unit and level
// files and zeroes shared counters. Each test then calls play to load a level, spawn to place
// creeps on its road, and step to advance the board, so play must come first. Score counters and
// achievements are shared singletons, so tests read them as differences from a value taken
// earlier. Each step is a sixtieth of a second, so the creep's half-second death takes thirty
// steps.
constexpr float kFrame = 1.0f / 60;

// A walker of the road that dies in half a second.
constexpr char kCreep[] = R"(<unit health="100" velocity="100" lifecost="1" exp="3">
    <machine_unit start_state="sleep">
        <transitions>
            <sleep move="move"/><sleep die="death"/><move stop="stop"/><stop move="move"/>
            <move die="death"/><stop die="death"/><death stop="stop"/>
        </transitions>
        <params><state_death duration="0.5"/></params>
    </machine_unit></unit>)";

// A wave the generator announces and then waits on until its icons are pressed.
constexpr char kWaitingWave[] =
    R"(<waves><wave defaultname="creep" defaulthealthrate="1" defaultscore="4" defaultdelay="0.1" count="3"/></waves>)";

class GameBoardUpdateTest : public testsupport::BoardFixture {
protected:
    void SetUp() override {
        files.write("ini/units/creep.xml", kCreep);
        // Offset 5 is just past "<unit", so the paratrooper file is the creep file with a unittype
        // attribute added to its root.
        files.write("ini/units/desant.xml", std::string(kCreep).replace(5, 0, R"( unittype="desant")"));
        // The stars test expects these three values as the gold paid for one, two and three stars.
        files.write("ini/levels.xml",
                    R"(<levels><level_1 star1="40" star2="60" star3="80" fuel="0"/></levels>)");
        // Runs after the levels file is written, so the params read these values.
        engine::LevelParams::shared()->onCreate();
        // The thresholds are far out of reach, so no achievement completes and each progress reads
        // as a raw count of its event.
        useAchievements(R"(<a name="killer" event="kill_enemies" value="1000000"/>
                           <a name="collector" event="collect_gold" value="1000000"/>
                           <a name="loser" event="level_failed" value="1000000"/>
                           <a name="leaker" event="skip_enemies" value="1000000"/>)");
        // Gold and stars start at zero in each test, so the awards can be compared against a known
        // base.
        for (const int type : {ScoreCounter::kGold, ScoreCounter::kStars})
            ScoreCounter::shared()->set(type, 0, true);
    }

    // Level 0 on a road from (100, 400) to (900, 400), with those lives, star
    // thresholds and waves.
    void play(int lives, const std::string& stars = R"(star1="5" star2="10" star3="15")",
              const std::string& waves = kWaitingWave) {
        // The start score of 100 is the gear that the analytics report, and the lives become the
        // counter a level is lost on. The left and right lanes lie ten units either side of the
        // main road at y 400.
        writeLevel(0, "<level><normal startscore=\"100\" healths=\"" + std::to_string(lives) + "\" " + stars +
                          "/><routes><route name=\"0\"><main><p x=\"100\" y=\"400\"/><p x=\"900\" y=\"400\"/>"
                          "</main><left><p x=\"100\" y=\"390\"/><p x=\"900\" y=\"390\"/></left>"
                          "<right><p x=\"100\" y=\"410\"/><p x=\"900\" y=\"410\"/></right></route></routes>" +
                          waves + "</level>");
        makeBoard();
        // Loading prints to stdout, and capturing it keeps that output out of the test log.
        testing::internal::CaptureStdout();
        board->loadLevel(0, engine::GameBoard::kNormalMode);
        testing::internal::GetCapturedStdout();
        // Whatever loading reported is dropped here, so each test compares only the calls made
        // during the battle.
        analytics.clear();
        host->calls.clear();
    }

    IntrusivePtr<Unit> spawn(const std::string& file, const Vec2& at, const std::string& name = "") {
        testing::internal::CaptureStdout();
        // The host records the creation under the file name, because the unit is renamed only
        // afterwards.
        IntrusivePtr<Unit> unit = board->createCreepOnRoute(file, engine::RouteSubType::main, 0);
        testing::internal::GetCapturedStdout();
        unit->setName(name.empty() ? file : name);
        // The unit starts at `at` and heads for the road's end at (900, 400), so its distance from
        // that end sets when it arrives.
        unit->getMover().setRoute({at, Vec2(900, 400)});
        return unit;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            board->update(kFrame);
    }

    static int counter(int type) { return ScoreCounter::shared()->get(type); }
    // Throws if the achievement was not declared in SetUp.
    static int progress(const std::string& achievement) {
        return engine::Achievements::shared()->achievements().at(achievement).progress;
    }
    bool onBoard(const IntrusivePtr<Unit>& unit) const {
        const Units& units = board->getUnits();
        return std::find(units.begin(), units.end(), unit) != units.end();
    }
};

TEST_F(GameBoardUpdateTest, AKillPaysOnceAndTheDeadLeaveTheMapWhenTheirDeathHasRun) {
    play(20);
    const IntrusivePtr<Unit> creep = spawn("creep", Vec2(400, 400));
    const IntrusivePtr<Unit> desant = spawn("desant", Vec2(420, 400), "paratrooper");
    const IntrusivePtr<Unit> bystander = spawn("creep", Vec2(200, 400), "bystander");
    // 7 + 5 = 12, the gear expected from the two kills below.
    creep->setCost(7);
    desant->setCost(5);
    // The creep holds the bystander as the last unit that hit it.
    creep->applyDamage(bystander.ptr(), 1.0f);
    // The count is taken after the hit, so it includes the creep's hold on the bystander.
    const unsigned holders = bystander->getReferenceCount();
    const int gear = counter(ScoreCounter::kGear);

    creep->setHealth(0);
    desant->setHealth(-3);
    // A single step books both deaths, whether health is exactly zero or below it.
    step();
    EXPECT_EQ(counter(ScoreCounter::kGear), gear + 12);
    EXPECT_EQ(board->getFinishParams().gearEarned, 12);
    EXPECT_EQ(progress("collector"), 12);
    EXPECT_EQ(progress("killer"), 1) << "a paratrooper killed is no enemy killed";
    EXPECT_EQ(host->callsStartingWith("onUnitKilled"),
              (std::vector<std::string>{"onUnitKilled creep", "onUnitKilled paratrooper"}));
    EXPECT_FALSE(onBoard(creep));
    EXPECT_EQ(board->getDyingUnits().count(creep), 1u);
    EXPECT_EQ(bystander->getReferenceCount(), holders - 1) << "a booked death drops what the unit holds";

    // After 21 steps, about 0.35 s, the half-second death has not yet run out.
    step(20);
    EXPECT_EQ(creep->current_state()->get_string_name(), "death") << "updated while it dies";
    EXPECT_TRUE(host->callsStartingWith("removeObject").empty());
    // After 41 steps, about 0.68 s, both deaths are over.
    step(20);
    EXPECT_EQ(host->callsStartingWith("removeObject"),
              (std::vector<std::string>{"removeObject creep", "removeObject paratrooper"}));
    EXPECT_TRUE(board->getDyingUnits().empty());
    EXPECT_EQ(board->getRemovedUnits(), (std::list<IntrusivePtr<Unit>>{creep, desant}))
        << "in the order of creation";
    EXPECT_EQ(counter(ScoreCounter::kGear), gear + 12) << "paid once";
    EXPECT_EQ(progress("collector"), 12);
    EXPECT_TRUE(onBoard(bystander));
}

TEST_F(GameBoardUpdateTest, AParatrooperKilledBeforeItsTimeIsUpDoesNotExpireAgain) {
    play(20);
    testing::internal::CaptureStdout();
    // The paratrooper's own half-second time and its death both run out within the 60 steps below.
    const IntrusivePtr<Unit> desant = board->createDesant("desant", Vec2(400, 400), 0.5f);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(desant);
    desant->setName("desant");
    desant->setHealth(0);
    step();
    ASSERT_EQ(board->getDyingUnits().count(desant), 1u);
    host->calls.clear();
    step(60);
    EXPECT_EQ(host->callsStartingWith("removeObject"), std::vector<std::string>{"removeObject desant"})
        << "taken off the map once, when its death has run";
}

TEST_F(GameBoardUpdateTest, ADyingUnitWhoseHealthIsBackReturnsToTheEndOfTheBoard) {
    play(20);
    const IntrusivePtr<Unit> creep = spawn("creep", Vec2(400, 400));
    const IntrusivePtr<Unit> other = spawn("creep", Vec2(500, 400), "other");
    creep->setHealth(0);
    // Two steps put the creep inside its death, not just booked for it.
    step(2);
    ASSERT_EQ(creep->current_state()->get_string_name(), "death");
    // As a healer's skill would.
    creep->setHealth(50);
    step();
    // The revived creep is put back after the others rather than in its old place.
    EXPECT_EQ(board->getUnits(), (Units{other, creep}));
    EXPECT_TRUE(board->getDyingUnits().empty());
    EXPECT_EQ(host->callsStartingWith("onUnitRevived"),
              std::vector<std::string>{"onUnitRevived creep 50.00"});
}

TEST_F(GameBoardUpdateTest, TheStarsAreTheThresholdsTheLivesLeftReachAndADefeatHasNone) {
    const struct {
        int lives;
        const char* stars;
        int rated;
    } cases[] = {
        {15, R"(star1="5" star2="10" star3="15")", 3}, {14, R"(star1="5" star2="10" star3="15")", 2},
        {5, R"(star1="5" star2="10" star3="15")", 1},  {4, R"(star1="5" star2="10" star3="15")", 0},
        {1, R"(star1="5" star2="10" star3="15")", 0},  {0, R"(star1="0" star2="0" star3="0")", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + " lives");
        const bool won = c.lives > 0;
        play(c.lives, c.stars, "");
        // Known values are stored beforehand, so a defeat is seen to leave both entries untouched.
        save().write("level_0complite_", "no");
        save().write("level_0scores_", -1);
        const int gold = counter(ScoreCounter::kGold);
        const int failed = progress("loser");
        step();
        // The level is loaded with no waves, so one step with an empty map ends it.
        ASSERT_TRUE(board->isFinished()) << "no waves and no creeps";
        EXPECT_EQ(board->getFinishParams().livesLeft, c.lives);
        EXPECT_EQ(board->getFinishParams().stars, c.rated);
        EXPECT_EQ(host->callsStartingWith("onFinishGame"),
                  std::vector<std::string>{"onFinishGame lives " + std::to_string(c.lives) + " stars " +
                                           std::to_string(c.rated)});
        EXPECT_EQ(onDisk("level_0complite_"), won ? "complite_yes" : "no");
        EXPECT_EQ(onDisk("level_0scores_"), won ? std::to_string(c.rated) : "-1");
        EXPECT_EQ(progress("loser"), failed + (won ? 0 : 1));
        // Indexed by the stars earned, and these match the star values in the levels file.
        const int award[] = {0, 40, 60, 80};
        EXPECT_EQ(counter(ScoreCounter::kGold), gold + award[c.rated]) << "a defeat pays nothing";
        ASSERT_EQ(analytics.size(), 1u);
        EXPECT_EQ(analytics[0].string(), std::string("event:") + (won ? "LevelComplete" : "LevelFailed") +
                                             ",gear:100,health:" + std::to_string(c.lives) +
                                             ",level:0,mode:normal,stars:" + std::to_string(c.rated));
    }
}

TEST_F(GameBoardUpdateTest, TheLastLifeLostByAnArrivalEndsTheLevelInThatFrame) {
    play(1);
    // One unit from the road's end at a velocity of 100, the creep arrives within a frame or two.
    // The loop below stops at 60 frames in case it does not.
    spawn("creep", Vec2(899, 400));
    int frames = 0;
    // The level must not be finished in any frame where the life has not yet gone.
    while (counter(ScoreCounter::kLives) == 1 && frames < 60) {
        step();
        ++frames;
        if (counter(ScoreCounter::kLives) == 1) {
            EXPECT_FALSE(board->isFinished());
        }
    }
    EXPECT_EQ(counter(ScoreCounter::kLives), 0);
    EXPECT_TRUE(board->isFinished()) << "in the frame the life went";
    EXPECT_EQ(board->getFinishParams().livesLeft, 0);
    const std::vector<std::string> removals = host->callsStartingWith("removeObject");
    EXPECT_EQ(removals, std::vector<std::string>{"removeObject creep"});
    const std::vector<std::string> calls = host->calls;
    // The arriving creep is taken off the map before the finish is reported.
    EXPECT_LT(std::find(calls.begin(), calls.end(), "removeObject creep"),
              std::find(calls.begin(), calls.end(), "onFinishGame lives 0 stars 0"))
        << "the life cost is taken first";
    EXPECT_EQ(analytics.back()["event"], "LevelFailed");
}

TEST_F(GameBoardUpdateTest, FinishingASecondTimeChangesNothing) {
    play(12, R"(star1="5" star2="10" star3="15")", "");
    step();
    ASSERT_TRUE(board->isFinished());
    const std::vector<std::string> calls = host->calls;
    // A snapshot of the save file, so a second finish can be shown to write nothing.
    const std::string save = fileText();
    const int gold = counter(ScoreCounter::kGold);
    // Called on a board that has already finished, followed by three more steps.
    board->finishGame();
    step(3);
    EXPECT_EQ(host->calls, calls);
    EXPECT_EQ(fileText(), save);
    EXPECT_EQ(counter(ScoreCounter::kGold), gold);
    EXPECT_EQ(analytics.size(), 1u);
}

TEST_F(GameBoardUpdateTest, AMapClearedAfterTheFirstWaveRevealsTheWaitingWaveIcons) {
    play(20);
    const IntrusivePtr<Unit> creep = spawn("creep", Vec2(400, 400));
    step();
    // Clearing the map counts only once the current wave has sent all its creeps, which
    // setWaveFinished marks.
    EXPECT_FALSE(board->checkWaveCleared()) << "before the first wave has sent all its creeps";
    board->setWaveFinished();
    EXPECT_FALSE(board->checkWaveCleared()) << "a creep is left";
    creep->setHealth(0);
    step();
    EXPECT_EQ(host->callsStartingWith("revealWaveIcons"), std::vector<std::string>{"revealWaveIcons"});
    EXPECT_FALSE(board->isFinished()) << "the waves are not over";
}

TEST_F(GameBoardUpdateTest, AfterTheEndNoWaveGoesOnNoLifeIsLostAndNoAchievementCounts) {
    play(20);
    step();
    ASSERT_EQ(host->icons.size(), 1u) << "the wave is announced";
    // Pressing resumes the wave generator, and the loop below waits up to a second for the first
    // creep to appear.
    host->pressWaveIcons();
    for (int frame = 0; frame < 60 && board->getUnits().empty(); ++frame)
        step();
    ASSERT_EQ(board->getUnits().size(), 1u) << "the wave has begun";
    board->finishGame();
    ASSERT_TRUE(board->isFinished());
    host->calls.clear();
    const int wave = waves().getWaveNumber();

    // The wave's creep is moved to two units from the road's end so that it arrives during the 120
    // steps.
    const IntrusivePtr<Unit> walker = board->getUnits().front();
    const IntrusivePtr<Unit> victim = spawn("creep", Vec2(300, 400), "victim");
    victim->setCost(9);
    walker->getMover().setRoute({Vec2(898, 400), Vec2(900, 400)});
    walker->move();
    victim->setHealth(0);
    const int gear = counter(ScoreCounter::kGear);
    step(120);
    EXPECT_EQ(waves().getWaveNumber(), wave);
    // Host calls were cleared after the finish, so the only creation recorded is the victim's,
    // still under its file name.
    EXPECT_EQ(host->callsStartingWith("onUnitCreated"), std::vector<std::string>{"onUnitCreated creep"})
        << "no spawn after the end";
    EXPECT_EQ(counter(ScoreCounter::kLives), 20) << "an arrival after the end costs nothing";
    EXPECT_EQ(progress("leaker"), 0);
    EXPECT_FALSE(onBoard(walker)) << "but it leaves";
    EXPECT_EQ(progress("killer"), 0) << "a kill after the end counts no achievement";
    EXPECT_EQ(progress("collector"), 0);
    // The victim's cost of 9 is still paid even though the level has ended.
    EXPECT_EQ(counter(ScoreCounter::kGear), gear + 9) << "its award is still paid";
    // 120 steps are two seconds, well past the victim's half-second death.
    EXPECT_EQ(board->getRemovedUnits().size(), 1u) << "and its death runs to its end";
}

}  // namespace
