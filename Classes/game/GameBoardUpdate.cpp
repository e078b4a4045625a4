// The battle step and the end of the level. Each step ages the timed units,
// runs the waves, gives every unit its targets and its frame, books the dead
// and the revived, lets arriving creeps cost lives, and checks whether the
// map is clear and whether the level is over. The end rates the stars and
// writes the result, the hero's experience and the award to the save file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "qk/Common.h"
#include "qk/ParamCollection.h"

namespace engine {

namespace {

// The most experience the save file keeps for a hero.
constexpr float kMostExperience = 1e11f;

bool isCreep(const IntrusivePtr<Unit>& unit) {
    return unit->getUnitType() == static_cast<int>(UnitType::creep);
}

// Takes the unit out of the list; false when it was not there.
bool takeOut(std::vector<IntrusivePtr<Unit>>& units, const IntrusivePtr<Unit>& unit) {
    const auto it = std::find(units.begin(), units.end(), unit);
    if (it == units.end()) return false;
    units.erase(it);
    return true;
}

// Experience from data adds nothing when it is no positive number, and the
// sum stops at what the save file keeps: saved progress never goes down.
void addHeroExperience(const std::string& hero, float gained) {
    if (!(gained > 0.0f)) return;
    UserData* save = UserData::shared();
    save->hero_setEXP(hero, std::min(save->hero_getEXP(hero) + gained, kMostExperience));
}

}  // namespace

void GameBoard::update(float dt) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point mark;
    if (m_stepProfile) mark = Clock::now();
    const auto lap = [&](double StepProfile::*part) {
        if (!m_stepProfile) return;
        const Clock::time_point now = Clock::now();
        m_stepProfile->*part += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };

    updateSkills(dt);
    // Once the level has ended no wave goes on and nobody takes aim.
    if (!m_finished) WaveGenerator::shared()->update(dt);
    lap(&StepProfile::timedUnitsAndWaves);
    if (!m_finished) refreshTargetsForTowers();
    lap(&StepProfile::targets);

    // A frame may take units off the map; the snapshot holds them meanwhile.
    m_stepUnits.assign(m_units.begin(), m_units.end());
    m_stepUnits.insert(m_stepUnits.end(), m_dyingUnits.begin(), m_dyingUnits.end());
    for (const IntrusivePtr<Unit>& unit : m_stepUnits) {
        unit->update(dt);
        if (unit->getHealth() <= 0.0f && m_dyingUnits.count(unit) == 0) {
            m_killed.push_back(unit);
        } else if (unit->isMoveFinished() && isCreep(unit)) {
            m_arrived.push_back(unit);
        }
    }
    m_stepUnits.clear();
    lap(&StepProfile::unitUpdates);

    for (const IntrusivePtr<Unit>& unit : m_killed) {
        if (takeOut(m_units, unit)) killUnit(unit);
    }
    m_killed.clear();
    for (auto dying = m_dyingUnits.begin(); dying != m_dyingUnits.end();) {
        const IntrusivePtr<Unit> unit = *dying;
        if (!(unit->getHealth() > 0.0f)) {
            ++dying;
            continue;
        }
        dying = m_dyingUnits.erase(dying);
        m_units.push_back(unit);
        LevelHost::running().onUnitRevived(unit.ptr(), unit->getHealth());
    }
    lap(&StepProfile::kills);
    for (const IntrusivePtr<Unit>& unit : m_arrived) {
        if (takeOut(m_units, unit)) leaveBoard(unit);
    }
    m_arrived.clear();
    lap(&StepProfile::arrivals);

    checkWaveCleared();
    checkFinish();
    lap(&StepProfile::levelEnd);
    if (m_stepProfile) ++m_stepProfile->steps;
}

bool GameBoard::checkWaveCleared() {
    if (!m_waveFinished || std::any_of(m_units.begin(), m_units.end(), isCreep)) return false;
    LevelHost::running().revealWaveIcons();
    return true;
}

bool GameBoard::checkFinish() {
    if (ScoreCounter::shared()->get(ScoreCounter::kLives) > 0) {
        if (std::any_of(m_units.begin(), m_units.end(), isCreep)) return false;
        if (!m_allWavesFinished) return false;
    }
    finishGame();
    return true;
}

void GameBoard::finishGame() {
    if (m_finished) return;
    for (const IntrusivePtr<Unit>& unit : m_units)
        unit->push_event(MachineUnit::event_stop);
    if (m_hero) {
        creditKillExperience();
        addHeroExperience(m_hero->getName(),
                          HeroExp::shared()->getExpForGameLevel(static_cast<unsigned>(m_levelIndex)));
    }
    m_finished = true;

    const int lives = ScoreCounter::shared()->get(ScoreCounter::kLives);
    const bool won = lives >= 1;
    // A defeat earns no star, whatever the thresholds ask.
    const int stars = !won                  ? 0
                      : lives >= m_stars[2] ? 3
                      : lives >= m_stars[1] ? 2
                      : lives >= m_stars[0] ? 1
                                            : 0;
    m_finishParams.livesLeft = lives;
    m_finishParams.stars = stars;
    if (won) {
        UserData::shared()->level_setComplete(m_levelIndex);
        UserData::shared()->level_setScores(m_levelIndex, stars);
    } else {
        Achievements::shared()->process("level_failed", 1);
    }

    ParamCollection params;
    params["event"] = won ? "LevelComplete" : "LevelFailed";
    params["stars"] = toStr(stars);
    params["health"] = toStr(lives);
    params["gear"] = toStr(ScoreCounter::shared()->get(ScoreCounter::kGear));
    sendAnalytics(params);

    LevelHost::running().onFinishGame(m_finishParams);
    LevelParams::shared()->giveAward(m_levelIndex, stars);
    qkTowersInfo::shared()->unlockByPassedLevels();
    HeroExp::shared()->unlockByPassedLevels();
}

void GameBoard::creditKillExperience() {
    if (!m_hero) return;
    const auto kills = m_kills.find(m_hero);
    if (kills == m_kills.end()) return;
    float gained = 0.0f;
    for (const IntrusivePtr<Unit>& victim : kills->second) {
        const float exp = victim->getExp();
        if (std::isfinite(exp) && exp > 0.0f) gained += exp;
    }
    addHeroExperience(m_hero->getName(), gained);
}

}  // namespace engine
