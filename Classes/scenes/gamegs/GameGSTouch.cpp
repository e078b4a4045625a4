// The level scene's touch input: the touch modes and their listeners, the
// map's drag and taps, the selection of build slots and towers, the hero's
// walk, the strikes placed on the map, the two tap markers and the keys.
#include <cmath>
#include <string>
#include <vector>

#include "Classes/game/UnitTypes.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/game/unit/MachineUnit.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

// A touch that ends nearer than this to where it began is a tap (map points).
constexpr float kTapDistance = 50.0f;
// A unit answers a tap nearer than this (map points).
constexpr float kUnitReach = 50.0f;
// In hero mode a touch that ends no farther than this from where it began
// (scene points) sends the hero.
constexpr float kHeroMoveDistance = 100.0f;
// The distance a place's tap test starts from: farther than any tap reaches.
constexpr float kNoPlaceDistance = 999999.0f;
// A hero squad stands on a circle of this radius round the tapped point.
constexpr float kSquadRadius = 15.0f;
// Markers go on the scene itself at this z-order. Each grows from nothing to full size over
// kMarkerDuration seconds while fading to an opacity of 128, then removes itself.
constexpr int kMarkerZOrder = 9;
constexpr float kMarkerDuration = 0.5f;
constexpr std::uint8_t kMarkerOpacity = 128;
// The ring marks a plain tap or a hero order that was accepted. The cross marks a strike or order
// that could not be placed.
constexpr char kEmptyTouchImage[] = "images/gamescene/empty_touch.png";
constexpr char kPlacementFailedImage[] = "images/gamescene/icon_x.png";

// The back key, a development shortcut that ends the level, one that runs
// it as fast as it goes, and the digit keys that set its speed.
constexpr int kKeyBack = 6;
constexpr int kKeyFinish = 47;
constexpr int kKeyFastest = 55;
// The digit range is inclusive, and a digit sets the speed to its offset from kKeyDigit0: 76 gives
// 0, 78 gives 2 and 85 gives 9.
constexpr int kKeyDigit0 = 76;
constexpr int kKeyDigit9 = 85;
constexpr float kFastestSpeed = 99.0f;

// How far the touch moved since it began, in scene points. The view's own
// points are exact; the scene's come back through the inverse projection,
// whose rounding would blur the limits of a tap.
float viewDistance(const Touch* touch) {
    // Example: a touch that began at (100, 100) in view points and ends at (130, 140) has moved
    // 50.
    return (touch->getLocationInView() - touch->getStartLocationInView()).length();
}

}  // namespace

// Builds the five listeners once, all disabled. A mode switch later registers exactly one of them,
// so this must run before any set*TouchMode.
void GameGS::createTouchListeners() {
    _mapListener = EventListenerTouchAllAtOnce::create();
    _mapListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    _mapListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    _mapListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    _mapListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesCancelled(t, e);
    };

    // Inside this function, this local lambda hides the member skillListener(Skill). Each strike
    // listener swallows its touches. It records the node under the finger on begin so endTouch can
    // match it on a failed strike.
    const auto skillListener = [this](Skill skill) {
        IntrusivePtr<EventListenerTouchOneByOne> listener(EventListenerTouchOneByOne::create());
        listener->setSwallowTouches(true);
        // Returning true claims the touch, without which the ended callback would never come.
        listener->onTouchBegan = [this](Touch* touch, Event*) {
            recordTouch(touch);
            return true;
        };
        listener->onTouchEnded = [this, skill](Touch* touch, Event* event) {
            onSkillTouchEnded(touch, event, skill);
        };
        // A cancelled strike touch disarms: map mode also clears the buttons' highlights.
        listener->onTouchCancelled = [this](Touch*, Event*) { setMapTouchMode(); };
        return listener;
    };
    _desantListener = skillListener(kSkillDesant);
    _airstrikeListener = skillListener(kSkillAirstrike);
    _heroSkillListener = skillListener(kSkillHero);

    // The hero listener does not swallow, and it forwards to the map handlers so the map still
    // drags in hero mode.
    _heroListener = EventListenerTouchOneByOne::create();
    _heroListener->onTouchBegan = [this](Touch* t, Event* e) { return onHeroTouchBegan(t, e); };
    _heroListener->onTouchMoved = [this](Touch* t, Event* e) { onHeroTouchMoved(t, e); };
    _heroListener->onTouchEnded = [this](Touch* t, Event* e) { onHeroTouchEnded(t, e); };
    _heroListener->onTouchCancelled = [this](Touch* t, Event* e) { onHeroTouchCancelled(t, e); };

    // Enabled only while registered: that is how the mode is told.
    for (EventListener* listener :
         {static_cast<EventListener*>(_mapListener.ptr()), static_cast<EventListener*>(_desantListener.ptr()),
          static_cast<EventListener*>(_airstrikeListener.ptr()),
          static_cast<EventListener*>(_heroSkillListener.ptr()),
          static_cast<EventListener*>(_heroListener.ptr())})
        listener->setEnabled(false);
}

// Every hit test works in map points. The main layer moves when dragged and may be scaled, so
// scene points must pass through it first.
Vec2 GameGS::toMap(const Vec2& scenePoint) const {
    return _mainLayer->convertToNodeSpace(scenePoint);
}

// Hit tests.

Unit* GameGS::findUnitNear(const Vec2& point) const {
    // Scans the direct children of _objects, skipping non-units. Only a unit strictly nearer than
    // kUnitReach counts, and on a tie the first one stays. With units at 30 and 40, the one at 30
    // wins; with none under 50, the result is null.
    Unit* nearest = nullptr;
    float best = kUnitReach;
    if (!_objects) return nullptr;
    for (Node* child : _objects->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (!unit) continue;
        const float distance = (unit->getPosition() - point).length();
        if (distance < best) {
            best = distance;
            nearest = unit;
        }
    }
    return nearest;
}

// Each place judges the tap itself and reports its distance. The smallest distance wins, and on
// ties the lower index does. If no place accepts the tap, the result is -1.
int GameGS::findTowerPlaceIndex(const Vec2& point) const {
    int found = -1;
    float best = kNoPlaceDistance;
    for (std::size_t i = 0; i < _towerPlaces.size(); ++i) {
        float distance = 0.0f;
        if (_towerPlaces[i]->checkTouch(point, distance) && distance < best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

IntrusivePtr<TowerPlace> GameGS::getTowerPlaceAt(const Vec2& point) const {
    const int index = findTowerPlaceIndex(point);
    return index < 0 ? IntrusivePtr<TowerPlace>() : _towerPlaces[static_cast<std::size_t>(index)];
}

// The map's touches.

void GameGS::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // All four map handlers return at once while isMapTouchEnabled says no.
    if (!isMapTouchEnabled()) return;
    for (Touch* touch : touches) {
        recordTouch(touch);
        // With several fingers down the last one drags.
        _scroll.node = _mainLayer;
        // The layer's start position and the finger's start are kept so each move computes the
        // position from the origin of the drag rather than adding up steps.
        _scroll.nodeStart = _mainLayer->getPosition();
        _scroll.touchStart = touch->getLocation();
        _scroll.touchId = touch->getID();
    }
}

void GameGS::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!isMapTouchEnabled()) return;
    for (Touch* touch : touches) {
        if (touch->getID() != _scroll.touchId || !_scroll.node) continue;
        // Example: layer at (0, 0), finger began at (500, 300) and is now at (450, 320), giving
        // (-50, 20). fitPosition then bounds this against the window size.
        Vec2 position = touch->getLocation() - _scroll.touchStart + _scroll.nodeStart;
        position = _scroll.fitPosition(position, Director::getInstance()->getWinSize());
        _scroll.lastStep = position - _scroll.node->getPosition();
        _scroll.node->setPosition(position);
    }
}

void GameGS::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!isMapTouchEnabled()) return;
    // A tap may switch the mode, which forgets the touches; this one ends
    // all the same.
    const IntrusivePtr<GameGS> self(this);
    for (Touch* touch : touches)
        endMapTouch(touch, true);
}

void GameGS::endMapTouch(Touch* touch, bool markEmpty) {
    // Only the finger that drags stops the drag; other fingers lifting leave it going.
    if (touch->getID() == _scroll.touchId && _scroll.node) {
        _scroll.node = nullptr;
        _scroll.touchId = -1;
    }
    endTouch(touch, markEmpty);
}

// A unit under the finger takes precedence over a slot. A touch on neither is not recorded, so at
// its end nothing can match and it counts as an empty tap.
void GameGS::recordTouch(Touch* touch) {
    const Vec2 point = toMap(touch->getLocation());
    IntrusivePtr<Node> node(findUnitNear(point));
    if (!node) node = getTowerPlaceAt(point);
    if (node) _touches[touch->getID()] = touchInfo{node, touch};
}

// Only a short move is a tap. A tap acts on a slot or unit only if the same node was recorded when
// the touch began, so sliding from one tower to another opens neither. Slots are tested before
// units.
void GameGS::endTouch(Touch* touch, bool markEmpty) {
    const int id = touch->getID();
    const auto record = _touches.find(id);
    const touchInfo info = record == _touches.end() ? touchInfo{} : record->second;
    const Vec2 point = toMap(touch->getLocation());
    const IntrusivePtr<Unit> unit(findUnitNear(point));
    // The map's own measure: the move in view points, which reach here
    // unrounded, over the map's scale.
    if (viewDistance(touch) / _mainLayer->getScale() < kTapDistance) {
        const int index = findTowerPlaceIndex(point);
        // Without a record, info.node is empty and matches no place or unit, so the tap falls to
        // the empty branch.
        if (index != -1 && _towerPlaces[static_cast<std::size_t>(index)].ptr() == info.node.ptr()) {
            onTowerPlaceTapped();
        } else if (unit && unit.ptr() == info.node.ptr()) {
            onUnitTapped(unit);
        } else {
            closeTowerMenu();
            if (markEmpty) showEmptyTouch(touch->getLocation());
        }
        // The dig menu closes on every tap. selectTowerPlace then reopens the build or dig menu
        // when the tap lands on a slot.
        closeDigMenu();
        selectTowerPlace(point);
    }
    // Any touch ending away from every unit, tap or drag, drops the selected tower. The next tap
    // on it then opens its menu instead of closing it.
    if (!unit) _selectedUnit = nullptr;
    // Erasing a missing id does nothing.
    _touches.erase(id);
}

void GameGS::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    // A cancelled touch is finished as an ended one, so a short cancelled touch still acts as a
    // tap.
    onTouchesEnded(touches, event);
}

// Selection.

void GameGS::selectTowerPlace(const Vec2& point) {
    // A second tap on the selected slot deselects it. Example: slot A selected, tap A again:
    // _selectedPlace equals old, so the build menu hides, the selection clears and A is
    // unselected. A tap off every slot also hides the build menu.
    const IntrusivePtr<TowerPlace> old = _selectedPlace;
    _selectedPlace = getTowerPlaceAt(point);
    if (!_selectedPlace || _selectedPlace == old) {
        _buildMenu->disappearance();
        _selectedPlace = nullptr;
    }
    if (old) old->unselected();
    if (!_selectedPlace) return;
    _selectedPlace->selected();
    closeTowerMenu();
    closeDigMenu();
    // An active slot opens the build menu at its position; an inactive one opens the dig menu.
    if (_selectedPlace->getActive()) {
        _buildMenu->appearance();
        _buildMenu->setPlacePosition(_selectedPlace->getPosition());
    } else {
        openDigMenu(_selectedPlace.ptr());
    }
}

void GameGS::onTowerPlaceTapped() {
    AudioEngine::shared()->playEffect(kSoundClick2);
    dispatchLevelEvent("_selectplace");
    // Tapping a slot leaves hero mode.
    if (isHeroTouchModeOn()) setMapTouchMode();
}

void GameGS::onUnitTapped(const IntrusivePtr<Unit>& unit) {
    const int type = unit->getUnitType();
    // A tower without a "showmenu" parameter shows its menu. A second tap on the selected tower,
    // or a tap on one whose showmenu is false, closes the menu and clears the selection.
    if (type == static_cast<int>(UnitType::tower)) {
        const ParamCollection& params = unit->getParamCollection();
        const auto showmenu = params.find("showmenu");
        const bool show = showmenu == params.end() || strToBool(showmenu->second);
        if (!show || unit == _selectedUnit) {
            if (_selectedUnit) _selectedUnit->runEvent("ondeselect");
            closeTowerMenu();
            _selectedUnit = nullptr;
        } else {
            openTowerMenu(unit.ptr());
            _selectedUnit = unit;
        }
        if (isHeroTouchModeOn()) setMapTouchMode();
    } else if (type == static_cast<int>(UnitType::hero)) {
        const auto* state = unit->current_state();
        // A unit with no current state counts as alive. A hero in the death state does not start
        // hero mode.
        if (!state || state->get_name() != MachineUnit::state_death) setHeroTouchMode();
    }
}

// The tower menus.

void GameGS::openTowerMenu(Unit* tower) {
    _towerMenu->setUnit(tower);
    _towerMenu->setPosition(tower->getPosition());
    _towerMenu->appearance();
}

void GameGS::closeTowerMenu() {
    _towerMenu->disappearance();
}

void GameGS::openDigMenu(TowerPlace* place) {
    _digMenu->appearance();
    _digMenu->setPlacePosition(place->getPosition());
}

void GameGS::closeDigMenu() {
    _digMenu->disappearance();
}

// Markers.

void GameGS::showMarker(const std::string& image, const Vec2& point, bool bounce) {
    // The marker takes the touch's scene location, not a map point. Its removal is queued after
    // the grow, while the fade runs alongside, both lasting kMarkerDuration. The bounce ease is
    // used only for the cross.
    IntrusivePtr<Sprite> marker(ImageManager::sprite(image));
    marker->setPosition(point);
    marker->setScale(0.0f);
    addChild(marker.ptr(), kMarkerZOrder);
    ActionInterval* grow = ScaleTo::create(kMarkerDuration, 1.0f);
    if (bounce) grow = EaseBounceOut::create(grow);
    marker->runAction(Spawn::createWithTwoActions(Sequence::create(grow, RemoveSelf::create(true)),
                                                  FadeTo::create(kMarkerDuration, kMarkerOpacity)));
}

void GameGS::showEmptyTouch(const Vec2& point) {
    showMarker(kEmptyTouchImage, point, false);
}

void GameGS::showPlacementFailed(const Vec2& point) {
    showMarker(kPlacementFailedImage, point, true);
}

// Touch modes.

void GameGS::forgetTouches() {
    // A touchId of -1 together with a null node means no drag is under way.
    _touches.clear();
    _scroll.node = nullptr;
    _scroll.touchId = -1;
}

// Every mode switch starts here, so after any set*TouchMode call at most one of the five listeners
// is registered and enabled.
void GameGS::removeTouchListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (EventListener* listener :
         {static_cast<EventListener*>(_airstrikeListener.ptr()),
          static_cast<EventListener*>(_desantListener.ptr()), static_cast<EventListener*>(_mapListener.ptr()),
          static_cast<EventListener*>(_heroListener.ptr()),
          static_cast<EventListener*>(_heroSkillListener.ptr())}) {
        listener->setEnabled(false);
        dispatcher->removeEventListener(listener);
    }
    // A touch under way when its listener goes never ends here.
    forgetTouches();
}

// The listener is registered with this scene's graph priority and then enabled, which is what
// isMapTouchEnabled-style checks read. It also clears the strike buttons' and the hero icon's
// highlights.
void GameGS::setMapTouchMode() {
    removeTouchListeners();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mapListener.ptr(),
                                                                                          this);
    _mapListener->setEnabled(true);
    clearSkillSelection();
    if (_heroIcon) _heroIcon->setSelectedState(false);
}

void GameGS::setHeroTouchMode() {
    removeTouchListeners();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_heroListener.ptr(),
                                                                                          this);
    _heroListener->setEnabled(true);
    clearSkillSelection();
    if (_heroIcon) _heroIcon->setSelectedState(true);
}

// The strike button's highlight is left to menuSkill, which sets it after this call. A skill
// outside the three cases leaves every listener off.
void GameGS::setSkillTouchMode(Skill skill) {
    removeTouchListeners();
    EventListenerTouchOneByOne* listener = skillListener(skill);
    if (!listener) return;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener->setEnabled(true);
}

// The mode is read from the enabled flag, which only the active mode's listener has set.
bool GameGS::isHeroTouchModeOn() const {
    return _heroListener->isEnabled();
}

bool GameGS::isStrikeArmed() const {
    return isSkillTouchModeOn(kSkillDesant) || isSkillTouchModeOn(kSkillAirstrike) ||
           isSkillTouchModeOn(kSkillHero);
}

// An armed strike returns to map mode and reports true. Otherwise the box is asked to disarm one
// of its items. The result is false when neither had anything armed.
bool GameGS::disarmStrike() {
    if (isStrikeArmed()) {
        setMapTouchMode();
        return true;
    }
    return _box && _box->disarm();
}

bool GameGS::isSkillTouchModeOn(Skill skill) const {
    const EventListenerTouchOneByOne* listener = skillListener(skill);
    return listener && listener->isEnabled();
}

EventListenerTouchOneByOne* GameGS::skillListener(Skill skill) const {
    switch (skill) {
        case kSkillDesant:
            return _desantListener.ptr();
        case kSkillAirstrike:
            return _airstrikeListener.ptr();
        case kSkillHero:
            return _heroSkillListener.ptr();
    }
    return nullptr;
}

// Clears the remembered button as well as all three HUD buttons, so no highlight survives a mode
// switch.
void GameGS::clearSkillSelection() {
    // The armed button is one of the HUD's, or one a test armed by hand.
    if (_selectedSkillButton) _selectedSkillButton->setSelectedState(false);
    _selectedSkillButton = nullptr;
    for (MenuItemCooldown* button : {_airstrikeButton.ptr(), _desantButton.ptr(), _heroSkillButton.ptr()}) {
        if (button) button->setSelectedState(false);
    }
}

// A tap on the armed button disarms it. A tap on another button first resets to map mode, then
// arms its strike and highlights it. The tutorial event fires either way. A sender that is not a
// MenuItemCooldown arms the strike with no button remembered.
void GameGS::menuSkill(Ref* sender, Skill skill) {
    const IntrusivePtr<MenuItemCooldown> button(dynamic_cast<MenuItemCooldown*>(sender));
    if (_selectedSkillButton && _selectedSkillButton == button) {
        button->setSelectedState(false);
        setMapTouchMode();
    } else {
        setMapTouchMode();
        setSkillTouchMode(skill);
        if (button) button->setSelectedState(true);
        _selectedSkillButton = button;
    }
    TutorialManager::shared()->dispatch("clickskillbutton");
}

void GameGS::menuHero(Ref*) {
    if (isHeroTouchModeOn()) {
        setMapTouchMode();
    } else {
        setHeroTouchMode();
    }
}

// Hero mode.

bool GameGS::onHeroTouchBegan(Touch* touch, Event* event) {
    // Hero touches reuse the map handlers, including their isMapTouchEnabled check.
    onTouchesBegan({touch}, event);
    return true;
}

void GameGS::onHeroTouchMoved(Touch* touch, Event* event) {
    onTouchesMoved({touch}, event);
}

void GameGS::onHeroTouchEnded(Touch* touch, Event*) {
    const IntrusivePtr<GameGS> self(this);
    // Hero orders allow a longer move than a tap does. Example: a 70-point move at map scale 1 is
    // not a tap (70 ≥ 50), so no slot or unit is chosen, yet it still sends the hero (70 ≤ 100).
    const bool order = viewDistance(touch) <= kHeroMoveDistance;
    // An order's mark waits for the hero's answer.
    endMapTouch(touch, !order);
    // A slot or a tower took the tap for its menu and left hero mode: the
    // finger meant it, not the ground under it.
    if (!order || !isHeroTouchModeOn()) return;
    Hero* hero = _board.getHero();
    // The hero's own answer to moveTo picks the marker.
    if (hero && hero->moveTo(toMap(touch->getLocation()))) {
        showEmptyTouch(touch->getLocation());
    } else {
        // Too far from every road: the mode stays for another try.
        showPlacementFailed(touch->getLocation());
    }
}

void GameGS::onHeroTouchCancelled(Touch*, Event*) {
    setMapTouchMode();
}

// Strikes.

void GameGS::onSkillTouchEnded(Touch* touch, Event*, Skill skill) {
    // The strike lands at the touch's map point. A button's cooldown starts only when its strike
    // was actually created.
    const Vec2 point = toMap(touch->getLocation());
    const SkillParams params = _board.getSkillParams();
    bool placed = false;
    if (skill == kSkillDesant) {
        placed = static_cast<bool>(_board.createDesant("desant", point, params.desantLifetime));
        if (placed) {
            if (_desantButton) _desantButton->startCooldown();
            TutorialManager::shared()->dispatch("usedesant");
        }
    } else if (skill == kSkillAirstrike) {
        placed = static_cast<bool>(_board.createAirbomb(point));
        if (placed) {
            if (_airstrikeButton) _airstrikeButton->startCooldown();
            TutorialManager::shared()->dispatch("useairbomb");
        }
    } else if (skill == kSkillHero) {
        const Hero* hero = _board.getHero();
        // The hero skill placed is whatever the current hero reports.
        placed = hero && placeHeroSkill(hero->getSkill(), hero->getName(), point);
        if (placed && _heroSkillButton) _heroSkillButton->startCooldown();
    }
    if (!placed) {
        // The strike stays armed; the tap still does what it does on the
        // map (a slot opens its menu, an open menu closes), the cross in
        // place of the empty-touch mark.
        showPlacementFailed(touch->getLocation());
        endTouch(touch, false);
        return;
    }
    // On success, the remembered button is cleared and the scene goes back to map mode, which
    // disarms the strike and clears the highlights.
    _selectedSkillButton = nullptr;
    setMapTouchMode();
}

// The skill level is entry 4 of the hero's skill list. Example: with SkillParams::kLevels at 3, an
// entry of 2 gives level 2, while an entry of 3 or a list of four or fewer entries gives 0 and is
// logged.
int GameGS::heroSkillLevel(const std::string& hero) {
    std::vector<unsigned> levels;
    HeroExp::shared()->getSkills(hero, levels);
    constexpr std::size_t kSkillEntry = 4;
    if (levels.size() <= kSkillEntry || levels[kSkillEntry] >= static_cast<unsigned>(SkillParams::kLevels)) {
        log("GameGS: hero [%s] has no skill level 0 to %d; its skill works at level 0", hero.c_str(),
            SkillParams::kLevels - 1);
        return 0;
    }
    return static_cast<int>(levels[kSkillEntry]);
}

bool GameGS::placeHeroSkill(const std::string& skill, const std::string& hero, const Vec2& point) {
    const SkillParams params = _board.getSkillParams();
    const auto level = static_cast<std::size_t>(heroSkillLevel(hero));
    if (skill == "landmine") {
        // When the level has no entry, one mine is laid. Landmines return here with their own
        // tutorial event.
        const unsigned count = level < params.landmine.size() ? params.landmine[level].count : 1;
        const bool placed = static_cast<bool>(_board.createLandmines(point, count));
        if (placed) TutorialManager::shared()->dispatch("uselandmine");
        return placed;
    }
    bool placed = false;
    if (skill == "swat") {
        // The base lifetime is scaled by the level's rate: a lifetime of 10 at a rate of 1.5 gives
        // 15. A missing entry gives a rate of 1.
        const float rate = level < params.swat.size() ? params.swat[level].lifetimeRate : 1.0f;
        placed =
            placeSquad(skill, static_cast<unsigned>(params.swatCount), params.swatLifetime * rate, point);
    } else if (skill == "hero3_bot") {
        const float rate = level < params.hero3bot.size() ? params.hero3bot[level].lifetimeRate : 1.0f;
        placed = placeSquad(skill, static_cast<unsigned>(params.hero3botCount),
                            params.hero3botLifetime * rate, point);
    }
    // The event name is built from the skill, as in "useswat". Any other skill places nothing and
    // returns false.
    if (placed) TutorialManager::shared()->dispatch("use" + skill);
    return placed;
}

// The result is true if at least one member was created. If getPointsOnCircle yields no points,
// nothing is placed and the result is false.
bool GameGS::placeSquad(const std::string& unit, unsigned count, float lifetime, const Vec2& point) {
    std::vector<Vec2> offsets;
    getPointsOnCircle(offsets, count, kSquadRadius, 0.0f);
    bool placed = false;
    for (const Vec2& offset : offsets) {
        // A squad member whose spot is off the road stands at the centre.
        if (_board.createDesant(unit, point + offset, lifetime) || _board.createDesant(unit, point, lifetime))
            placed = true;
    }
    return placed;
}

// Keys.

void GameGS::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    const int key = static_cast<int>(keyCode);
    if (key == kKeyBack) {
        // Back first disarms a strike or box item. It opens the pause dialog only when nothing was
        // disarmed and the HUD menu is enabled, which happens after the camera flight.
        if (!disarmStrike() && _menu && _menu->isEnabled()) menuPause(this);
    } else if (key == kKeyFinish) {
        _board.finishGame();
    } else if (key == kKeyFastest) {
        _speedFactor = kFastestSpeed;
    } else if (key >= kKeyDigit0 && key <= kKeyDigit9) {
        // A digit 0 sets the speed factor to 0.
        _speedFactor = static_cast<float>(key - kKeyDigit0);
    }
}

}  // namespace engine
