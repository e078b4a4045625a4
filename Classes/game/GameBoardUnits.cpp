// Units coming onto the board and leaving it without dying: towers built,
// upgraded and sold, places dug, the units of the bonus strikes and of bonus
// items, creeps sent along a given path, and the units whose time runs out.
#include <algorithm>
#include <climits>
#include <utility>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/Airbomb.h"
#include "Classes/game/unit/LandMine.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/game/unit/UnitDesant.h"
#include "Classes/game/unit/UnitInfo.h"
#include "Classes/plugins/Analytics.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/BattleGeometry.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/DataFault.h"

namespace engine {

namespace {

// Directory that holds every unit file; createFromFile, buildTower and upgradeTower join it to a
// file name with "/" to check that the file exists before loading it.
constexpr char kUnitsDir[] = "ini/units";
constexpr char kPlayerDamageSound[] = "##sound_gameplayerdamage##";
constexpr char kWaterStrike[] = "airplane_water.xml";
constexpr char kEarthStrike[] = "airplane_earth.xml";
constexpr char kLandMine[] = "landmine";

// Prices come from data as unsigned; the counters and achievements count in int.
int asGear(unsigned price) {
    return static_cast<int>(std::min<unsigned>(price, INT_MAX));
}

// Compares in long long, so a price above INT_MAX is checked at full size rather than after any
// cut.
bool gearCovers(unsigned price) {
    return ScoreCounter::shared()->get(ScoreCounter::kGear) >= static_cast<long long>(price);
}

// Copies the shooter's current targets into a fresh vector on every call; leaveBoard uses it to
// find the units still aiming at a leaving unit.
bool aimsAt(const Unit& shooter, const Unit* target) {
    std::vector<IntrusivePtr<Unit>> targets;
    shooter.getTargets(targets);
    return std::any_of(targets.begin(), targets.end(),
                       [target](const IntrusivePtr<Unit>& t) { return t.ptr() == target; });
}

// A unit of a strike or a bonus item from its file, of its class. The loader
// would make a blank unit of a missing file, a creep by default that holds up
// the end of the level: without its file the strike brings nothing.
template <class Kind = Unit, class... More>
IntrusivePtr<Kind> createFromFile(const std::string& file, const More&... more) {
    // On a missing file it returns an empty pointer, and every caller returns empty in turn, so
    // nothing is added to the board. Extra arguments go to Kind::create after the directory and
    // file, as the target point does for Airbomb.
    const std::string path = std::string(kUnitsDir) + "/" + file;
    if (!FileUtils::getInstance()->isFileExist(path)) {
        log("no unit file %s; nothing is placed", path.c_str());
        return {};
    }
    return Kind::create(kUnitsDir, file, more...);
}

}  // namespace

// Returns empty without charging anything when no place is selected, when the level excludes the
// tower, or when the gear does not cover the level-1 price. Otherwise it builds the tower on the
// place, adds it to the board, and only then charges the gear and removes the place.
IntrusivePtr<Unit> GameBoard::placeTower(const std::string& name) {
    LevelHost& host = LevelHost::running();
    // Held: the host lets the place go once the tower stands on it.
    const IntrusivePtr<TowerPlace> place(host.getSelectedTowerPlace());
    if (!place) return {};
    if (m_excludedTowers.count(name) != 0) {
        log("GameBoard: the level leaves out the tower [%s]", name.c_str());
        return {};
    }
    const unsigned cost = qkTowersInfo::shared()->cost(name, 1);
    if (!gearCovers(cost)) return {};

    IntrusivePtr<Unit> tower = buildTower(name, 1, nullptr);
    tower->setPosition(place->getPosition());
    // The health of a newly built tower is fixed here, not read from its file.
    tower->setHealth(100);
    addUnit(tower);
    AudioEngine::shared()->playEffect(kSoundBuilding);

    ScoreCounter::shared()->subtract(ScoreCounter::kGear, asGear(cost), false);
    host.onGearSpent(asGear(cost), place->getPosition());
    host.removeTowerPlace(place.ptr());
    host.onUnitCreated(tower.ptr());

    Achievements::shared()->process("spend_gold", asGear(cost));
    Achievements::shared()->process("build_tower", 1);
    addGearSpent(cost);
    sendTowerAnalytics("TurretAtPlace", *tower, tower->getCurrentLevel());
    return tower;
}

// The file is named by the tower's name and level: "cannon" at level 2 loads the resources listed
// as "cannon2", then reads "cannon2.xml" from kUnitsDir. upgradeTower passes the old tower as
// base; placeTower passes nullptr.
IntrusivePtr<Unit> GameBoard::buildTower(const std::string& name, int level, Unit* base) {
    const std::string list = name + toStr(level);
    LevelHost::running().loadResources(list);
    const std::string file = list + ".xml";
    // The loader would make a blank tower of a missing file, and take the
    // player's gear for it.
    const std::string path = std::string(kUnitsDir) + "/" + file;
    ENGINE_ASSERT_MSG(FileUtils::getInstance()->isFileExist(path), ("no tower file " + path).c_str());
    IntrusivePtr<Unit> tower = Unit::create(kUnitsDir, file, base);
    ENGINE_ASSERT(tower);
    tower->setCurrentLevel(level);
    return tower;
}

void GameBoard::upgradeTower(IntrusivePtr<Unit> tower) {
    if (!tower) return;
    const int level = tower->getCurrentLevel();
    const int maxLevel = tower->getMaxLevel();
    const int labLevel = tower->getUpgradeLevel();
    // Both limits apply: a tower at level 2 with max level 3 but upgrade level 2 stays as it is.
    if (level >= maxLevel || level >= labLevel) return;
    const std::string name = tower->getName();
    // The price is that of the next level, not the current one.
    const unsigned cost = qkTowersInfo::shared()->cost(name, static_cast<unsigned>(level + 1));
    if (!gearCovers(cost)) return;
    // The tower must be on the board, because it is replaced in place in m_units.
    const auto iter = std::find(m_units.begin(), m_units.end(), tower);
    ENGINE_ASSERT(iter != m_units.end());

    // The next level's file is named by the tower's name, read from its
    // current file, and by the level it may reach, read from its first.
    const std::string next = std::string(kUnitsDir) + "/" + name + toStr(level + 1) + ".xml";
    DATA_ASSERT(FileUtils::getInstance()->isFileExist(next),
                "no tower file " + next + " for " +
                    (name.empty() ? dataPlace(tower->getFile(), "/unit", "name", "\"\"")
                                  : dataPlace(std::string(kUnitsDir) + "/" + name + "1.xml", "/unit",
                                              "maxlevel", "\"" + toStr(maxLevel) + "\"")));
    // The new tower takes over the old one's max and upgrade levels, so the same limits apply to
    // its next upgrade.
    IntrusivePtr<Unit> upgraded = buildTower(name, level + 1, tower.ptr());
    upgraded->setMaxLevel(maxLevel);
    upgraded->setUpgradeLevel(labLevel);
    upgraded->setPosition(tower->getPosition());
    tower->onLeaveBoard();
    // The upgraded tower is added at the end of m_units, so in the targeting walk it now takes its
    // targets after every unit that was already on the board.
    m_units.erase(iter);
    m_units.push_back(upgraded);

    LevelHost& host = LevelHost::running();
    AudioEngine::shared()->playEffect(kSoundBuilding);
    host.removeObject(tower.ptr());
    host.addObject(upgraded.ptr());
    ScoreCounter::shared()->subtract(ScoreCounter::kGear, asGear(cost), false);
    // The old tower is still held by this function's pointer, so its position can be read after it
    // leaves the board and the host.
    host.onGearSpent(asGear(cost), tower->getPosition());

    Achievements::shared()->process("spend_gold", asGear(cost));
    Achievements::shared()->process("upgrade_tower", 1);
    // This counts only the step onto the top level, for example from level 2 to level 3 when the
    // max level is 3.
    if (level + 1 == maxLevel) Achievements::shared()->process("upgrade_towermax", 1);
    addGearSpent(cost);
    // Analytics report the level upgraded from, not the new level.
    sendTowerAnalytics("TurretUpgrade", *tower, level);
    // References are dropped last, after the analytics call has read the tower's name.
    tower->dropUnitReferences();
}

void GameBoard::sellTower(IntrusivePtr<Unit> tower) {
    const auto iter = std::find(m_units.begin(), m_units.end(), tower);
    // Returns with nothing changed for a null tower or one that is not on the board.
    if (!tower || iter == m_units.end()) return;
    const unsigned refund =
        qkTowersInfo::shared()->sellCost(tower->getName(), static_cast<unsigned>(tower->getCurrentLevel()));
    tower->onLeaveBoard();
    m_units.erase(iter);

    LevelHost& host = LevelHost::running();
    ScoreCounter::shared()->add(ScoreCounter::kGear, asGear(refund), false);
    TowerPlaseDef place;
    place.x = tower->getPositionX();
    place.y = tower->getPositionY();
    place.active = true;
    // Selling leaves an active tower place where the tower stood, so a new tower can be built
    // there.
    host.addTowerPlace(place);
    host.removeObject(tower.ptr());

    // The refund is counted as negative spending: with 500 spent, a refund of 200 leaves gearSpent
    // at 300.
    addGearSpent(-static_cast<long long>(refund));
    Achievements::shared()->process("collect_gold", asGear(refund));
    Achievements::shared()->process("sell_tower", 1);
    sendTowerAnalytics("TurretSell", *tower, tower->getCurrentLevel());
    tower->dropUnitReferences();
}

void GameBoard::activateTowerPlace(const IntrusivePtr<TowerPlace>& place) {
    // Only an inactive place is dug; an active place or a null pointer is left untouched.
    if (!place || place->getActive()) return;
    const int cost = qkTowersInfo::shared()->getDigCost();
    ScoreCounter::shared()->subtract(ScoreCounter::kGear, cost, false);
    LevelHost::running().onGearSpent(cost, place->getPosition());
    AudioEngine::shared()->playEffect(kSoundClearing);
    place->setActive();
}

IntrusivePtr<Unit> GameBoard::createDesant(const std::string& name, const Vec2& point, float lifetime) {
    // The drop is refused unless the point lies within distanceToRoad of an earth route.
    if (!isNearRoute(point, UnitLayer::earth)) return {};
    IntrusivePtr<Unit> desant = makeDesant(name + ".xml", point);
    if (!desant) return {};
    addUnit(desant);
    // Its lifetime counts down in updateSkills, which takes it off the board once the lifetime is
    // used up.
    m_timedUnits.emplace_back(desant, lifetime);
    return desant;
}

IntrusivePtr<Unit> GameBoard::createAirbomb(const Vec2& point) {
    const float limit = m_skillParams.distanceToRoad;
    float seaDistance = 0.0f;
    float earthDistance = 0.0f;
    const bool nearSea = checkPointOnRoute(point, UnitLayer::sea, &seaDistance, limit);
    const bool nearEarth = checkPointOnRoute(point, UnitLayer::earth, &earthDistance, limit);
    const char* file = nullptr;
    // The nearer route wins, and a tie goes to the sea. Sea 30 away and earth 40 away picks the
    // water strike; equal distances pick it too; a point near neither route places nothing.
    if (nearSea && (!nearEarth || seaDistance <= earthDistance)) {
        file = kWaterStrike;
    } else if (nearEarth) {
        file = kEarthStrike;
    } else {
        return {};
    }
    IntrusivePtr<Unit> bomb = makeAirbomb(file, point);
    if (!bomb) return {};
    // It runs on its own actions: the board neither steps nor targets it.
    LevelHost::running().addObject(bomb.ptr());
    return bomb;
}

IntrusivePtr<Unit> GameBoard::createLandmines(const Vec2& point, unsigned count) {
    if (!isNearRoute(point, UnitLayer::earth)) return {};
    // Each mine lands on a random point of a circle around the point, with a radius of half the
    // landmine's radius from unit info.
    const float spread = qkUnitInfo::shared()->info(kLandMine).radius / 2;
    IntrusivePtr<Unit> mine;
    // Returns the last mine placed, or empty when count is zero or every file load fails; a failed
    // load only skips that mine.
    for (unsigned i = 0; i < count; ++i) {
        const Vec2 at = getRandomPointOnCircle(point, spread);
        IntrusivePtr<Unit> next = makeLandMine(std::string(kLandMine) + ".xml");
        if (!next) continue;
        next->setPosition(at);
        addUnit(next);
        mine = std::move(next);
    }
    return mine;
}

IntrusivePtr<Unit> GameBoard::createUnitAtPoint(const Vec2& point, const std::string& name) {
    // The route checked is the one on the layer the unit's info gives for this name.
    if (!isNearRoute(point, qkUnitInfo::shared()->info(name).layer)) return {};
    IntrusivePtr<Unit> unit = createFromFile(name + ".xml");
    if (!unit) return {};
    unit->setPosition(point);
    addUnit(unit);
    return unit;
}

IntrusivePtr<Unit> GameBoard::createCreep(const std::string& name, const std::vector<Vec2>& path,
                                          const Vec2& position, const std::string& askedBy) {
    // The creep gets its route and the move event before its position is set, and is then added
    // through addCreep.
    IntrusivePtr<Unit> creep = buildCreep(name, askedBy);
    creep->getMover().setRoute(path);
    creep->push_event(MachineUnit::event_move);
    creep->getMover().setPosition(position);
    addCreep(creep);
    return creep;
}

void GameBoard::addCreep(const IntrusivePtr<Unit>& creep) {
    m_units.push_back(creep);
    LevelHost& host = LevelHost::running();
    host.onUnitCreated(creep.ptr());
    // The z-order is read before addObject and set again after it, so the creep keeps the order it
    // already had.
    const int zOrder = creep->getLocalZOrder();
    host.addObject(creep.ptr());
    creep->setLocalZOrder(zOrder);
}

// Unlike addCreep and placeTower, this does not tell the host through onUnitCreated.
void GameBoard::addUnit(const IntrusivePtr<Unit>& unit) {
    m_units.push_back(unit);
    LevelHost::running().addObject(unit.ptr());
}

void GameBoard::updateSkills(float dt) {
    for (auto entry = m_timedUnits.begin(); entry != m_timedUnits.end();) {
        // A lifetime of 1.0 with steps of 0.4 goes to 0.6, then 0.2, then -0.2, so the unit leaves
        // on the third step.
        entry->second -= dt;
        // A lifetime that is no number runs out at once rather than never.
        if (entry->second > 0.0f) {
            ++entry;
            continue;
        }
        // The pointer is copied first because erasing the entry destroys the pair that holds it.
        const IntrusivePtr<Unit> unit = entry->first;
        const auto iUnit = std::find(m_units.begin(), m_units.end(), unit);
        ENGINE_ASSERT(iUnit != m_units.end());
        // The unit is taken out of m_units before leaveBoard, so the walk over m_units there never
        // meets the leaving unit itself.
        m_units.erase(iUnit);
        entry = m_timedUnits.erase(entry);
        leaveBoard(unit);
    }
}

void GameBoard::leaveBoard(IntrusivePtr<Unit> unit) {
    unit->onLeaveBoard();
    LevelHost& host = LevelHost::running();
    // Once the level has ended nothing more is lost.
    const int lifeCost = unit->getLifeCost();
    // Only a positive life cost charges lives, plays the damage sound and counts a skipped enemy.
    if (lifeCost > 0 && !m_finished) {
        AudioEngine::shared()->playEffect(kPlayerDamageSound);
        ScoreCounter::shared()->subtract(ScoreCounter::kLives, lifeCost, false);
        Achievements::shared()->process("skip_enemies", 1);
    }
    host.removeObject(unit.ptr());
    // By index: a unit's event lists may add units while it lets go.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const IntrusivePtr<Unit> other = m_units[i];
        // This clears every target of the other unit, not just the leaving one; the targeting walk
        // fills the list again on the next step.
        if (aimsAt(*other, unit.ptr())) other->capture_targets({});
    }
    unit->dropUnitReferences();
}

bool GameBoard::isNearRoute(const Vec2& point, UnitLayer layer) const {
    float distance = 0.0f;
    // Only the yes-or-no answer is used; the distance is thrown away.
    return checkPointOnRoute(point, layer, &distance, m_skillParams.distanceToRoad);
}

IntrusivePtr<Unit> GameBoard::makeDesant(const std::string& file, const Vec2& home) const {
    IntrusivePtr<UnitDesant> desant = createFromFile<UnitDesant>(file);
    if (!desant) return {};
    // Both the home position and the current position start at the drop point.
    desant->setHomePosition(home);
    desant->setPosition(home);
    return desant;
}

IntrusivePtr<Unit> GameBoard::makeLandMine(const std::string& file) const {
    return createFromFile<LandMine>(file);
}

IntrusivePtr<Unit> GameBoard::makeAirbomb(const std::string& file, const Vec2& target) const {
    // Its file places the aeroplane and the bombs on the map itself.
    return createFromFile<Airbomb>(file, target);
}

void GameBoard::sendTowerAnalytics(const char* event, const Unit& tower, int level) const {
    ParamCollection params;
    params["event"] = event;
    params["tower"] = tower.getName();
    params["level"] = toStr(level);
    // Any mode other than kHardMode is reported as "normal".
    params["mode"] = m_gameMode == kHardMode ? "hard" : "normal";
    logAnalyticsEvent(params);
}

void GameBoard::addGearSpent(long long amount) {
    // The sum is taken in long long and clamped, so a gearSpent of INT_MAX-10 plus 100 stays at
    // INT_MAX.
    m_finishParams.gearSpent =
        static_cast<int>(std::clamp<long long>(m_finishParams.gearSpent + amount, INT_MIN, INT_MAX));
}

}  // namespace engine
