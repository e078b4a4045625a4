// The figures of the bonus strikes (paratroopers, air strike, land mines and
// the hero's squads): cooldowns and lifetimes in seconds, counts, and the
// rates each of the four hero-skill levels applies to them, read from
// "ini/skills.xml" with the player's saved upgrades laid over the file.
#pragma once

#include <vector>

namespace engine {

struct SkillParams {
    struct Swat {
        float cooldownRate = 1.0f;
        float lifetimeRate = 1.0f;
    };
    struct Hero3Bot {
        float cooldownRate = 1.0f;
        float lifetimeRate = 1.0f;
    };
    struct Landmine {
        float cooldownRate = 1.0f;
        unsigned count = 1;
    };

    // The hero-skill levels the per-level records cover.
    static constexpr int kLevels = 4;

    // Reads the file and the saved overrides. A missing file gives 0 for
    // every figure and the per-level defaults; one that does not parse gives
    // the same but 30 s for the paratroopers' cooldown and lifetime and the
    // air strike's cooldown, so a damaged install does not hand out free
    // strikes. The saved overrides apply in both cases.
    void load(const char* path);

    float desantCooldown = 0.0f;
    float airplaneCooldown = 0.0f;
    float landmineCooldown = 0.0f;
    float swatCooldown = 0.0f;
    float hero3botCooldown = 0.0f;
    float desantLifetime = 0.0f;
    // The farthest a strike or a placed unit may land from a route's main
    // lane, in points.
    float distanceToRoad = 0.0f;
    // Counts and squad lifetimes are whole numbers once the overrides are read.
    float swatCount = 0.0f;
    float swatLifetime = 0.0f;
    float hero3botCount = 0.0f;
    float hero3botLifetime = 0.0f;
    std::vector<Swat> swat;
    std::vector<Hero3Bot> hero3bot;
    std::vector<Landmine> landmine;
};

}  // namespace engine
