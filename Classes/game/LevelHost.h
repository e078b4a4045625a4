// What the battle model asks of the level in play. The level scene is the
// host while a level runs; tests install a recording host. The owner sets the
// current host and clears it before it goes, so the model never reaches a
// level that is gone.
//
// Beyond the routes and the removal of the dead, the calls have empty
// defaults: a host that only runs units (a test of one unit) overrides what
// it watches, and the scene overrides them all.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "Classes/game/TripleRoute.h"
#include "Classes/game/UnitTypes.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class GameBoard;
class Node;
class TowerPlace;
struct FinishLevelParams;
class Unit;
struct TowerPlaseDef;
struct WaveInfo;

class LevelHost {
public:
    virtual ~LevelHost() = default;

    // The routes of the level, in ascending route index.
    virtual const std::vector<TripleRoute>& getRoutes() const = 0;
    // Takes a unit whose death has run its course off the map.
    virtual void removeUnit(Unit* unit) = 0;

    // The board of the level in play, which the host owns; null for a host
    // without one.
    virtual GameBoard* gameBoard() { return nullptr; }
    // The node that shows the whole level, which an air strike's landing
    // shakes; null for a host without one.
    virtual Node* levelView() { return nullptr; }

    // Level loading. `loadLevelView` builds the map view from the level
    // file's root element and ends by calling the board's `startGame`, which
    // calls the host's `startGame` in turn.
    virtual void loadLevelView(int /*levelIndex*/, const pugi::xml_node& /*root*/) {}
    virtual void startGame() {}
    // Locks the tower in the build menu.
    virtual void excludeTower(const std::string& /*tower*/) {}
    // Makes the build slot; a slot already standing at that point is not
    // made twice (empty then).
    virtual IntrusivePtr<TowerPlace> addTowerPlace(const TowerPlaseDef& place);
    // The map decorations of that name, in the order they were added.
    virtual std::vector<Node*> getDecorations(const std::string& /*name*/) { return {}; }

    // Units. `addObject` puts a node on the map with the local z-order
    // minus its y; a caller that wants its own z-order sets it again after.
    virtual void addObject(Node* /*node*/) {}
    virtual void onUnitCreated(Unit* /*unit*/) {}
    // The look of a shot that has hit: the shooter's "effect_on_shoot"
    // description, built on the map between shooter and target.
    virtual void createShootEffect(Unit* /*shooter*/, Unit* /*target*/, const std::string& /*description*/) {}

    // Towers and places. `removeObject` takes a node off the map.
    virtual void removeObject(Node* /*node*/) {}
    // The place the player chose to build on; null when none is chosen.
    virtual TowerPlace* getSelectedTowerPlace() { return nullptr; }
    // Takes the place off the map once a tower stands there, and ends the
    // choice of a place either way.
    virtual void removeTowerPlace(TowerPlace* /*place*/) {}
    // Gear just spent on a tower, an upgrade or a dug place, at that spot.
    virtual void onGearSpent(int /*amount*/, const Vec2& /*position*/) {}
    // Loads a resource list's sprite sheets now (a tower level's, the first
    // time it is built in a level); the level-loading scene keeps the lists.
    virtual void loadResources(const std::string& /*listName*/) {}

    // Deaths and the end of the level. A unit killed is told before its
    // death runs; a dying unit whose health is above 0 again is back with
    // that health. `revealWaveIcons` makes the waiting wave icons appear at
    // once. `onFinishGame` comes once per level, with the result the board
    // has recorded.
    virtual void onUnitKilled(Unit* /*unit*/) {}
    virtual void onUnitRevived(Unit* /*unit*/, float /*health*/) {}
    virtual void revealWaveIcons() {}
    virtual void onFinishGame(const FinishLevelParams& /*result*/) {}

    // Waves. The HUD shows the generator's wave number over its count.
    virtual void updateWaveCounter() {}
    // Once per route of the announced wave's layer.
    virtual void onWaveRoute(const std::vector<Vec2>& /*mainLane*/, UnitLayer /*layer*/) {}
    // An icon at a route's start that starts the announced wave when pressed
    // or when its countdown of `delay` seconds runs out (0: no countdown).
    virtual void createWaveIcon(const Vec2& /*routeStart*/, const WaveInfo& /*wave*/, UnitLayer /*layer*/,
                                float /*delay*/) {}
    virtual void onStartWave(const WaveInfo& /*wave*/) {}

    // The host of the level in play, null when none runs.
    static LevelHost* current();
    // The same where the caller cannot go on without one: stops the program
    // when none runs.
    static LevelHost& running();
    static void setCurrent(LevelHost* host);
};

}  // namespace engine
