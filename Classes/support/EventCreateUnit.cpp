// Units made around the holder of an event list, and sent back along a route.
#include "Classes/support/EventCreateUnit.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/TripleRoute.h"
#include "Classes/game/UnitTypes.h"
#include "Classes/game/unit/Unit.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/Common.h"
#include "qk/DataFault.h"

namespace engine {

namespace {

// How far a unit sent back may stand from the route it takes.
constexpr float kReverseRouteReach = 100.0f;

// `createUnits` and the reverse-route command both reach the running level's board through here; a
// level with no board fails the assertion.
GameBoard& boardInPlay() {
    GameBoard* board = LevelHost::running().gameBoard();
    ENGINE_ASSERT(board);
    return *board;
}

}  // namespace

// Repeated "units" attributes append rather than replace: "a,b" followed by "c" gives three names.
void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        std::vector<std::string> names;
        split(names, value, ',');
        _units.insert(_units.end(), names.begin(), names.end());
    } else if (name == "radius") {
        _radius = strToFloat(value);
    } else if (name == "lifetime") {
        _lifetime = strToFloat(value);
    } else if (name == "unittype") {
        _unittype = static_cast<int>(strToUnitType(value));
    } else {
        EventBase::setParam(name, value);
    }
}

// `createUnits` asserts this returns null. Writing `!(_radius > 0)` also rejects a NaN radius,
// while a single unit may keep radius 0.
const char* EventCreateUnit::unsoundParam() const {
    const bool unnamed = std::find(_units.begin(), _units.end(), std::string()) != _units.end();
    if (_units.empty() || unnamed) return "units";
    if (_units.size() > 1 && !(_radius > 0)) return "radius";
    return nullptr;
}

std::vector<IntrusivePtr<Unit>> EventCreateUnit::createUnits(NodeExt* context) {
    ENGINE_ASSERT(context);
    ENGINE_ASSERT(unsoundParam() == nullptr);
    Unit* holder = dynamic_cast<Unit*>(context);
    ENGINE_ASSERT(holder);
    // The event list may end the holder's last other hold on it.
    const IntrusivePtr<Unit> keep(holder);

    // `unsoundParam` guarantees at least one name, so `360 / count` never divides by zero.
    const unsigned count = static_cast<unsigned>(_units.size());
    // With `rand` below 2^31, `turn` lies in [0, 1) and `startAngle` is the whole step `360 /
    // count` scaled into [-step, step). Two units give a step of 180 and a start between -180 and
    // 180; three units give 120.
    const double turn = std::rand() * (1.0 / 2147483648.0);
    const float startAngle = static_cast<float>(static_cast<int>(360 / count) * (2 * turn - 1));
    std::vector<Vec2> offsets;
    // One offset per name, on the circle of `_radius` round the holder, turned by `startAngle`.
    getPointsOnCircle(offsets, count, _radius, startAngle);

    GameBoard& board = boardInPlay();
    std::vector<IntrusivePtr<Unit>> made;
    for (unsigned i = 0; i < count; ++i) {
        const Vec2 point = holder->getPosition() + offsets[i];
        // A `unittype` that is neither desant nor creep makes nothing for that name.
        if (_unittype == static_cast<int>(UnitType::desant)) {
            // `createDesant` can give null, for a paratrooper that could not land; that unit is
            // left out of the result.
            if (IntrusivePtr<Unit> desant = board.createDesant(_units[i], point, _lifetime))
                made.push_back(desant);
        } else if (_unittype == static_cast<int>(UnitType::creep)) {
            // A copy: the holder's mover may walk on while the creep is made.
            const std::vector<Vec2> rest = holder->getMover().getRoute();
            IntrusivePtr<Unit> creep =
                board.createCreep(_units[i], rest, point,
                                  dataPlace(getSourceFile(), "createunit", "units", "\"" + _units[i] + "\""));
            // The new creep takes over the holder's cost and health rate, so killing it pays like
            // the holder.
            creep->setCost(holder->getCost());
            creep->setHealthRate(holder->getHealthRate());
            made.push_back(creep);
        }
    }
    return made;
}

void EventCreateUnit::execute(NodeExt* context) {
    createUnits(context);
}

// Each unit made is sent along the reversed main lane of the nearest route, of any layer, within
// `kReverseRouteReach`.
void EventCreateUnitReverseRoute::execute(NodeExt* context) {
    for (const IntrusivePtr<Unit>& unit : createUnits(context)) {
        TripleRoute route = boardInPlay().findNearestRoute(unit->getPosition(), kReverseRouteReach);
        // `findNearestRoute` gives a route with empty lanes when no route is near enough; such a
        // unit is logged and keeps its path.
        if (route.main.empty()) {
            log("createunit_reverseroute [%s]: no route within %.0f points of [%s]; it keeps its path",
                getSourceFile().c_str(), kReverseRouteReach, unit->getName().c_str());
            continue;
        }
        // Reversed, the lane runs from its last point back toward its first.
        std::reverse(route.main.begin(), route.main.end());
        unit->moveByRoute(route.main);
    }
}

}  // namespace engine
