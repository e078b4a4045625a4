// Hero progression: the rules of "ini/herolevels.xml" (experience thresholds
// of the hero levels, experience for each game level won, the gold price of
// each hero level, the passed levels after which each hero becomes
// available) and the player's hero state in the save file (experience,
// bought heroes, skill levels). The heroes are "hero1", "hero2" and "hero3",
// with 5 skills each.
//
// Lists are indexed from 0; an index past a list's end gives 0.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qk/Singlton.h"

namespace engine {

class HeroExp : public Singlton<HeroExp> {
public:
    struct Level {
        float value = 0.0f;  // level + fraction, what the hero room shows
        float level = 0.0f;
        float fraction = 0.0f;  // progress towards the next level
    };

    // Reads the rules, raises each hero's saved experience to its starting
    // value, reads the saved skills and unlocks heroes by passed levels.
    void onCreate() override;

    // Reaching a threshold exactly reaches its level; past the last one the
    // fraction is 0.
    Level getLevel(float exp) const;
    float getExpThreshold(unsigned heroLevel) const;
    float getExpForGameLevel(unsigned levelIndex) const;
    float getUpgradeCost(unsigned heroLevel) const;
    unsigned getLevelsCount() const { return static_cast<unsigned>(_expThresholds.size()); }

    // An unknown hero gets an empty list.
    void getSkills(const std::string& hero, std::vector<unsigned>& out);
    // Stores and saves them ("hero_points" + hero + index).
    void setSkills(const std::string& hero, const std::vector<unsigned>& skills);
    // The hero's level less the skill levels given out; saved skills above
    // the level give 0, logged.
    unsigned skillPoints(const std::string& hero);

    bool isHeroAvailable(const std::string& hero);
    void setHeroAvailable(const std::string& hero);
    // 0 for a hero not listed.
    int getAvailableAfterLevel(const std::string& hero) const;
    // Makes available every listed hero whose threshold the player passed.
    void unlockByPassedLevels();

protected:
    HeroExp() = default;
    friend class Singlton<HeroExp>;

private:
    std::vector<float> _expThresholds;
    std::vector<float> _levelExp;
    std::vector<unsigned> _upgradeCosts;
    std::map<std::string, int> _availableAfter;
    std::map<std::string, std::vector<unsigned>> _skills;
};

}  // namespace engine
