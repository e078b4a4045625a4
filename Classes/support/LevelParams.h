// The economy of every level: gold for one, two or three stars, the stars a
// level is worth, its fuel cost in normal and hard mode, and the figures the
// front end shows before a level loads (starting gear, lives, waves, towers
// left out). It also grants the starting gold once per installation, charges
// fuel when a level starts and pays gold and stars when one is won; stars
// are paid once per level, gold on every win.
//
// Levels are indices from 0 ("level_1" of "ini/levels.xml" is 0). Modes are
// 1 (normal) and 2 (hard).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qk/Singlton.h"

namespace engine {

class LevelParams : public Singlton<LevelParams> {
public:
    struct Level {
        std::vector<int> stars;  // gold for a normal win with 1, 2, 3 stars
        int fuel = 1;
        int waves = 0;
        int healths = 0;
        int startscore = 0;
        std::string exclude;
        int hardStars = 0;  // stars a hard win is worth besides the normal 3
        int hardAward = 0;
        int hardFuel = 1;
        int hardWaves = 0;
        int hardHealths = 0;
        int hardStartscore = 0;
        std::string hardExclude;
    };

    static constexpr int kNormalMode = 1;
    static constexpr int kHardMode = 2;

    // Reads "ini/realgold.xml", "ini/levels.xml" and every level's map file,
    // then grants the starting gold if this installation never had it.
    void onCreate() override;

    // A level without an entry shows "Sorry, I have not award for level [N]"
    // (or "... fuel ...") and gives 0.
    int getMaxStars(int level, bool hard);
    // 0 below one star; more than 3 normal stars count as 3, logged.
    int getAward(int level, int stars, bool hard);
    int getFuel(int level, bool hard);
    // A level without an entry gives 0 or the empty text, logged.
    int getStartScore(int level, bool hard) const;
    int getWavesCount(int level, bool hard) const;
    int getHealths(int level, bool hard) const;
    std::string getExclude(int level, bool hard) const;

    // Charges the level's fuel for the mode in play.
    void spendFuel(int level);
    // Pays the gold of the result (0 stars: a lost level, nothing) and the
    // stars not paid for this level before, then checkpoints the save file.
    void giveAward(int level, int stars);

    // The mode of the level in play. The level scene sets it while a level
    // is in play and clears it when the level goes; empty, spendFuel and
    // giveAward log and do nothing.
    std::function<int()> gameModeOfLevelInPlay;

    const std::map<int, Level>& levels() const { return _levels; }
    int getDefaultGold() const { return _defaultGold; }

protected:
    LevelParams() = default;
    friend class Singlton<LevelParams>;

private:
    const Level* find(int level) const;
    // The level or, for an unknown one, the message box and null.
    const Level* findOrSay(int level, const char* what);
    bool hardInPlay(const char* caller, bool& hard) const;
    void payStars(int level, int stars, bool hard);
    void loadLevelFile(int level, Level& out) const;

    std::map<int, Level> _levels;
    int _defaultGold = 0;
};

}  // namespace engine
