// Every level the game ships played on the battle model by a scripted player:
// in normal mode, with the towers the level allows (those the passed levels
// unlock) built on its slots as the gear comes in, the nearest to the roads
// first, and raised as far as the laboratory lets, each wave left to its full
// countdown, the level is won; in either mode, with no tower, it is lost.
// (How hard the hard mode is stays open.) The
// levels are the ones "ini/levels.xml" lists, so a new level joins the table
// by itself.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/BattleGeometry.h"
#include "Classes/support/GameEventCommands.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

std::string assetsDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(source ? source : ".") + "/assets";
}

// How many levels "ini/levels.xml" lists, read without the game's services.
int shippedLevels() {
    pugi::xml_document levels;
    if (!levels.load_file((assetsDir() + "/ini/levels.xml").c_str())) return 0;
    int count = 0;
    while (levels.document_element().child(("level_" + std::to_string(count + 1)).c_str()))
        ++count;
    return count;
}

struct LevelCase {
    int level = 0;  // the index loadLevel takes
    int mode = GameBoard::kNormalMode;
    bool defended = true;
};

std::vector<LevelCase> levelCases() {
    std::vector<LevelCase> cases;
    for (int level = 0; level < shippedLevels(); ++level)
        for (const int mode : {GameBoard::kNormalMode, GameBoard::kHardMode})
            for (const bool defended : {true, false})
                if (mode == GameBoard::kNormalMode || !defended) cases.push_back({level, mode, defended});
    return cases;
}

constexpr float kStep = 1.0f / 30;
// Ten minutes of play: far more than the longest level lasts.
constexpr int kMostSteps = 30 * 600;

class ShippedLevelsTest : public testing_gl::GLContextTest, public testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        setUpView(64, 64);
        FileUtilsLinux::setResourceRoot(assetsDir());
        AudioEngine::shared()->setFacade(&audio);
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"sound_dir", kSoundDir},
                                                              {"sound_ext", kSoundExt},
                                                              {"music_dir", kMusicDir},
                                                              {"music_ext", kMusicExt}})
            xmlLoader::set_macro(name, value);
        // The shipped creeps name the game's event commands, and the armoured
        // one's shield is on the aura sheet.
        bookGameEventCommands();
        ImageManager::shared()->loadAtlas("images/units/creeps.plist", "creeps");
        ImageManager::shared()->loadAtlas("images/effects/aura.plist", "aura");
        // The level scene loads a tower's sheet as it is first built.
        for (const char* tower : {"minigun", "cannon", "frost", "tesla"})
            ImageManager::shared()->loadAtlas(std::string("images/towers/") + tower + ".plist", tower);
        UserData::shared()->open(save / "save.xml");
    }

    void TearDown() override {
        for (const char* name : {"sound_dir", "sound_ext", "music_dir", "music_ext"})
            xmlLoader::erase_macro(name);
        AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance());
        ImageManager::shared()->unloadAllAtlases();
        GLContextTest::TearDown();
    }

    // The player of the level: every level before it passed, which unlocks
    // towers, and the gold of each spent in the laboratory, one level up on
    // every unlocked tower.
    static std::vector<std::string> unlockedTowers(int passed) {
        UserData& save = *UserData::shared();
        save.level_setPassed(passed);
        qkTowersInfo& towers = *qkTowersInfo::shared();
        towers.unlockByPassedLevels();
        std::vector<std::string> names, unlocked;
        towers.getTowerNames(names);
        for (const std::string& name : names)
            if (save.tower_upgradeLevel(name) >= 1) {
                save.tower_upgradeLevel(name, 1 + passed);
                unlocked.push_back(name);
            }
        return unlocked;
    }

    // The active slots, those that reach most of the roads first.
    static std::vector<TowerPlaseDef> slotsByReach(const std::vector<TowerPlaseDef>& places,
                                                   const GameBoard& board, float reach) {
        std::vector<std::pair<int, TowerPlaseDef>> ranked;
        for (const TowerPlaseDef& place : places) {
            if (!place.active) continue;
            int covered = 0;
            for (const TripleRoute& route : board.getRoutes())
                for (std::size_t i = 1; i < route.main.size(); ++i)
                    for (float along = 0; along < 1; along += 0.05f) {
                        const Vec2 point = route.main[i - 1] + (route.main[i] - route.main[i - 1]) * along;
                        covered += checkRadiusByEllipse(Vec2(place.x, place.y), point, reach);
                    }
            ranked.emplace_back(covered, place);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<TowerPlaseDef> slots;
        for (const auto& [covered, place] : ranked)
            slots.push_back(place);
        return slots;
    }

    // Builds on the next free slot while the gear covers the tower the slot
    // is meant for (the kinds take the slots in turn); with every slot
    // built, raises the lowest tower the laboratory and the gear allow.
    void spendTheGear(GameBoard& board, const std::vector<TowerPlaseDef>& slots,
                      const std::vector<std::string>& kinds) {
        ScoreCounter& counter = *ScoreCounter::shared();
        qkTowersInfo& towers = *qkTowersInfo::shared();
        while (built < slots.size()) {
            const std::string& kind = kinds[built % kinds.size()];
            const int price = static_cast<int>(towers.cost(kind, 1));
            if (counter.get(ScoreCounter::kGear) < price) return;
            counter.subtract(ScoreCounter::kGear, price, false);
            const IntrusivePtr<Unit> tower = board.buildTower(kind, 1, nullptr);
            tower->setPosition(Vec2(slots[built].x, slots[built].y));
            board.addUnit(tower);
            ++built;
        }
        IntrusivePtr<Unit> lowest;
        for (const IntrusivePtr<Unit>& unit : board.getUnits())
            if (unit->getUnitType() == static_cast<int>(UnitType::tower) &&
                unit->getUpgradeLevel() < UserData::shared()->tower_upgradeLevel(unit->getName()) &&
                unit->getUpgradeLevel() < unit->getMaxLevel() &&
                (!lowest || unit->getUpgradeLevel() < lowest->getUpgradeLevel()))
                lowest = unit;
        if (lowest && counter.get(ScoreCounter::kGear) >=
                          static_cast<int>(towers.cost(lowest->getName(), lowest->getUpgradeLevel() + 1)))
            board.upgradeTower(lowest);
    }

    testsupport::RecordingAudio audio;
    testsupport::TempDirectory save;
    std::size_t built = 0;
};

TEST_P(ShippedLevelsTest, WonWithTheAllowedTowersAndLostWithout) {
    const LevelCase c = GetParam();
    std::srand(1234);
    const std::vector<std::string> unlocked = unlockedTowers(c.level);
    ASSERT_FALSE(unlocked.empty());
    GameBoard board;
    board.clear();
    testsupport::RecordingLevelHost host(board);
    testing::internal::CaptureStdout();
    board.loadLevel(c.level, c.mode);

    std::vector<std::string> kinds;
    const std::vector<std::string> excluded = host.callsStartingWith("excludeTower ");
    for (const std::string& name : unlocked)
        if (std::find(excluded.begin(), excluded.end(), "excludeTower " + name) == excluded.end())
            kinds.push_back(name);
    ASSERT_FALSE(kinds.empty()) << "the mode leaves a tower to build";
    const std::vector<TowerPlaseDef> slots =
        slotsByReach(host.places, board, board.buildTower(kinds.front(), 1, nullptr)->getRadius());
    ASSERT_FALSE(slots.empty());

    const int lives = ScoreCounter::shared()->get(ScoreCounter::kLives);
    ASSERT_GT(lives, 0);
    float waited = 0.0f;
    int steps = 0;
    for (; steps < kMostSteps && !board.isFinished(); ++steps) {
        if (c.defended) spendTheGear(board, slots, kinds);
        board.update(kStep);
        // The wave starts when its countdown runs out, no call early.
        if (host.icons.empty()) {
            waited = 0.0f;
        } else if ((waited += kStep) >= host.icons.front().delay) {
            host.pressWaveIcons();
        }
    }
    const std::string log = testing::internal::GetCapturedStdout();
    for (const char* error :
         {"not created", "cannot create", "cannot find", "not found", "cannot parce", "not handled"})
        EXPECT_EQ(log.find(error), std::string::npos) << log;

    ASSERT_TRUE(board.isFinished()) << "the level ends within " << kMostSteps << " steps";
    const FinishLevelParams result = board.getFinishParams();
    std::ostringstream played;
    played << "built " << built << " of " << slots.size() << " slots; " << result.livesLeft << " of " << lives
           << " lives left, " << result.stars << " stars, after " << steps * kStep << " s";
    if (c.defended) {
        EXPECT_EQ(host.callsStartingWith("onStartWave").size(), WaveGenerator::shared()->getWavesCount())
            << "every wave came";
        EXPECT_GT(result.livesLeft, 0) << played.str();
        EXPECT_GE(result.stars, 1) << played.str();
    } else {
        EXPECT_EQ(result.livesLeft, 0) << played.str();
        EXPECT_EQ(result.stars, 0);
    }
    WaveGenerator::shared()->clear();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedLevelsTest, testing::ValuesIn(levelCases()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return "Level" + std::to_string(info.param.level + 1) +
                                    (info.param.mode == GameBoard::kHardMode ? "Hard" : "Normal") +
                                    (info.param.defended ? "Defended" : "Undefended");
                         });

}  // namespace
}  // namespace engine
