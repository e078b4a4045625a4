// The board's construction, level loading, kill book and area damage.
#include "Classes/game/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/game/LevelHost.h"
#include "Classes/game/TargetRules.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/plugins/Analytics.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/support/BattleGeometry.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/DataFault.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// The factory's keys of the hero classes, which a hero file's "type" names.
constexpr char kHeroType[] = "hero";
constexpr char kHero2Type[] = "hero2";

// The first sheet frame ("atlas::frame") that an element or its children
// show and that is not loaded; empty when all are.
std::string missingPicture(const pugi::xml_node& element) {
    const std::string image = element.attribute("image").as_string();
    if (image.find("::") != std::string::npos && !ImageManager::shared()->spriteFrame(image)) return image;
    for (const pugi::xml_node& child : element.child("children").children()) {
        if (std::string missing = missingPicture(child); !missing.empty()) return missing;
    }
    return {};
}

// Level files are in map points; the map is drawn at that size.
constexpr float kMapScale = 1.0f;

// Farther than any base point can lie from a route on the map.
constexpr float kFarFromEveryRoute = 1e8f;

// True while the save file has not had the bonus-item defaults yet.
constexpr char kBonusDefaultsKey[] = "bonusitemdefaultgetted";
constexpr int kBonusLaser = 1;
constexpr int kBonusIce = 2;
constexpr int kBonusDynamit = 3;

std::vector<Vec2> readLane(const pugi::xml_node& lane) {
    std::vector<Vec2> points;
    for (const pugi::xml_node& point : lane.children()) {
        if (point.type() != pugi::node_element) continue;
        points.emplace_back(point.attribute("x").as_float(0.0f) * kMapScale,
                            point.attribute("y").as_float(0.0f) * kMapScale);
    }
    return points;
}

std::vector<std::string> excludedNames(const pugi::xml_node& mode) {
    std::vector<std::string> names;
    split(names, mode.attribute("exclude").as_string(), ',');
    return names;
}

// Degrees brought into [0, 360).
float wrapDegrees(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// Whether `point` lies in the base's sector: its facing (none yet counts as
// 359) and the way to the point differ, the short way round, by no more than
// its sector angle. A base that does not damage by sector reaches all round.
bool inSector(const Unit& base, const Vec2& point) {
    if (!base.isDamageBySector()) return true;
    const float facing = wrapDegrees(static_cast<float>(base.getDirection()));
    const float way = wrapDegrees(getAngle(point - base.getPosition()));
    const float difference = std::fabs(facing - way);
    return base.getSectorAngle() >= std::min(difference, 360.0f - difference);
}

}  // namespace

bool GameBoard::ByCreation::operator()(const IntrusivePtr<Unit>& a, const IntrusivePtr<Unit>& b) const {
    return a->getObjectId() < b->getObjectId();
}

GameBoard::GameBoard() {
    m_skillParams.load("ini/skills.xml");
    grantBonusItemDefaults();
}

GameBoard::~GameBoard() {
    releaseUnits();
}

void GameBoard::grantBonusItemDefaults() {
    UserData* save = UserData::shared();
    if (!save->get(kBonusDefaultsKey, true)) return;
    pugi::xml_document document;
    // Marking them granted without granting them would lose them for good.
    if (!loadXmlDocument(document, "ini/bonusitems.xml")) {
        log("GameBoard: no bonus-item defaults granted; they wait for a readable ini/bonusitems.xml");
        return;
    }
    const pugi::xml_node root = document.document_element();
    save->bonusitem_add(kBonusDynamit, root.child("bonusitem_dynamit").attribute("default").as_int(0));
    save->bonusitem_add(kBonusIce, root.child("bonusitem_ice").attribute("default").as_int(0));
    save->bonusitem_add(kBonusLaser, root.child("bonusitem_laser").attribute("default").as_int(0));
    save->write(kBonusDefaultsKey, false);
}

void GameBoard::clear() {
    // Units aiming at each other, and the kill book, would keep each other
    // alive off the board; so would the dying, the removed and the hero, for
    // every level played on the same board.
    releaseUnits();
    m_units.clear();
    m_dyingUnits.clear();
    m_removedUnits.clear();
    m_hero = IntrusivePtr<Hero>();
    // A restarted level must not see the last one's paratroopers expire.
    m_timedUnits.clear();
    m_routes.clear();
    WaveGenerator::shared()->clear();
    m_finishParams = FinishLevelParams();
    m_levelIndex = -1;
    m_allWavesFinished = false;
    m_finished = false;
    m_waveFinished = false;
    m_stars = {1, 1, 1};
    m_excludedTowers.clear();
}

void GameBoard::loadLevel(int levelIndex, int gameMode) {
    m_gameMode = gameMode;
    m_levelIndex = levelIndex;
    LevelHost& host = LevelHost::running();

    const std::string file = std::string(kMapFilePrefix) + toStr(levelIndex) + ".xml";
    const DataFileScope reading(file);
    pugi::xml_document document;
    loadXmlDocument(document, file.c_str());
    const pugi::xml_node root = document.document_element();
    if (!root) log("cannot parce file");

    const char* modeName = gameMode == kHardMode ? "hard" : gameMode == kNormalMode ? "normal" : nullptr;
    const char* wavesName = gameMode == kHardMode     ? "waves_hard"
                            : gameMode == kNormalMode ? "waves"
                                                      : nullptr;
    const pugi::xml_node routes = root.child("routes");
    const pugi::xml_node places = root.child("towerplaces");
    const pugi::xml_node waves = wavesName ? root.child(wavesName) : pugi::xml_node();
    pugi::xml_node mode = modeName ? root.child(modeName) : pugi::xml_node();
    if (!mode) mode = root;
    if (!routes) log("routesXml Node not found");
    if (!places) log("placesXml Node not found");
    if (!waves) log("wavesXml Node not found");

    readLevelNumbers(mode);
    const std::map<int, TripleRoute> routesByIndex = readRoutes(routes);
    const std::vector<TowerPlaseDef> placeDefs = readTowerPlaces(places);
    WaveGenerator::shared()->load(waves);

    // The view ends by starting the game, so the waves start and the fuel
    // goes before the routes and places below are on the board.
    host.loadLevelView(levelIndex, root);

    std::vector<TripleRoute> ordered;
    ordered.reserve(routesByIndex.size());
    for (const auto& [index, route] : routesByIndex)
        ordered.push_back(route);
    setRoutes(ordered);
    for (const TowerPlaseDef& place : placeDefs)
        host.addTowerPlace(place);
    if (levelIndex >= 0 && !excludesHero(mode)) createHero();
}

void GameBoard::readLevelNumbers(const pugi::xml_node& mode) {
    const int startscore = mode.attribute("startscore").as_int(0);
    const int healths = mode.attribute("healths").as_int(0);
    m_stars = {mode.attribute("star1").as_int(0), mode.attribute("star2").as_int(0),
               mode.attribute("star3").as_int(0)};
    LevelHost& host = LevelHost::running();
    m_excludedTowers.clear();
    for (const std::string& name : excludedNames(mode)) {
        m_excludedTowers.insert(name);
        host.excludeTower(name);
    }
    ScoreCounter::shared()->set(ScoreCounter::kGear, startscore, false);
    ScoreCounter::shared()->set(ScoreCounter::kLives, healths, false);
    m_finishParams.livesAtStart = healths;
}

std::map<int, TripleRoute> GameBoard::readRoutes(const pugi::xml_node& routes) {
    std::map<int, TripleRoute> byIndex;
    for (const pugi::xml_node& element : routes.children()) {
        if (element.type() != pugi::node_element) continue;
        const int index = element.attribute("name").as_int(0);
        if (byIndex.count(index) != 0) {
            log("duplicate routes by index. index[%d]", index);
            continue;
        }
        TripleRoute& route = byIndex[index];
        route.type = strToUnitLayer(element.attribute("type").as_string());
        route.main = readLane(element.child("main"));
        route.left = readLane(element.child("left"));
        route.right = readLane(element.child("right"));
    }
    return byIndex;
}

std::vector<TowerPlaseDef> GameBoard::readTowerPlaces(const pugi::xml_node& places) {
    std::vector<TowerPlaseDef> defs;
    for (const pugi::xml_node& element : places.children()) {
        if (element.type() != pugi::node_element) continue;
        TowerPlaseDef def;
        def.x = element.attribute("x").as_float(0.0f) * kMapScale;
        def.y = element.attribute("y").as_float(0.0f) * kMapScale;
        // pugixml's reading: a value beginning with 1, t, T, y or Y.
        def.active = element.attribute("active").as_bool(false);
        defs.push_back(def);
    }
    return defs;
}

bool GameBoard::excludesHero(const pugi::xml_node& mode) {
    for (const std::string& name : excludedNames(mode)) {
        if (name == "hero") return true;
    }
    return false;
}

Node* GameBoard::findHeroBasePoint() const {
    Node* basePoint = nullptr;
    float nearest = kFarFromEveryRoute;
    for (Node* decoration : LevelHost::running().getDecorations("base_point")) {
        float distance = nearest;
        if (checkPointOnRoute(decoration->getPosition(), UnitLayer::earth, &distance, nearest)) {
            basePoint = decoration;
            nearest = distance;
        }
    }
    return basePoint;
}

IntrusivePtr<Hero> GameBoard::createHero() {
    const Node* basePoint = findHeroBasePoint();
    if (!basePoint) return {};
    m_hero = loadHero("ini/units/hero/hero" + toStr(UserData::shared()->hero_getCurrent() + 1) + ".xml");
    if (!m_hero) return {};
    m_hero->applySkillLevels();
    m_hero->setPosition(basePoint->getPosition());
    // Its home even when no road leads there: it would walk off to the
    // map's corner to guard the home it was born with.
    m_hero->setHomePosition(basePoint->getPosition());
    m_hero->moveTo(basePoint->getPosition());
    addUnit(m_hero);
    LevelHost::running().onUnitCreated(m_hero.ptr());
    return m_hero;
}

IntrusivePtr<Hero> GameBoard::loadHero(const std::string& path) {
    // The loader would stop the program on a file of no type, and make a
    // plain unit of another.
    if (!FileUtils::getInstance()->isFileExist(path)) {
        log("GameBoard: no hero file %s; the level goes without a hero", path.c_str());
        return {};
    }
    pugi::xml_document document;
    if (!loadXmlDocument(document, path.c_str())) {
        log("GameBoard: hero file %s does not parse; the level goes without a hero", path.c_str());
        return {};
    }
    const std::string type = document.document_element().attribute("type").as_string();
    if (type != kHeroType && type != kHero2Type) {
        log("GameBoard: hero file %s is of type [%s], no hero; the level goes without a hero", path.c_str(),
            type.c_str());
        return {};
    }
    // Its animations would stop the program on a sheet the level did not
    // load (a loading layout without the hero's list).
    if (const std::string missing = missingPicture(document.document_element()); !missing.empty()) {
        log("GameBoard: hero file %s shows [%s], which is not loaded; the level goes without a hero",
            path.c_str(), missing.c_str());
        return {};
    }
    IntrusivePtr<Hero> hero = xmlLoader::load_node<Hero>(path);
    if (!hero) log("GameBoard: hero file %s made no hero; the level goes without a hero", path.c_str());
    return hero;
}

void GameBoard::startGame() {
    WaveGenerator::shared()->start();
    LevelHost::running().startGame();
    LevelParams::shared()->spendFuel(m_levelIndex);
}

TripleRoute GameBoard::findNearestRoute(const Vec2& point, float limit) const {
    return engine::findNearestRoute(m_routes, point, limit);
}

void GameBoard::addKill(Unit* attacker, Unit* victim) {
    if (!attacker || !victim) return;
    m_kills[attacker].push_back(victim);
}

void GameBoard::applyDamageBySector(Unit* base) {
    ENGINE_ASSERT(base);
    // A hit may end what else holds the base.
    const IntrusivePtr<Unit> keep(base);
    LevelHost& host = LevelHost::running();
    // By index, a unit at a time: a hit may bring new units onto the board.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const IntrusivePtr<Unit> unit = m_units[i];
        if (!mayAttackType(base->getUnitType(), unit->getUnitType())) continue;
        if (!mayAttackLayer(base->getAllowTargets(), unit->getUnitLayer())) continue;
        if (!checkRadiusByEllipse(base->getPosition(), unit->getPosition(), base->getRadius())) continue;
        if (!inSector(*base, unit->getPosition())) continue;
        unit->applyDamage(base, 1.0f);
        host.createShootEffect(base, unit.ptr(), base->getEffectOnShoot());
    }
}

void GameBoard::sendAnalytics(ParamCollection& params) const {
    params["level"] = toStr(m_levelIndex);
    params["mode"] = m_gameMode == kHardMode ? "hard" : "normal";
    logAnalyticsEvent(params);
}

}  // namespace engine
