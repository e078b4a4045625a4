// The board's side of the waves: announcing and starting them, and the
// creeps they send onto the routes.
#include <cstdlib>
#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/game/unit/UnitInfo.h"
#include "Classes/game/unit/UnitWithFadeEffects.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/DataFault.h"

namespace engine {

namespace {

constexpr char kWaveStartSound[] = "##sound_wavestart##";

// Whether some creep of the wave walks the route at `index`: it names the
// route and its kind lives on the route's layer.
bool waveUsesRoute(const WaveInfo& wave, unsigned index, UnitLayer layer) {
    for (std::size_t i = 0; i < wave.creeps.size(); ++i) {
        if (wave.routeIndexes[i] == index && qkUnitInfo::shared()->info(wave.creeps[i]).layer == layer)
            return true;
    }
    return false;
}

}  // namespace

void GameBoard::onWaveAnnounced(const WaveInfo& wave, float countdown) {
    LevelHost& host = LevelHost::running();
    for (const TripleRoute& route : m_routes) {
        if (route.type == wave.type) host.onWaveRoute(route.main, route.type);
    }
    int icons = 0;
    for (unsigned index = 0; index < m_routes.size(); ++index) {
        const TripleRoute& route = m_routes[index];
        if (!waveUsesRoute(wave, index, route.type)) continue;
        if (route.main.empty()) {
            log("wave [%d]: route %u has an empty main lane; no wave icon there", wave.index, index);
            continue;
        }
        host.createWaveIcon(route.main.front(), wave, route.type, countdown);
        ++icons;
    }
    // Nothing could ever start a wave without an icon: it goes at once.
    if (icons == 0) {
        log("wave [%d] has no wave icon; it starts without waiting", wave.index);
        return;
    }
    WaveGenerator::shared()->pause();
}

void GameBoard::onWaveStarted(const WaveInfo& wave) {
    m_waveStarted = true;
    LevelHost& host = LevelHost::running();
    host.updateWaveCounter();
    host.onStartWave(wave);
    AudioEngine::shared()->playEffect(kWaveStartSound);
    ParamCollection params;
    params["event"] = "WaveStart";
    params["waveindex"] = toStr(WaveGenerator::shared()->getWaveNumber());
    sendAnalytics(params);
}

IntrusivePtr<Unit> GameBoard::buildCreep(const std::string& name, const std::string& askedBy) {
    // The loader would make a blank creep of a missing file, one that stands
    // still at its route's start and keeps the level from ever ending.
    const std::string path = "ini/units/" + name + ".xml";
    DATA_ASSERT(FileUtils::getInstance()->isFileExist(path),
                "no creep file " + path + (askedBy.empty() ? "" : " for " + askedBy));
    IntrusivePtr<Unit> creep = UnitWithFadeEffects::create("ini/units", name + ".xml");
    ENGINE_ASSERT(creep);
    creep->setName(name);
    return creep;
}

IntrusivePtr<Unit> GameBoard::createCreepOnRoute(const std::string& name, RouteSubType lane,
                                                 unsigned routeIndex) {
    const std::string wave = toStr(WaveGenerator::shared()->getWaveNumber());
    IntrusivePtr<Unit> creep =
        buildCreep(name, dataPlace(std::string(kMapFilePrefix) + toStr(m_levelIndex) + ".xml",
                                   "/level/waves/wave (wave " + wave + ")", "name", "\"" + name + "\""));
    creep->getMover().setRoute(getRandomRoute(creep->getUnitLayer(), routeIndex, lane));
    creep->push_event(MachineUnit::event_move);
    addCreep(creep);
    return creep;
}

std::vector<Vec2> GameBoard::getRandomRoute(UnitLayer layer, unsigned routeIndex, RouteSubType lane) const {
    std::vector<const TripleRoute*> routes;
    if (routeIndex < m_routes.size() && m_routes[routeIndex].type == layer) {
        routes.push_back(&m_routes[routeIndex]);
    } else {
        for (const TripleRoute& route : m_routes) {
            if (route.type == layer) routes.push_back(&route);
        }
    }
    const auto levelFile = [this] { return std::string(kMapFilePrefix) + toStr(m_levelIndex) + ".xml"; };
    DATA_ASSERT(!routes.empty(),
                dataPlace(levelFile(), "/routes", "type",
                          "none of the creep's layer (route index " + std::to_string(routeIndex) + ")"));
    const TripleRoute& route = *routes[routeIndex % routes.size()];
    if (lane == RouteSubType::random) lane = static_cast<RouteSubType>(std::rand() % 3);
    const std::vector<Vec2>* points = nullptr;
    switch (lane) {
        case RouteSubType::main:
            points = &route.main;
            break;
        case RouteSubType::left:
            points = &route.left;
            break;
        case RouteSubType::right:
            points = &route.right;
            break;
        default:
            ENGINE_ASSERT_MSG(false, "a lane is main, left, right or random");
    }
    // A creep on an empty lane would stand still where it was made for ever,
    // and the level would never end: it takes the main lane instead.
    if (points->empty()) {
        logOnce("route %u has no lane %d; its creeps take the main lane", routeIndex, static_cast<int>(lane));
        points = &route.main;
    }
    DATA_ASSERT(!points->empty(), dataPlace(levelFile(), "/routes/route/main", "p",
                                            "none (route index " + std::to_string(routeIndex) + ")"));
    return *points;
}

}  // namespace engine
