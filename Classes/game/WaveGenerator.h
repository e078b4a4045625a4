// Turns a level's wave list into creeps over time. Each wave is announced to
// the board (which shows its icons and pauses the generator), resumed by the
// level scene when the player or the icon's countdown starts it, started on
// the next step, and then spawns one creep whenever that creep's delay has
// run out, at most one per step; the step after its last creep finishes it,
// and the step after that announces the next one.
//
// One generator serves the level in play, which it reaches through the
// current level host's board: the board loads, starts, clears and steps it.
#pragma once

#include <pugixml.hpp>

#include <list>

#include "Classes/game/WaveInfo.h"
#include "qk/Singlton.h"

namespace engine {

class GameBoard;

class WaveGenerator : public Singlton<WaveGenerator> {
public:
    void onCreate() override {}
    // Waves started so far, never above the count.
    virtual int getWaveNumber() const { return m_waveNumber; }
    // Waves of the level as it started.
    virtual unsigned getWavesCount() const { return m_wavesCount; }

    // Appends the "wave" elements of the list (call `clear` first) and takes
    // its "defaultdelayonewave". A wave with "count" needs every default it
    // spawns from, each a number other than 0 (stops the program, naming the
    // level file, the wave and the value, otherwise) and sends at most 10,000
    // creeps; a wave without creeps is logged and skipped; a route index
    // below 0 is logged and read as 0. Messages name the innermost data file
    // being read.
    void load(const pugi::xml_node& waves);
    // Forgets the waves; whether the generator runs is kept.
    void clear();
    // Sets up the first announcement. A level without waves has finished
    // them all at once.
    void start();
    void update(float dt);
    void pause() { m_running = false; }
    void resume() { m_running = true; }
    // Asks the board for the running wave's next creep.
    void generateCreep();

    // What the battle state hashes and the HUD show.
    const std::list<WaveInfo>& getWaves() const { return m_waves; }
    bool isRunning() const { return m_running; }
    bool isBetweenWaves() const { return m_betweenWaves; }
    bool hasCurrentWave() const { return m_currentWave != m_waves.end(); }
    float getCreepDelay() const { return m_creepDelay; }

protected:
    WaveGenerator();
    friend class Singlton<WaveGenerator>;

private:
    static WaveInfo loadWave(const pugi::xml_node& element, int index);
    static GameBoard& board();
    void announce();
    void startWave();
    void spawn(float dt);

    int m_waveNumber = 0;
    unsigned m_wavesCount = 0;
    std::list<WaveInfo> m_waves;
    std::list<WaveInfo>::iterator m_currentWave;
    float m_creepDelay = 0.0f;
    float m_lastCreepDelay = 0.0f;
    // Reset between waves; the countdown of an announced wave is its icon's.
    float m_waveDelay = 0.0f;
    float m_defaultWaveDelay = 0.0f;
    bool m_betweenWaves = true;
    bool m_running = true;
};

}  // namespace engine
