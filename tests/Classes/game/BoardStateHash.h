// One number for the state of a level in play, for tests that run a level
// twice from one seed and expect the same: the units in the board's order
// (name, position, health, state), the gear and lives counters, and where the
// wave generator stands.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/ScoreCounter.h"

namespace testsupport {

// FNV-1a over the bytes of each value.
class StateHash {
public:
    template <class T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes)
            _hash = (_hash ^ byte) * 1099511628211ull;
    }
    void add(const std::string& text) {
        for (const char c : text)
            add(c);
        add('\0');
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

inline std::uint64_t boardStateHash(const engine::GameBoard& board) {
    StateHash hash;
    for (const IntrusivePtr<engine::Unit>& unit : board.getUnits()) {
        hash.add(unit->getName());
        hash.add(unit->getPosition().x);
        hash.add(unit->getPosition().y);
        hash.add(unit->getHealth());
        hash.add(unit->current_state()->get_string_name());
    }
    hash.add(engine::ScoreCounter::shared()->get(engine::ScoreCounter::kGear));
    hash.add(engine::ScoreCounter::shared()->get(engine::ScoreCounter::kLives));
    const engine::WaveGenerator& waves = *engine::WaveGenerator::shared();
    hash.add(waves.getWaveNumber());
    hash.add(waves.getWaves().size());
    hash.add(waves.getWaves().empty() ? std::size_t{0} : waves.getWaves().front().creeps.size());
    hash.add(waves.getCreepDelay());
    hash.add(waves.isBetweenWaves());
    hash.add(waves.isRunning());
    return hash.value();
}

}  // namespace testsupport
