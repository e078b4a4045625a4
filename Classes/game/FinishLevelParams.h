// The result of a level as the board books it while the level runs and hands
// it to the level scene when the level ends: gear earned by kills and spent
// on towers, lives at the start and at the end, and the stars.
#pragma once

namespace engine {

struct FinishLevelParams {
    int reserved = 0;
    int gearEarned = 0;
    // Towers and upgrades, less the refunds of towers sold.
    int gearSpent = 0;
    int livesLeft = 0;
    int livesAtStart = 0;
    int stars = 0;
};

}  // namespace engine
