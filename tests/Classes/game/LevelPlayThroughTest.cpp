// A whole level played to its end without a screen: towers firing along two
// roads, three waves on random lanes, creeps killed and creeps getting
// through. From one seed it ends in one state, whether targets are found
// through the grid or by scanning every unit; and once the board goes, no
// unit is left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/Classes/game/BoardStateHash.h"

namespace {

using engine::ScoreCounter;
using engine::Unit;
using engine::Vec2;

constexpr int kLives = 12;
constexpr int kMostSteps = 60 * 600;
// The state seed 7 ends in. Making the game faster must not move it; only a
// change to what the units or the board do may, knowingly.
constexpr std::uint64_t kSeed7State = 14866315486564478984u;

// Keeps every unit the level makes, to see them go with the board.
class KeepingHost : public testsupport::RecordingLevelHost {
public:
    using RecordingLevelHost::RecordingLevelHost;
    void onUnitCreated(Unit* unit) override {
        RecordingLevelHost::onUnitCreated(unit);
        made.emplace_back(unit);
    }
    std::vector<IntrusivePtr<Unit>> made;
};

class LevelPlayThroughTest : public testsupport::BoardFixture {
protected:
    void SetUp() override {
        files.write("ini/units/creep.xml", R"(<unit health="11" velocity="60" lifecost="1" exp="2">
            <effects><positive damage="1"/></effects>
            <machine_unit start_state="sleep">
                <transitions>
                    <sleep move="move"/><move stop="stop"/><stop move="move"/>
                    <move die="death"/><stop die="death"/><death stop="stop"/>
                </transitions>
                <params><state_death duration="0.4"/></params>
            </machine_unit></unit>)");
        for (const int targets : {1, 2}) {
            files.write(
                "ini/units/tower" + std::to_string(targets) + ".xml",
                R"(<unit unittype="tower" radius="110" maxtargets=")" + std::to_string(targets) + R"(">
                <effects><positive damage="2"/></effects>
                <machine_unit start_state="sleep">
                    <transitions>
                        <sleep seetarget="cocking"/><cocking ready="readyfire"/><cocking notarget="relaxation"/>
                        <readyfire charge="charging"/><readyfire notarget="relaxation"/>
                        <charging ready="readyfire"/><relaxation seetarget="readyfire"/>
                        <relaxation sleep="sleep"/>
                    </transitions>
                    <params>
                        <state_readyfire delay="0.15" charge_volume="2"/><state_charging duration="0.6"/>
                        <state_cocking duration="0.2"/><state_relaxation duration="0.4"/>
                    </params>
                </machine_unit></unit>)");
        }
        writeTheLevel(kLives);
    }

    // Two roads across the map and three waves on them, `lives` to lose.
    void writeTheLevel(int lives) {
        std::string level = R"(<level><normal startscore="50" healths=")" + std::to_string(lives) +
                            R"(" star1="3" star2="6" star3="9"/><routes>)";
        for (const int y : {250, 550}) {
            const auto lane = [y](int offset) {
                const std::string at = std::to_string(y + offset);
                return R"(<p x="0" y=")" + at + R"("/><p x="500" y=")" + at + R"("/><p x="1020" y=")" + at +
                       R"("/>)";
            };
            level += "<route name=\"" + std::to_string(y) + "\"><main>" + lane(0) + "</main><left>" +
                     lane(-12) + "</left><right>" + lane(12) + "</right></route>";
        }
        level += R"(</routes><waves defaultdelayonewave="3">)";
        for (const int count : {6, 9, 12})
            level +=
                R"(<wave defaultname="creep" defaulthealthrate="1" defaultscore="3" defaultdelay="0.5" count=")" +
                std::to_string(count) + R"(" defaultrouteindex=")" + std::to_string(count % 2) + R"("/>)";
        writeLevel(0, level + "</waves></level>");
    }

    // A new board whose host keeps every unit made.
    void makeKeepingBoard() {
        // The old host first: it clears the current host as it goes.
        host.reset();
        board = std::make_unique<engine::GameBoard>();
        board->clear();
        auto keeping = std::make_unique<KeepingHost>(*board);
        keeper = keeping.get();
        host = std::move(keeping);
    }

    // The level from `seed` until it ends; the state it ends in.
    std::uint64_t playToTheEnd(unsigned seed, bool plainScan) {
        makeKeepingBoard();
        board->setPlainTargetScan(plainScan);
        std::srand(seed);
        testing::internal::CaptureStdout();
        board->loadLevel(0, engine::GameBoard::kNormalMode);
        const Vec2 spots[] = {Vec2(150, 290), Vec2(420, 210), Vec2(700, 290),
                              Vec2(300, 510), Vec2(600, 590), Vec2(850, 510)};
        for (std::size_t i = 0; i < std::size(spots); ++i) {
            const IntrusivePtr<Unit> tower = board->buildTower("tower", static_cast<int>(i % 2) + 1, nullptr);
            tower->setPosition(spots[i]);
            board->addUnit(tower);
            keeper->made.push_back(tower);
        }
        int steps = 0;
        for (; steps < kMostSteps && !board->isFinished(); ++steps) {
            board->update(1.0f / 60);
            if (!host->icons.empty()) host->pressWaveIcons();
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(board->isFinished()) << "the level ends within " << kMostSteps << " steps";
        // What the ending leaves running plays out too.
        for (int i = 0; i < 60; ++i)
            board->update(1.0f / 60);
        return testsupport::boardStateHash(*board);
    }

    KeepingHost* keeper = nullptr;
};

TEST_F(LevelPlayThroughTest, OneSeedEndsInOneStateWithTheGridOrThePlainScan) {
    const std::uint64_t first = playToTheEnd(7, false);
    EXPECT_EQ(first, kSeed7State);
    const engine::FinishLevelParams result = board->getFinishParams();
    EXPECT_GT(result.gearEarned, 0) << "creeps were killed";
    EXPECT_LT(result.livesLeft, kLives) << "creeps got through";
    EXPECT_GT(result.livesLeft, 0) << "and the level was won";
    EXPECT_EQ(host->callsStartingWith("onStartWave").size(), 3u);
    EXPECT_EQ(playToTheEnd(7, false), first);
    EXPECT_EQ(playToTheEnd(7, true), first) << "the grid takes the targets the plain scan takes";
    EXPECT_NE(playToTheEnd(8, false), first) << "the lanes are drawn from the seed";
}

TEST_F(LevelPlayThroughTest, EveryUnitGoesWithTheBoard) {
    // Lost while towers and creeps still fight, holding each other.
    writeTheLevel(2);
    playToTheEnd(11, false);
    std::vector<IntrusivePtr<Unit>> made = std::move(keeper->made);
    ASSERT_EQ(board->getFinishParams().livesLeft, 0);
    EXPECT_FALSE(board->getRemovedUnits().empty());
    EXPECT_GT(board->getUnits().size(), 6u) << "creeps are still on the map";
    host.reset();
    board.reset();
    for (const IntrusivePtr<Unit>& unit : made)
        EXPECT_EQ(unit->getReferenceCount(), 1u) << unit->getName() << ": only this test holds it";
}

// A few hundred short levels, won and lost by turns, on one board: after
// each clear nothing of the level before is held, whether it was alive,
// dying, off the map or in the kill book.
TEST_F(LevelPlayThroughTest, ABoardClearedBetweenLevelsHoldsNoUnitOfTheLevelsBefore) {
    const auto shortLevel = [this](int lives) {
        const auto lane = [](int y) {
            return R"(<p x="0" y=")" + std::to_string(y) + R"("/><p x="240" y=")" + std::to_string(y) +
                   R"("/>)";
        };
        writeLevel(
            0, R"(<level><normal startscore="50" healths=")" + std::to_string(lives) +
                   R"("/><routes><route name="0"><main>)" + lane(300) + "</main><left>" + lane(290) +
                   "</left><right>" + lane(310) +
                   R"(</right></route></routes><waves defaultdelayonewave="1">)"
                   R"(<wave defaultname="creep" defaulthealthrate="1" defaultscore="3" defaultdelay="0.3" )"
                   R"(count="3"/></waves></level>)");
    };
    makeKeepingBoard();
    testing::internal::CaptureStdout();
    int won = 0, lost = 0, killed = 0;
    for (int level = 0; level < 300; ++level) {
        // Lost without a tower, won with one beside the road.
        const bool defended = level % 2 == 0;
        shortLevel(defended ? 20 : 1);
        board->clear();
        for (const IntrusivePtr<Unit>& unit : keeper->made)
            ASSERT_EQ(unit->getReferenceCount(), 1u) << "level " << level << ", " << unit->getName();
        keeper->made.clear();
        board->loadLevel(0, engine::GameBoard::kNormalMode);
        if (defended) {
            const IntrusivePtr<Unit> tower = board->buildTower("tower", 2, nullptr);
            tower->setPosition(Vec2(120, 325));
            board->addUnit(tower);
            keeper->made.push_back(tower);
        }
        for (int steps = 0; steps < 60 * 30 && !board->isFinished(); ++steps) {
            board->update(1.0f / 60);
            if (!host->icons.empty()) host->pressWaveIcons();
        }
        ASSERT_TRUE(board->isFinished()) << "level " << level;
        (board->getFinishParams().livesLeft > 0 ? won : lost) += 1;
        killed += static_cast<int>(board->getKills().size());
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
    EXPECT_GT(killed, 0) << "the kill book was filled on the way";
}

}  // namespace
