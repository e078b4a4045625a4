#include "Classes/game/LevelHost.h"

namespace engine {

namespace {
LevelHost* g_current = nullptr;
}

LevelHost* LevelHost::current() {
    return g_current;
}

void LevelHost::setCurrent(LevelHost* host) {
    g_current = host;
}

}  // namespace engine
