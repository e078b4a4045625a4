// The model of the level in play: the routes the enemies walk, the units on
// the map, the level's counters and result, the strike figures, and the
// board's side of the waves. The level scene owns one board (tests own their
// own) and is its host (LevelHost): the board reaches the screen only
// through the host, and the wave generator reaches the board the same way.
//
// A board is cleared once, right after it is made, then loads one level:
//
//   GameBoard board;            // strike figures, bonus-item defaults
//   board.clear();
//   board.loadLevel(0, 1);      // level index 0, normal mode
//
// Loading hands the level file to the host's `loadLevelView`, which ends by
// calling `startGame`: the waves start and the level's fuel is spent there.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/FinishLevelParams.h"
#include "Classes/game/SkillParams.h"
#include "Classes/game/TargetGrid.h"
#include "Classes/game/TowerPlaseDef.h"
#include "Classes/game/TripleRoute.h"
#include "Classes/game/UnitTypes.h"
#include "Classes/game/WaveInfo.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/ParamCollection.h"

namespace engine {

class Node;
class TowerPlace;
class Hero;
class Unit;

class GameBoard {
public:
    static constexpr int kNormalMode = 1;
    static constexpr int kHardMode = 2;

    // Orders units by creation, so what runs over the set runs the same way
    // in every run of a level.
    struct ByCreation {
        bool operator()(const IntrusivePtr<Unit>& a, const IntrusivePtr<Unit>& b) const;
    };

    // Reads the strike figures and grants the bonus-item defaults of a new
    // save file.
    GameBoard();
    virtual ~GameBoard();
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // Forgets the level: every unit it held (alive, dying, removed, the hero
    // and the kill book, their references to each other dropped), routes,
    // waves, result, flags, star thresholds. What only a later level fills
    // stays as it is.
    void clear();
    // Reads "ini/maps/map<levelIndex>.xml" in the mode (1 normal, 2 hard)
    // and sets the level up through the host. A missing or damaged file is
    // logged and gives a level without routes, places or waves, with gear
    // and lives 0.
    void loadLevel(int levelIndex, int gameMode);
    // The host's level view calls this once it is built: the waves start,
    // the host starts its game, and the level's fuel is spent.
    void startGame();

    virtual const std::vector<TripleRoute>& getRoutes() const { return m_routes; }
    virtual void setRoutes(const std::vector<TripleRoute>& routes) { m_routes = routes; }
    virtual int getGameMode() const { return m_gameMode; }
    virtual int getLevelIndex() const { return m_levelIndex; }
    virtual SkillParams getSkillParams() const { return m_skillParams; }

    // A wave creep: made from "ini/units/<name>.xml", put on the lane of the
    // route (a route of another layer, or an index past the routes, picks
    // among the creep's layer's routes by the index), set walking and added
    // to the board and the map.
    IntrusivePtr<Unit> createCreepOnRoute(const std::string& name, RouteSubType lane, unsigned routeIndex);
    // A copy of a lane (random: one of the three at random) of the route the
    // index names when it has the layer, else of the layer's routes by the
    // index modulo their number. A layer without routes stops the program.
    std::vector<Vec2> getRandomRoute(UnitLayer layer, unsigned routeIndex, RouteSubType lane) const;

    // A copy of the route, of any layer, whose main lane is nearest the point
    // among those nearer than `limit`; the first of equals; three empty
    // lanes with none.
    TripleRoute findNearestRoute(const Vec2& point, float limit) const;

    // Books the victim under the attacker for the hero's experience.
    void addKill(Unit* attacker, Unit* victim);
    // Area damage round the base, which must not be null: each unit on the
    // board the base may attack, within its reach and, when it damages by
    // sector, within its sector, takes its hit and its shot effect. Health,
    // the map's edge and entering are not asked: the dead are hit too.
    void applyDamageBySector(Unit* base);

    // Units coming onto the board and leaving it without dying.
    //
    // A level-1 tower of the catalogue on the host's selected place, paid
    // from the gear; empty without a place, with too little gear, or for a
    // tower the level leaves out (logged).
    IntrusivePtr<Unit> placeTower(const std::string& name);
    // "ini/units/<name><level>.xml" at that level, its sprite sheets loaded
    // first; given a base (the tower it replaces) it goes on in the base's
    // state, timer and shots. A tower without its file stops the program.
    IntrusivePtr<Unit> buildTower(const std::string& name, int level, Unit* base);
    // The next level in place of the tower, last in the unit order, when it
    // is below both its maximum and its laboratory level and the gear covers
    // the price. The tower must be on the board.
    void upgradeTower(IntrusivePtr<Unit> tower);
    // Refunds the tower's sell price and leaves an active place where it
    // stood; a tower not on the board is left alone.
    void sellTower(IntrusivePtr<Unit> tower);
    // Digs an inactive place for the catalogue's dig price; the caller has
    // checked the gear.
    void activateTowerPlace(const IntrusivePtr<TowerPlace>& place);
    // A paratrooper from "ini/units/<name>.xml" guarding the point for
    // `lifetime` seconds; empty unless the point is near an earth road.
    IntrusivePtr<Unit> createDesant(const std::string& name, const Vec2& point, float lifetime);
    // The air strike of the road nearest the point, the sea's on a tie, put
    // on the map but not on the board; empty away from sea and earth roads.
    IntrusivePtr<Unit> createAirbomb(const Vec2& point);
    // `count` mines around the point, near an earth road only; the last one.
    IntrusivePtr<Unit> createLandmines(const Vec2& point, unsigned count);
    // The unit of a bonus item at the point, near a road of its layer only.
    IntrusivePtr<Unit> createUnitAtPoint(const Vec2& point, const std::string& name);
    // A creep set walking along `path` from `position`; `askedBy`, the place
    // in the data that named the creep, ends the report of a missing file.
    IntrusivePtr<Unit> createCreep(const std::string& name, const std::vector<Vec2>& path,
                                   const Vec2& position, const std::string& askedBy = {});
    // On the board and on the map.
    void addUnit(const IntrusivePtr<Unit>& unit);
    // Ages the units with a lifetime; those whose time is up leave the board.
    void updateSkills(float dt);
    // A unit going off the map without dying, already out of the unit list:
    // it is told first (`onLeaveBoard`), its life cost is taken while the
    // level runs, its node goes and whoever aimed at it looks again.
    void leaveBoard(IntrusivePtr<Unit> unit);

    // The board's side of the waves, called by the generator. An announced
    // wave gets an icon at the start of each route a creep of it walks,
    // and the generator waits for the level scene to resume it.
    void onWaveAnnounced(const WaveInfo& wave, float countdown);
    void onWaveStarted(const WaveInfo& wave);
    void setWaveFinished() { m_waveFinished = true; }
    void setAllWavesFinished() { m_allWavesFinished = true; }
    bool isWaveStarted() const { return m_waveStarted; }
    bool isWaveFinished() const { return m_waveFinished; }
    bool isAllWavesFinished() const { return m_allWavesFinished; }

    // The battle step and its parts: targets, deaths, arrivals and the end
    // of the level.
    //
    // One step of dt seconds: timed units age, the waves go on (until the
    // level ends), every unit gets its targets (until the level ends) and its
    // frame, the dead are booked, the revived come back, arrivals cost
    // lives, and the end of the level is checked.
    void update(float dt);
    // Each unit on the map keeps the targets it holds that are still valid
    // and takes more, up to its "maxtargets", from the first valid units in
    // the order they came. Units made meanwhile are refreshed too.
    void refreshTargetsForTowers();
    // Alive, not entering, strictly inside the board less its margin, of a
    // kind and layer the shooter may attack, accepted by the shooter's own
    // test and within its elliptical reach; never the shooter itself.
    bool isValidTarget(Unit* target, Unit* shooter) const;
    // The target, which must not be null, stands within the elliptical reach.
    bool checkTargetByRadius(Unit* target, const Vec2& centre, float radius) const;
    // Appends, in board order, every unit on the map within the reach.
    void getUnitsInRadius(std::vector<Unit*>& out, const Vec2& centre, float radius) const;
    // Books the death of a unit the step has taken off the map's list: its
    // award, the scene told, its lifetime forgotten, what it holds dropped,
    // its death started; it stays updated until its death has run.
    void killUnit(IntrusivePtr<Unit> unit);
    // Takes a dying unit whose death has run its course off the map; any
    // other unit is left alone.
    void removeUnit(IntrusivePtr<Unit> unit);
    // Once the first wave has sent all its creeps, a map without creeps
    // makes the waiting wave icons appear at once (true).
    bool checkWaveCleared();
    // Ends the level (true) when no life is left, or when the waves are over
    // and no creep is left.
    bool checkFinish();
    // Ends the level once: every unit stops, the hero's experience, the
    // stars (none for a defeat), the result and the award go to the save
    // file, and the scene gets the result. Later calls do nothing.
    void finishGame();
    // Adds the experience of the hero's kills to its saved experience.
    void creditKillExperience();
    bool isFinished() const { return m_finished; }
    // Seconds spent in each part of the steps taken while a profile is
    // attached, added up, and the number of those steps.
    struct StepProfile {
        double timedUnitsAndWaves = 0.0;
        double targets = 0.0;
        double unitUpdates = 0.0;
        // Deaths booked and revivals.
        double kills = 0.0;
        double arrivals = 0.0;
        // The checks for a clear map and for the end of the level.
        double levelEnd = 0.0;
        int steps = 0;
    };
    // Null detaches it; the board does not own it.
    void setStepProfile(StepProfile* profile) { m_stepProfile = profile; }
    // The target refresh scans the whole unit list instead of its grid: the
    // same targets, more slowly. For tests and measurements.
    void setPlainTargetScan(bool plain) { m_plainTargetScan = plain; }
    const std::set<IntrusivePtr<Unit>, ByCreation>& getDyingUnits() const { return m_dyingUnits; }
    const std::list<IntrusivePtr<Unit>>& getRemovedUnits() const { return m_removedUnits; }

    const std::vector<IntrusivePtr<Unit>>& getUnits() const { return m_units; }
    // The level's hero; null on a level without one.
    Hero* getHero() const { return m_hero.ptr(); }
    const std::map<IntrusivePtr<Unit>, std::list<IntrusivePtr<Unit>>>& getKills() const { return m_kills; }
    const FinishLevelParams& getFinishParams() const { return m_finishParams; }
    // Lives needed for one, two and three stars.
    const std::array<int, 3>& getStars() const { return m_stars; }

protected:
    // Where the units of the strikes are made, from "ini/units/<file>": a
    // paratrooper guarding its home point and standing on it, a mine, an air
    // strike on its target. Empty, logged, without the file.
    virtual IntrusivePtr<Unit> makeDesant(const std::string& file, const Vec2& home) const;
    virtual IntrusivePtr<Unit> makeLandMine(const std::string& file) const;
    virtual IntrusivePtr<Unit> makeAirbomb(const std::string& file, const Vec2& target) const;

private:
    static void grantBonusItemDefaults();
    void readLevelNumbers(const pugi::xml_node& mode);
    static std::map<int, TripleRoute> readRoutes(const pugi::xml_node& routes);
    static std::vector<TowerPlaseDef> readTowerPlaces(const pugi::xml_node& places);
    static bool excludesHero(const pugi::xml_node& mode);
    // The "base_point" decoration nearest an earth route, where the hero
    // starts; null without one.
    Node* findHeroBasePoint() const;
    // The hero of the level from the saved hero's file, walking to its base
    // point; empty, logged, without a base point or a loadable hero file.
    IntrusivePtr<Hero> createHero();
    // The hero the file describes; empty, logged with the path, when it is
    // missing, does not parse or is of no hero type.
    static IntrusivePtr<Hero> loadHero(const std::string& path);
    // A creep of "ini/units/<name>.xml", tinted by the effects it suffers. A
    // creep without its file stops the program, naming `askedBy` too.
    IntrusivePtr<Unit> buildCreep(const std::string& name, const std::string& askedBy);
    void sendAnalytics(ParamCollection& params) const;

    // Helpers of the units coming and going.
    //
    // A new creep on the board and on the map, keeping its own depth.
    void addCreep(const IntrusivePtr<Unit>& creep);
    // Whether the point is near a road of the layer, by the strikes' reach.
    bool isNearRoute(const Vec2& point, UnitLayer layer) const;
    void sendTowerAnalytics(const char* event, const Unit& tower, int level) const;
    void addGearSpent(long long amount);

    // Alive on the map, in the order they came: the order targets are taken in.
    std::vector<IntrusivePtr<Unit>> m_units;
    // Booked dead, their death still running.
    std::set<IntrusivePtr<Unit>, ByCreation> m_dyingUnits;
    // Off the map after their death, held until the board goes.
    std::list<IntrusivePtr<Unit>> m_removedUnits;
    IntrusivePtr<Hero> m_hero;
    // Each attacker's victims in the order it killed them.
    std::map<IntrusivePtr<Unit>, std::list<IntrusivePtr<Unit>>> m_kills;
    // In ascending route index, gaps closed up.
    std::vector<TripleRoute> m_routes;
    FinishLevelParams m_finishParams;
    int m_gameMode = kNormalMode;
    int m_levelIndex = -1;
    SkillParams m_skillParams;
    bool m_waveStarted = false;
    bool m_allWavesFinished = false;
    bool m_finished = false;
    bool m_waveFinished = false;
    std::array<int, 3> m_stars = {1, 1, 1};
    // The towers the level's mode leaves out: no menu may build them.
    std::set<std::string> m_excludedTowers;
    // Units with a lifetime, with the seconds they have left, in the order they came.
    std::list<std::pair<IntrusivePtr<Unit>, float>> m_timedUnits;

    // The step's own: the units' references and the buffers it reuses.
    //
    // Every unit the board holds lets go of the units it holds, and the kill
    // book empties, so units holding each other can go with the board.
    void releaseUnits();
    // The first valid units in board order, up to `most` in all, appended to
    // `targets` for the shooter.
    void addTargets(Unit* shooter, std::vector<IntrusivePtr<Unit>>& targets, std::size_t most);
    // The units by place and kind, as they stood when the refresh began or
    // since a shooter's hooks last moved or made one.
    TargetGrid m_targetGrid;
    bool m_plainTargetScan = false;
    StepProfile* m_stepProfile = nullptr;
    // Buffers of the step, emptied after use and kept so that a step
    // allocates nothing once warm.
    std::vector<IntrusivePtr<Unit>> m_stepUnits;
    std::vector<IntrusivePtr<Unit>> m_killed;
    std::vector<IntrusivePtr<Unit>> m_arrived;
    std::vector<IntrusivePtr<Unit>> m_refreshTargets;
    std::vector<std::uint32_t> m_candidates;
};

}  // namespace engine
