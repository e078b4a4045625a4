// The tower catalogue of "ini/towers.xml": every tower's gear price per level,
// laboratory price, sell rate, the passed levels that unlock it and its
// description, with damage, range and speed rated 1 to 10 from the towers'
// unit files (the best tower of the catalogue rates 10 in each), and the gear
// price of digging a new tower place.
//
// Tower levels are 1-based: level 0 and levels past a tower's list answer
// as "beyond the list" (999 for prices, 0 for the rest). A name that is no
// tower gives 0 or the empty text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qk/Singlton.h"

namespace pugi {
class xml_node;
}

namespace engine {

class qkTowersInfo : public Singlton<qkTowersInfo> {
public:
    struct towerInfo {
        float sellRate = 0.0f;
        int minLevel = 0;
        std::vector<unsigned> cost;
        std::vector<unsigned> costLab;
        std::vector<float> dmg;
        std::vector<float> rng;
        std::vector<float> spd;
        std::string desc;
        int order = 0;
    };

    void onCreate() override {}

    unsigned cost(const std::string& tower, unsigned level) const;
    unsigned costLab(const std::string& tower, unsigned level) const;
    // The level's price times the sell rate, truncated.
    unsigned sellCost(const std::string& tower, unsigned level) const;
    int dmg(const std::string& tower, unsigned level) const;
    int rng(const std::string& tower, unsigned level) const;
    int spd(const std::string& tower, unsigned level) const;
    enum class Rating { Damage, Range, Speed };
    // A rating with its fraction, which tells neighbouring levels apart
    // where the whole ratings are equal; 0 beyond the list.
    float exactRating(const std::string& tower, unsigned level, Rating which) const;
    // The level's firing radius, from its range rating.
    float radius(const std::string& tower, unsigned level) const;
    std::string desc(const std::string& tower) const;
    // The passed levels that unlock the tower.
    int minLevel(const std::string& tower) const;
    // Appends the names in the catalogue file's order.
    void getTowerNames(std::vector<std::string>& out) const;
    int getDigCost() const { return _digCost; }

    // Makes every tower whose "minlevel" the player has passed available
    // (saved laboratory level at least 1); called at load and after levels.
    void unlockByPassedLevels();

protected:
    // Builds the whole catalogue; a tower level whose unit file lacks a
    // positive damage, radius or speed, or is not named after its tower,
    // stops the program.
    qkTowersInfo();
    friend class Singlton<qkTowersInfo>;

private:
    const towerInfo* find(const std::string& tower) const;
    // The ratings of each level of the catalogue's `entry`.
    void loadLevels(const pugi::xml_node& entry, towerInfo& info);

    int _digCost = 0;
    std::map<std::string, towerInfo> _towers;
    float _maxDmg = 0.0f;
    float _maxRadius = 0.0f;
    float _maxSpeed = 0.0f;
};

}  // namespace engine
