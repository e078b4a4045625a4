/*
 * Builds the padlock texts from the language table: the levels a tower still needs, the laboratory
 * level it waits for, or the excluded-tower text.
 */
#include "Classes/scenes/TowerLockReason.h"

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/support/UserData.h"
#include "qk/Common.h"
#include "qk/Language.h"

namespace engine {

std::string towerLockReason(const std::string& tower) {
    // Positive while the player has passed fewer levels than the tower needs; a minimum level of 5
    // with 3 passed gives 2.
    const int toWin = qkTowersInfo::shared()->minLevel(tower) - UserData::shared()->level_getPassed();
    if (toWin > 0) return Language::shared()->string("menu_lock_levels") + toStr(toWin);
    return laboratoryLockReason(1);
}

std::string laboratoryLockReason(int level) {
    return Language::shared()->string("menu_lock_laboratory") + toStr(level);
}

std::string excludedTowerReason() {
    return Language::shared()->string("menu_lock_excluded");
}

}  // namespace engine
