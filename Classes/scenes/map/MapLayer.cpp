/*
 * Drives the world map: init loads the layout, takes its "map" child as the dragged node, hangs
 * the locations menu on it and sends all touches to the three drag handlers, while loadXmlEntity
 * fills the locations as the layout is read. A drag sets the map's position directly and records
 * the offset; update turns that offset into a velocity on each frame and, after release, glides
 * the map with decay. onEnter restarts the update and, from the saved "lastgameresult", rebuilds
 * the flags and schedules afterGame, which clears the result and may open the laboratory once
 * after a level this map launched. Dialogs go through pushDialog onto the SmartScene, and the
 * choose window is found there by name.
 */
#include "Classes/scenes/map/MapLayer.h"

#include <cmath>
#include <cstdlib>

#include "Classes/game/GameBoard.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/plugins/PlatformLinks.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/scenes/map/MapDialogs.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

constexpr const char* kLayoutDir = "ini/map";
constexpr const char* kLayoutFile = "maplayer.xml";
constexpr const char* kMusic = "##music_map##";
constexpr const char* kChooseName = "choose";
// Compared with the key code cast to int in onKeyReleased.
constexpr int kBackKey = 6;
// Marks every location passed.
constexpr int kPassAllKey = 47;
// "lastgameresult" as the end of a level leaves it.
constexpr int kLost = 1;
constexpr int kWon = 2;
// Far beyond any map picture (a texture is at most 16384 wide), near enough
// that a dotted path between two such points stays a few thousand dots.
constexpr float kFarthestPoint = 100000.0f;
// The laboratory level of a tower that cannot be upgraded further.
constexpr int kTopLabLevel = 5;
// The minigun's laboratory level from which a win no longer points there.
constexpr int kMinigunHintLevel = 3;
// A win asks for a rating when the saved win count is a multiple of this: 3, 6, 9 and so on.
constexpr int kRateEveryWins = 3;
// Seconds before the rating and social-page dialogs are pushed.
constexpr float kDialogDelay = 0.3f;
// The social page's delayed opening, while it runs.
constexpr int kSocialPageTag = 1;
// Shows an interstitial before the laboratory or the shop on 20 of 100 values.
constexpr int kInterstitialPercent = 20;
// Drag inertia: the smoothing while the finger moves, the share kept on
// release, the loss per frame and the speed at which it stops.
constexpr float kDragKeep = 0.25f;
constexpr float kDragTake = 0.75f;
constexpr float kReleaseShare = 0.2f;
constexpr float kGlideDecay = 0.95f;
constexpr float kGlideStop = 0.01f;

// True when a tutorial took the event; callers skip their own follow-up steps then.
bool dispatch(const std::string& event) {
    return TutorialManager::shared()->dispatch(event);
}

// The size passed to _scrollInfo.fitPosition with every candidate map position.
Size designSize() {
    return Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
}

}  // namespace

IntrusivePtr<SmartScene> MapLayer::createScene() {
    const IntrusivePtr<MapLayer> map = create();
    const IntrusivePtr<ScoreLayer> strip = ScoreLayer::create();
    // Both layers must build, or no scene is made.
    if (!map || !strip) return {};
    IntrusivePtr<SmartScene> scene = SmartScene::create(map);
    scene->addChild(strip.ptr(), kStripZOrder);
    return scene;
}

bool MapLayer::init() {
    if (!Layer::init() || !NodeExt::init()) return false;
    setKeyboardEnabled(true);
    // Reading the layout calls loadXmlEntity for "locations", so _locations is full before
    // buildLocations runs below.
    NodeExt::load(kLayoutDir, kLayoutFile);
    _map = getChildByName("map");
    if (!_map) {
        log("engine: the map's layout %s/%s has no \"map\"", kLayoutDir, kLayoutFile);
        return false;
    }
    // touchesBegan sets the scroll target again on every touch; setting it here lets update run
    // before the first touch.
    _scrollInfo.node = _map;

    _locationsMenu = ScrollMenu::create();
    _locationsMenu->setName("locations");
    _locationsMenu->setPosition(Vec2());
    // As the map's child, the flags move with every drag and glide.
    _map->addChild(_locationsMenu.ptr(), 1);

    EventListenerTouchAllAtOnce* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { touchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { touchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { touchesEnded(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    buildLocations();
    return true;
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    // Any other section falls through to NodeExt's own loading.
    if (tag != "locations") return NodeExt::loadXmlEntity(tag, element);
    for (const pugi::xml_node place : element.children()) {
        // The dotted paths are refined until their pieces are short: a
        // point that is not a number, or far off every map, would never let
        // that end.
        const auto point = [&place](const char* attribute) {
            const Vec2 read = strToPoint(place.attribute(attribute).as_string());
            const bool onAMap = std::fabs(read.x) <= kFarthestPoint && std::fabs(read.y) <= kFarthestPoint;
            DATA_ASSERT(onAMap, dataPlace(currentDataFile(), place, attribute));
            return read;
        };
        Location location;
        location.pos = point("pos");
        location.poslock = point("poslock");
        location.controlA = point("controlA");
        location.controlB = point("controlB");
        location.stars = place.attribute("stars").as_int(0);
        location.landmark = strToRect(place.attribute("landmark").as_string());
        location.unlockframe = place.attribute("unlockframe").as_string();
        location.unlocktext = place.attribute("unlocktext").as_string();
        // Document order sets the level index: selectedLocation reads _locations[_selectedLevel].
        _locations.push_back(location);
    }
    return true;
}

NodeExt::Callback MapLayer::get_callback_by_description(const std::string& name) {
    if (name == "back") return [this](Ref* sender) { cb_back(sender); };
    if (name == "laboratory") return [this](Ref* sender) { cb_laboratory(sender); };
    if (name == "itemshop") return [this](Ref* sender) { cb_itemshop(sender); };
    if (name == "heroes") return [this](Ref* sender) { cb_heroes(sender); };
    if (name == "facebook") return [this](Ref* sender) { openFacebookShare(sender); };
    if (name == "pushgame_normalmode")
        return [this](Ref* sender) { cb_pushGame(sender, GameBoard::kNormalMode); };
    if (name == "pushgame_hardmode")
        return [this](Ref* sender) { cb_pushGame(sender, GameBoard::kHardMode); };
    if (name == "unlock") return [this](Ref* sender) { cb_unlock(sender); };
    return {};
}

// Only the first touch counts; the start positions let each move be measured from touch-down
// rather than step by step.
void MapLayer::touchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    _scrollInfo.node = _map;
    _scrollInfo.nodeStart = _map->getPosition();
    _scrollInfo.touchStart = touches.front()->getLocation();
    _scrollInfo.touchId = touches.front()->getID();
    // While this is set, update folds the offsets into the velocity instead of gliding.
    _dragging = true;
}

void MapLayer::touchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !_scrollInfo.node) return;
    const Vec2 offset = touches.front()->getLocation() - _scrollInfo.touchStart;
    // The candidate position goes through fitPosition before the map takes it.
    const Vec2 target = _scrollInfo.fitPosition(_scrollInfo.nodeStart + offset, designSize());
    _scrollInfo.lastStep = Vec2();
    _scrollInfo.node->setPosition(target);
    // The whole offset from where the finger went down, not the last step:
    // a long drag throws the map further.
    _dragDelta = offset;
}

void MapLayer::touchesEnded(const std::vector<Touch*>&, Event*) {
    _dragging = false;
    // Release keeps a fifth of the velocity: 50 points per frame becomes 10 and glides on from
    // there.
    _velocity = _velocity * kReleaseShare;
}

void MapLayer::update(float) {
    if (_dragging) {
        // Each dragging frame mixes a quarter of the old velocity with three quarters of the
        // offset, then zeroes the offset, so holding still fades the throw: an offset of 40 from
        // rest gives 30, and a following frame with no move gives 7.5.
        _velocity = _velocity * kDragKeep + _dragDelta * kDragTake;
        _dragDelta = Vec2();
        return;
    }
    if (!_scrollInfo.node) return;
    // Decay and movement are per frame, since dt is not used: a speed of 10 drops to 0.01 or below
    // after about 135 frames, after which the map stops moving.
    _velocity = _velocity * kGlideDecay;
    if (_velocity.length() > kGlideStop)
        _scrollInfo.node->setPosition(
            _scrollInfo.fitPosition(_scrollInfo.node->getPosition() + _velocity, designSize()));
}

void MapLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
    ImageManager::shared()->unloadMarkedAtlases();
    AudioEngine::shared()->playMusic(kMusic, true);
    UserData& save = *UserData::shared();
    // A win may have passed a new level, so the flags are rebuilt, and the menu cb_pushGame
    // disabled is enabled again.
    if (save.get("lastgameresult", 0) == kWon) buildLocations();
    _locationsMenu->setEnabled(true);
    // Deferred as an action on this layer, so the tutorial sees the map after onEnter has
    // finished.
    nextFrame([] { dispatch("map_onenter"); });
    const int result = save.get("lastgameresult", 0);
    if (result == kLost || result == kWon) nextFrame([this] { afterGame(); });
    // The result is still uncleared here because afterGame runs only on a later frame.
    if (result == kWon) openRateMeWindowIfNeeded();
}

void MapLayer::onExit() {
    Layer::onExit();
    unscheduleUpdate();
}

void MapLayer::nextFrame(const std::function<void()>& action) {
    runAction(CallFunc::create(action));
}

void MapLayer::afterGame() {
    UserData& save = *UserData::shared();
    // The count of losses in a row that no tutorial has answered.
    int losses = save.get("lose_counter", 0);
    const int result = save.get("lastgameresult", 0);
    bool taken = false;
    if (result == kLost) {
        taken = dispatch("map_afterlose");
        ++losses;
        // With 2 saved losses, the next loss offers "map_losenumber3"; a tutorial taking it resets
        // the count to 0, otherwise 3 is saved.
        const bool tookLoss = dispatch("map_losenumber" + toStr(losses));
        save.write("lose_counter", tookLoss ? 0 : losses);
        taken = taken || tookLoss;
    } else if (result == kWon) {
        const int minigun = save.tower_upgradeLevel("minigun");
        const auto labCost = static_cast<int>(qkTowersInfo::shared()->costLab("minigun", minigun + 1));
        // The laboratory hint applies only while the minigun is below level 3 and the gold covers
        // its next level: at level 1 with a price of 100, 150 gold qualifies.
        const bool pointToLab =
            minigun < kMinigunHintLevel && labCost <= ScoreCounter::shared()->get(ScoreCounter::kGold);
        // The hero room event is offered only when the laboratory hint was not taken; if either is
        // taken, nothing else happens after this win.
        if ((pointToLab && dispatch("map_afterwin")) || dispatch("map_showheroroom")) {
            save.write("lastgameresult", 0);
            return;
        }
        taken = dispatch("map_afterwin_force");
    }
    // Cleared so that a later onEnter, after a dialog for example, does not repeat these steps.
    save.write("lastgameresult", 0);
    // The laboratory opens only when no tutorial took an event and this map started the level; the
    // flag is cleared so this happens once per launch.
    if (!taken && _gameLaunched) {
        _gameLaunched = false;
        nextFrame([this] { openLabIfNeeded(); });
    }
}

void MapLayer::openLabIfNeeded() {
    std::vector<std::string> towers;
    qkTowersInfo::shared()->getTowerNames(towers);
    for (const std::string& tower : towers) {
        // A single tower below level 5, level 0 included, is enough to open the laboratory; with
        // every tower at 5 it stays closed.
        if (UserData::shared()->tower_upgradeLevel(tower) != kTopLabLevel) {
            cb_laboratory(this);
            return;
        }
    }
}

void MapLayer::openRateMeWindowIfNeeded() {
    if (UserData::shared()->get("gamewincounter", 0) % kRateEveryWins != 0) return;
    runAction(Sequence::createWithTwoActions(DelayTime::create(kDialogDelay), CallFunc::create([this] {
                                                 pushDialog(mapdialogs::create(mapdialogs::Dialog::RateMe));
                                             })));
}

void MapLayer::openFacebookShare(Ref*) {
    // A second tap within the delay would stack a second dialog on the first.
    if (getActionByTag(kSocialPageTag)) return;
    Action* open = Sequence::createWithTwoActions(
        DelayTime::create(kDialogDelay),
        CallFunc::create([this] { pushDialog(mapdialogs::create(mapdialogs::Dialog::FacebookShare)); }));
    // The tag lets the guard above find the pending opening.
    open->setTag(kSocialPageTag);
    runAction(open);
}

bool MapLayer::pushDialog(const IntrusivePtr<Layer>& dialog) {
    if (!dialog) return false;
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    // The map must sit on a SmartScene, as createScene builds it.
    ENGINE_ASSERT_MSG(scene, "scene");
    scene->pushLayer(dialog.ptr(), true);
    return true;
}

void MapLayer::cb_back(Ref*) {
    Director::getInstance()->popScene();
}

void MapLayer::cb_laboratory(Ref*) {
    // A value of 0 to 19 out of 0 to 99 shows the interstitial.
    if (std::rand() % 100 < kInterstitialPercent) PlatformLinks::getInstance().showInterstitial();
    pushDialog(mapdialogs::create(mapdialogs::Dialog::Laboratory));
    // Dispatched whether or not a dialog was pushed, unlike cb_heroes.
    dispatch("map_openlab");
}

void MapLayer::cb_itemshop(Ref*) {
    if (std::rand() % 100 < kInterstitialPercent) PlatformLinks::getInstance().showInterstitial();
    const IntrusivePtr<ItemShop> shop = ItemShop::create();
    // The shop is built here rather than through mapdialogs.
    pushDialog(IntrusivePtr<Layer>(shop.ptr()));
    dispatch("map_openitemshop");
}

void MapLayer::cb_heroes(Ref*) {
    if (pushDialog(mapdialogs::create(mapdialogs::Dialog::HeroRoom))) dispatch("map_openheroes");
}

// Valid indexes run from 0 to the number of locations minus 1; the initial -1 means no level is
// selected.
const MapLayer::Location* MapLayer::selectedLocation(const char* what) const {
    if (_selectedLevel >= 0 && static_cast<std::size_t>(_selectedLevel) < _locations.size())
        return &_locations[static_cast<std::size_t>(_selectedLevel)];
    log("engine: map: %s without a selected location [%d]", what, _selectedLevel);
    return nullptr;
}

NodeExt* MapLayer::openChooseWindow() const {
    Scene* scene = getScene();
    // Only a direct child of the scene named "choose" counts; one without the node extension reads
    // as none.
    return scene ? dynamic_cast<NodeExt*>(scene->getChildByName(kChooseName)) : nullptr;
}

void MapLayer::closeChooseWindow() {
    // The window's own "onexit" list does the closing.
    if (NodeExt* choose = openChooseWindow()) choose->runEvent("onexit");
}

void MapLayer::cb_pushGame(Ref*, int mode) {
    if (!selectedLocation("starting a level")) return;
    NodeExt* choose = openChooseWindow();
    // Stays disabled until onEnter enables it again, so no second flag can be tapped meanwhile.
    _locationsMenu->setEnabled(false);
    // The cost depends on the level and the mode: a cost of 6 with 5 fuel takes the branch below.
    const int cost = LevelParams::shared()->getFuel(_selectedLevel, mode == GameBoard::kHardMode);
    if (ScoreCounter::shared()->get(ScoreCounter::kFuel) < cost) {
        dispatch("map_haventfuel");
        if (choose) choose->runEvent("onexit");
        return;
    }
    dispatch("map_rungame");
    // Closing the window enters the map again, which unloads the sheets
    // marked for unloading: it must come before the loading scene marks the
    // level's sheets, or a sheet already cached is loaded and then dropped.
    if (choose) choose->as_node_pointer()->removeFromParent();
    Director::getInstance()->pushScene(
        LoadLevelScene::create(static_cast<unsigned>(_selectedLevel), mode).ptr());
    // Read by afterGame when the map is entered again after the level.
    _gameLaunched = true;
}

void MapLayer::cb_unlock(Ref*) {
    const Location* location = selectedLocation("unlocking");
    if (!location) return;
    UserData& save = *UserData::shared();
    // One saved flag per level, for example "level_unlocked3".
    const std::string key = "level_unlocked" + toStr(_selectedLevel);
    const int stars = ScoreCounter::shared()->get(ScoreCounter::kStars);
    if (save.get(key, false)) {
        log("engine: map: location [%d] is unlocked already", _selectedLevel);
        return;
    }
    if (stars < location->stars) {
        log("engine: map: location [%d] costs %d stars, the player has %d", _selectedLevel, location->stars,
            stars);
        return;
    }
    // With a cost of 10 stars and 12 owned, the location is saved as unlocked and 2 stars remain.
    save.write(key, true);
    ScoreCounter::shared()->set(ScoreCounter::kStars, stars - location->stars, true);
    buildLocations();
    // Rebuilding first lets the flags show the unlock before the window closes.
    closeChooseWindow();
}

void MapLayer::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    const int code = static_cast<int>(key);
    if (code == kBackKey) {
        cb_back(this);
        return;
    }
    if (code != kPassAllKey) return;
    UserData& save = *UserData::shared();
    const auto count = static_cast<int>(_locations.size());
    // With 12 locations and 4 passed, all 12 are marked passed, each level's score is set to 1 and
    // the flags are rebuilt; when all are passed already, nothing happens.
    if (save.level_getPassed() >= count) return;
    save.level_setPassed(count);
    for (int level = 0; level < count; ++level)
        save.level_setScores(level, 1);
    buildLocations();
}

}  // namespace engine
