/*
 * Keeps the host of the level in play in one file-scope pointer that setCurrent replaces; the base
 * addTowerPlace makes no slot and returns an empty pointer.
 */
#include "Classes/game/LevelHost.h"

#include "Classes/scenes/gamegs/TowerPlace.h"
#include "engine/base/Assert.h"

namespace engine {

namespace {
LevelHost* g_current = nullptr;
}

IntrusivePtr<TowerPlace> LevelHost::addTowerPlace(const TowerPlaseDef& /*place*/) {
    return {};
}

LevelHost* LevelHost::current() {
    return g_current;
}

LevelHost& LevelHost::running() {
    ENGINE_ASSERT_MSG(g_current, "no level is in play");
    return *g_current;
}

void LevelHost::setCurrent(LevelHost* host) {
    g_current = host;
}

}  // namespace engine
