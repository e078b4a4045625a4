// Why a padlock is there, as the player reads it in the tower menus' info
// panel or under a locked card in the laboratory: the levels still to win
// before a tower comes, the laboratory level a tower or its next level
// waits for, or a level that leaves the tower out.
#pragma once

#include <string>

namespace engine {

// A tower the laboratory has not unlocked: the levels still to win while
// the player has passed fewer than unlock it, else its first laboratory
// level.
std::string towerLockReason(const std::string& tower);
// The laboratory level that must come first.
std::string laboratoryLockReason(int level);
std::string excludedTowerReason();

}  // namespace engine
