// One number for the state of a level in play, for tests that run a level
// twice from one seed and expect the same: the units in the board's order
// (name, position, health, state), the gear and lives counters, where the
// wave generator stands, and the level's result record.
#pragma once

#include <cstdint>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/StateHash.h"

namespace testsupport {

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
    const engine::FinishLevelParams& result = board.getFinishParams();
    for (const int field : {result.reserved, result.gearEarned, result.gearSpent, result.livesLeft,
                            result.livesAtStart, result.stars})
        hash.add(field);
    hash.add(board.isFinished());
    return hash.value();
}

}  // namespace testsupport
