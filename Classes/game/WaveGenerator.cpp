// Waves from the level file and their course over time.
#include "Classes/game/WaveGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/Truncate.h"
#include "engine/base/Log.h"
#include "qk/DataFault.h"

namespace engine {

namespace {

// Awards are kept unsigned but handed to the creep as its int cost: through
// int, a value comes back as the file gave it.
unsigned wholeScore(float value) {
    return static_cast<unsigned>(truncateToInt(value));
}

// Route indices name routes from 0; a negative one is a slip in the data.
unsigned routeIndex(int value, int wave) {
    if (value >= 0) return static_cast<unsigned>(value);
    log("wave [%d]: route index %d is below 0; read as 0", wave, value);
    return 0;
}

// A count wave's creeps are all made of its defaults, so a default that is
// missing (read as 0) or not a number would make every one of them wrong.
bool usable(float value) {
    return value != 0 && std::isfinite(value);
}

// Far beyond a wave anyone can play; a typo in a count must not hold every
// creep of it in memory before the level even starts.
constexpr int kMaxCount = 10000;

}  // namespace

WaveGenerator::WaveGenerator() : m_currentWave(m_waves.end()) {}

GameBoard& WaveGenerator::board() {
    GameBoard* board = LevelHost::running().gameBoard();
    ENGINE_ASSERT_MSG(board, "the level host has no board");
    return *board;
}

void WaveGenerator::load(const pugi::xml_node& waves) {
    m_defaultWaveDelay = waves.attribute("defaultdelayonewave").as_float(0.0f);
    m_waveDelay = m_defaultWaveDelay;
    int index = 0;
    for (const pugi::xml_node& element : waves.children("wave")) {
        WaveInfo wave = loadWave(element, index++);
        // Started, it would have no first creep to wait for; announced, it
        // would show the player a wave that never comes.
        if (!wave.valid()) {
            log("%s: wave [%d] has no creeps; skipped", currentDataFile().c_str(), wave.index);
            continue;
        }
        m_waves.push_back(std::move(wave));
    }
    m_currentWave = m_waves.end();
}

WaveInfo WaveGenerator::loadWave(const pugi::xml_node& element, int index) {
    WaveInfo wave;
    wave.index = index;
    wave.type = strToUnitLayer(element.attribute("routetype").as_string());
    const std::string dname = element.attribute("defaultname").as_string();
    const float dhealthRate = element.attribute("defaulthealthrate").as_float(0.0f);
    const float dscore = element.attribute("defaultscore").as_float(0.0f);
    const float ddelay = element.attribute("defaultdelay").as_float(0.0f);
    const RouteSubType dlane = strToRouteSubType(element.attribute("defaultroutesubtype").as_string());
    const unsigned dindex = routeIndex(element.attribute("defaultrouteindex").as_int(0), index);

    int count = element.attribute("count").as_int(0);
    if (count > kMaxCount) {
        log("%s: wave [%d] sends %d creeps; only the first %d are sent", currentDataFile().c_str(), index,
            count, kMaxCount);
        count = kMaxCount;
    }
    if (count != 0) {
        const std::string file = currentDataFile();
        DATA_ASSERT(dname.empty() == false, dataPlace(file, element, "defaultname"));
        DATA_ASSERT(usable(dhealthRate), dataPlace(file, element, "defaulthealthrate"));
        DATA_ASSERT(usable(dscore), dataPlace(file, element, "defaultscore"));
        DATA_ASSERT(usable(ddelay), dataPlace(file, element, "defaultdelay"));
        for (int i = 0; i < count; ++i)
            wave.push(dname, ddelay, wholeScore(dscore), dlane, dindex, dhealthRate);
        return wave;
    }

    // Each creep names only what differs from the wave's defaults: an empty
    // or zero value, or a random lane, takes the default.
    for (const pugi::xml_node& creep : element.children()) {
        if (creep.type() != pugi::node_element) continue;
        std::string name = creep.attribute("name").as_string();
        if (name.empty()) name = dname;
        DATA_ASSERT(name.empty() == false, dataPlace(currentDataFile(), creep, "name"));
        float healthRate = creep.attribute("healthrate").as_float(0.0f);
        if (healthRate == 0) healthRate = dhealthRate;
        unsigned score = static_cast<unsigned>(creep.attribute("score").as_int(0));
        if (score == 0) score = wholeScore(dscore);
        float delay = creep.attribute("delay").as_float(0.0f);
        if (delay == 0) delay = ddelay;
        RouteSubType lane = strToRouteSubType(creep.attribute("routesubtype").as_string());
        if (lane == RouteSubType::random) lane = dlane;
        unsigned route = routeIndex(creep.attribute("routeindex").as_int(0), index);
        if (route == 0) route = dindex;
        wave.push(name, delay, score, lane, route, healthRate);
    }
    return wave;
}

void WaveGenerator::clear() {
    m_waveNumber = 0;
    m_wavesCount = 0;
    m_waves.clear();
    m_currentWave = m_waves.end();
    m_betweenWaves = false;
    m_creepDelay = 0.0f;
    m_waveDelay = 0.0f;
}

void WaveGenerator::start() {
    m_currentWave = m_waves.end();
    m_lastCreepDelay = 0.0f;
    m_creepDelay = 0.0f;
    m_waveDelay = m_defaultWaveDelay;
    m_waveNumber = 0;
    m_wavesCount = static_cast<unsigned>(m_waves.size());
    m_betweenWaves = false;
    LevelHost::running().updateWaveCounter();
    m_running = true;
    // Without waves no step would ever finish the last one, and the level
    // would never end.
    if (m_waves.empty()) board().setAllWavesFinished();
}

void WaveGenerator::update(float dt) {
    if (!m_running) return;
    if (hasCurrentWave()) {
        spawn(dt);
    } else if (m_betweenWaves) {
        startWave();
    } else {
        announce();
    }
}

void WaveGenerator::spawn(float dt) {
    if (!m_currentWave->valid()) {
        m_waves.erase(m_currentWave);
        m_currentWave = m_waves.end();
        board().setWaveFinished();
        if (m_waves.empty()) board().setAllWavesFinished();
        return;
    }
    m_creepDelay -= dt;
    if (m_creepDelay > 0) return;
    generateCreep();
    // Time left over below 0 is dropped: one creep per step at most.
    if (m_currentWave->valid()) m_lastCreepDelay = m_currentWave->delays.front();
    m_creepDelay = m_lastCreepDelay;
}

void WaveGenerator::startWave() {
    m_waveDelay = m_defaultWaveDelay;
    m_betweenWaves = false;
    if (m_waves.empty()) return;
    m_currentWave = m_waves.begin();
    ENGINE_ASSERT(m_currentWave->valid());
    m_waveNumber = std::min(m_waveNumber + 1, static_cast<int>(m_wavesCount));
    board().onWaveStarted(*m_currentWave);
    m_creepDelay = m_currentWave->delays.front();
    m_lastCreepDelay = m_creepDelay;
}

void WaveGenerator::announce() {
    m_betweenWaves = true;
    if (m_waves.empty()) return;
    LevelHost::running().updateWaveCounter();
    // The first wave waits for the player alone; later ones also start when
    // their countdown runs out.
    board().onWaveAnnounced(m_waves.front(), m_waveNumber == 0 ? 0.0f : m_defaultWaveDelay);
}

void WaveGenerator::generateCreep() {
    ENGINE_ASSERT(m_currentWave != m_waves.end());
    ENGINE_ASSERT(m_currentWave->creeps.empty() == false);
    WaveInfo& wave = *m_currentWave;
    const IntrusivePtr<Unit> creep = board().createCreepOnRoute(
        wave.creeps.front(), wave.routeSubTypes.front(), wave.routeIndexes.front());
    if (creep) {
        creep->setCost(static_cast<int>(wave.scores.front()));
        creep->setHealthRate(wave.healthRates.front());
    }
    wave.pop();
}

}  // namespace engine
