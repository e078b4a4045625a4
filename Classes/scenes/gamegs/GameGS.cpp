#include "Classes/scenes/gamegs/GameGS.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/gamegs/ShootsEffects.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Menu.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

// The map is drawn for 1024 x 768 points and scaled up to cover larger views.
constexpr float kMapWidth = 1024.0f;
constexpr float kMapHeight = 768.0f;
constexpr int kScoresZOrder = 9;
// Sheets holding pictures that are also files, each frame named by its file.
// Registered under those names, the HUD, the build slots and the props draw
// from one page, and the health bars from the creeps' sheet they stand over,
// instead of each binding a texture of its own between the units. The
// creeps' sheet is the level's already; the world map drops both.
struct SharedPage {
    const char* sheet;
    const char* atlas;
};
constexpr SharedPage kSharedPages[] = {{"images/pages/battle.plist", "battlepage"},
                                       {"images/units/creeps.plist", "creeps"}};

// The level parameters' "level in play" hook as this scene sets it, so the
// scene can tell its own hook from one somebody else set since.
struct LevelInPlay {
    const GameBoard* board;
    int operator()() const { return board->getGameMode(); }
};

// The achievements' completion handler a level sets: nothing is shown while
// a level runs.
struct SilentAchievements {
    const GameGS* scene;
    void operator()(const std::string&) const {}
};

void clearSilentAchievements(const GameGS* scene) {
    auto& handler = Achievements::shared()->onComplete;
    if (const auto* own = handler.target<SilentAchievements>(); own && own->scene == scene) handler = nullptr;
}

// The z-order of a node at height y: lower on the map draws over higher. A
// height beyond the int range is clamped rather than converted.
int depthOf(float y) {
    if (std::isnan(y)) return 0;
    const float limit = static_cast<float>(std::numeric_limits<int>::max());
    if (-y >= limit) return std::numeric_limits<int>::max();
    if (-y <= -limit) return -std::numeric_limits<int>::max();
    return static_cast<int>(-y);
}

}  // namespace

GameGS* GameGS::gameGSInstance = nullptr;

GameGS* GameGS::getInstance() {
    return gameGSInstance;
}

GameGS::GameGS() {
    ENGINE_ASSERT(!gameGSInstance);
    _mainLayer = Node::create();
    _mainLayer->setName("mainlayer");
    addChild(_mainLayer.ptr());
    const Size window = Director::getInstance()->getWinSize();
    _mainLayer->setScale(std::max({1.0f, window.width / kMapWidth, window.height / kMapHeight}));

    _objects = Node::create();
    _objects->setName("objects");
    _mainLayer->addChild(_objects.ptr(), 1);

    ENGINE_ASSERT(m_bg == nullptr);
    _mainLayer->setContentSize(Size(kMapWidth, kMapHeight));
    _mainLayer->setAnchorPoint(Vec2(0.0f, 0.0f));

    LevelParams::shared()->gameModeOfLevelInPlay = LevelInPlay{&_board};
    gameGSInstance = this;
    setCurrent(this);
    setName("gamelayer");
}

GameGS::~GameGS() {
    gameGSInstance = nullptr;
    _board.clear();
    resetShootsEffects();
    removeAllChildren();
    // The board's units reach the level while they go, and no further.
    if (current() == this) setCurrent(nullptr);
    Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    if (_scoresNode && _scoresNode->getParent()) _scoresNode->removeFromParent();
    clearSilentAchievements(this);
    auto& hook = LevelParams::shared()->gameModeOfLevelInPlay;
    if (const auto* own = hook.target<LevelInPlay>(); own && own->board == &_board) hook = nullptr;
}

IntrusivePtr<SmartScene> GameGS::createScene() {
    ENGINE_ASSERT(gameGSInstance == nullptr);
    IntrusivePtr<GameGS> layer(new GameGS());
    layer->release();
    const bool result = layer->init();
    ENGINE_ASSERT(result);
    IntrusivePtr<SmartScene> scene = SmartScene::create(layer);
    layer->_scoresNode = createScoresNode();
    scene->addChild(layer->_scoresNode.ptr(), kScoresZOrder);
    return scene;
}

IntrusivePtr<ScoresNode> GameGS::createScoresNode() {
    IntrusivePtr<ScoresNode> scores = ScoresNode::create();
    scores->setPosition(
        Vec2(0.0f, Director::getInstance()->getOpenGLView()->getDesignResolutionSize().height));
    return scores;
}

bool GameGS::init() {
    if (!Layer::init()) return false;
    for (const SharedPage& page : kSharedPages) {
        ImageManager::shared()->loadAtlasUnderFileNames(page.sheet, page.atlas);
        ImageManager::shared()->markAtlasForUnload(page.atlas);
    }
    createTouchListeners();
    createInterface();
    Achievements::shared()->onComplete = SilentAchievements{this};
    NodeExt::load("ini/gamescene", "scene.xml");
    runEvent("oncreate");
    UserData::shared()->write("lastgameresult", 0);
    return true;
}

void GameGS::onAchievementCompleted(const std::string&) {}

void GameGS::restartLevel() {
    GameGS* game = gameGSInstance;
    ENGINE_ASSERT(game);
    const int levelIndex = game->_board.getLevelIndex();
    const int gameMode = game->_board.getGameMode();
    game->clearLevel();

    auto* scene = dynamic_cast<SmartScene*>(game->getParent());
    ENGINE_ASSERT(scene);
    // The old layer goes with its scores node.
    scene->resetMainLayer(nullptr);
    ENGINE_ASSERT(getInstance() == nullptr);

    IntrusivePtr<GameGS> layer(new GameGS());
    layer->release();
    layer->_scoresNode = createScoresNode();
    const bool result = layer->init();
    ENGINE_ASSERT(result);
    scene->resetMainLayer(layer.ptr());
    scene->addChild(layer->_scoresNode.ptr(), kScoresZOrder);
    layer->_board.loadLevel(levelIndex, gameMode);
}

void GameGS::clearLevel() {
    clearSilentAchievements(this);
    resetShootsEffects();
    if (m_bg) {
        m_bg->removeFromParent();
        m_bg.reset(nullptr);
    }
    if (_objects) {
        _objects->removeAllChildren();
        _objects.reset(nullptr);
    }
    _selectedPlace.reset(nullptr);
    _towerPlaces.clear();
    _towerMenu->setUnit(nullptr);
    closeTowerMenu();
    removeWaveIcons();
    setFastForward(false);
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
}

void GameGS::update(float dt) {
    _board.update(dt * _speedFactor);
}

void GameGS::removeUnit(Unit* unit) {
    _board.removeUnit(unit);
}

void GameGS::startGame() {
    AudioEngine::shared()->playEffect(std::string(kSoundDir) + "game_start" + kSoundExt);
    setMapTouchEnabled(true);
    scheduleUpdate();
}

void GameGS::excludeTower(const std::string& tower) {
    _buildMenu->lockTower(tower);
}

IntrusivePtr<TowerPlace> GameGS::addTowerPlace(const TowerPlaseDef& def) {
    if (getTowerPlaceAt(Vec2(def.x, def.y))) return {};
    IntrusivePtr<TowerPlace> place = TowerPlace::create(def);
    _towerPlaces.push_back(place);
    addObject(place.ptr());
    return place;
}

void GameGS::removeTowerPlace(TowerPlace* place) {
    for (auto it = _towerPlaces.begin(); it != _towerPlaces.end(); ++it) {
        if (it->ptr() != place) continue;
        if (_objects) _objects->removeChild(place, true);
        _towerPlaces.erase(it);
        _selectedPlace.reset(nullptr);
        break;
    }
    selectTowerPlace(Vec2(-9999.0f, -9999.0f));
}

std::vector<Node*> GameGS::getDecorations(const std::string& name) {
    std::vector<Node*> found;
    if (!_objects) return found;
    for (Node* child : _objects->getChildren()) {
        if (child->getName() == name) found.push_back(child);
    }
    return found;
}

void GameGS::addObject(Node* node) {
    ENGINE_ASSERT(_objects);
    _objects->addChild(node, depthOf(node->getPositionY()));
}

void GameGS::removeObject(Node* node) {
    if (_objects) _objects->removeChild(node, true);
}

void GameGS::createShootEffect(Unit* shooter, Unit* target, const std::string& description) {
    for (const IntrusivePtr<Node>& effect : createShootsEffects(shooter, target, description)) {
        const int z = effect->getLocalZOrder();
        addObject(effect.ptr());
        if (z != 0) effect->setLocalZOrder(z);
    }
}

void GameGS::loadResources(const std::string& listName) {
    if (LoadLevelScene* loading = LoadLevelScene::getInstance()) loading->loadResources(listName);
}

}  // namespace engine
