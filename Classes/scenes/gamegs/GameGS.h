// The level scene: the layer that shows one level in play. It owns the board
// (the battle model) by value, is the board's level host while it lives, and
// is the one way back from the model to the screen: units, tower places and
// effects live on its objects layer, inside the main layer that scrolls.
//
// One lives at a time, inside a layered scene:
//
//   IntrusivePtr<SmartScene> scene = GameGS::createScene();
//   GameGS::getInstance()->getGameBoard().loadLevel(0, GameBoard::kNormalMode);
//   Director::getInstance()->runWithScene(scene.ptr());
//
// Loading the level ends in `startGame`, which schedules the per-frame step.
// `restartLevel` swaps a fresh scene layer into the same layered scene.
//
// The map shows once the board has read the level (`loadLevelView`); the
// camera flies over it when the first wave is announced, and only then do
// the map's touches and the HUD's buttons work. Each announced wave puts a
// wave icon at the start of every route it uses; a tap starts it early for
// a gear bonus. When the board has decided the level, input goes off and a
// second later the victory or defeat dialog opens. From then on exactly one set
// of touch listeners is registered: the map's (drag, taps on places and
// towers), the hero's (taps move the hero), or one skill's (a tap places
// the strike).
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "Classes/game/FinishLevelParams.h"
#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/BoxMenu.h"
#include "Classes/scenes/gamegs/Decoration.h"
#include "Classes/scenes/gamegs/HeroIcon.h"
#include "Classes/scenes/gamegs/MenuCreateTower.h"
#include "Classes/scenes/gamegs/MenuDig.h"
#include "Classes/scenes/gamegs/MenuTower.h"
#include "Classes/scenes/gamegs/ScoresNode.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/scenes/gamegs/WaveIcon.h"
#include "Classes/support/ScrollTouchInfo.h"
#include "engine/2d/Layer.h"
#include "engine/base/EventListenerTouch.h"
#include "qk/IntrusivePtr.h"
#include "qk/MenuItemCooldown.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/NodeExt.h"
#include "qk/SmartScene.h"

namespace engine {

class Menu;
class Touch;
class Unit;

class GameGS : public Layer, public NodeExt, public LevelHost {
public:
    // The player's strikes, as the skill buttons and their listeners know them.
    enum Skill : int { kSkillDesant = 0, kSkillAirstrike = 1, kSkillHero = 2 };

    // A touch that began on a unit or a build slot.
    struct touchInfo {
        IntrusivePtr<Node> node;
        Touch* touch = nullptr;
    };

    // The live level scene; null when there is none.
    static GameGS* getInstance();
    // A layered scene with a new level scene as its main layer and the HUD
    // counters above it. Only while no level scene lives.
    static IntrusivePtr<SmartScene> createScene();
    // The level in play again, from its start, in the same layered scene.
    static void restartLevel();

    ~GameGS() override;

    bool init() override;
    void update(float dt) override;
    // The music of the level's state, the keyboard, and the units' "fire".
    void onEnter() override;
    void onExit() override;
    // The level's scene is done for: its sounds end with it, even one its
    // last frame played after a quit had stopped the rest.
    void cleanup() override;

    GameBoard& getGameBoard() { return _board; }
    Node* getMainLayer() const { return _mainLayer.ptr(); }
    Node* getObjectsLayer() const { return _objects.ptr(); }
    Node* getInterfaceLayer() const { return _interface.ptr(); }
    // The HUD counters; a child of the layered scene, not of this layer.
    ScoresNode* getScoresNode() const { return _scoresNode.ptr(); }
    float getSpeedFactor() const { return _speedFactor; }
    // The board's speed and the Scheduler's time scale: 1.95 on, 1 off.
    void setFastForward(bool on);
    Sprite* getMapImage() const { return m_bg.ptr(); }
    MenuCreateTower* getBuildMenu() const { return _buildMenu.ptr(); }
    MenuTower* getTowerMenu() const { return _towerMenu.ptr(); }
    MenuDig* getDigMenu() const { return _digMenu.ptr(); }
    // The HUD menu of buttons; disabled until the camera flight ends.
    Menu* getMenu() const { return _menu; }
    MenuItemImageWithText* getPauseButton() const { return _pauseButton.ptr(); }
    MenuItemCooldown* getDesantButton() const { return _desantButton.ptr(); }
    MenuItemCooldown* getAirstrikeButton() const { return _airstrikeButton.ptr(); }
    MenuItemCooldown* getHeroSkillButton() const { return _heroSkillButton.ptr(); }
    // Null when its pictures could not be loaded: the HUD goes on without it.
    HeroIcon* getHeroIcon() const { return _heroIcon.ptr(); }
    // The box of bonus items, on the scene layer.
    BoxMenu* getBoxMenu() const { return _box.ptr(); }
    // The hero's icon shows and its skill button is set up; nothing for a
    // level without a hero.
    void createHeroMenu();
    // The hero-skill button for that skill ("landmine", "swat" or
    // "hero3_bot", anything else stops the program) at the level the
    // player gave the hero's skill.
    void setHeroSkill(const std::string& skill, const std::string& hero);
    float getWaveCooldown() const { return _waveCooldown; }
    int getStartWaveBonus() const { return _startWaveBonus; }

    // Drops what the level put on the screen and stops its step; the board
    // itself is cleared when the scene goes.
    void clearLevel();

    virtual bool isMapTouchEnabled() const { return _mapTouchEnabled; }
    virtual void setMapTouchEnabled(bool enabled) { _mapTouchEnabled = enabled; }

    // The map view. A decoration of the level file's "decorations": the
    // element's name, "x", "y" and "action", the look from its animation
    // file; without the file it is a marker without image.
    IntrusivePtr<Decoration> createDecoration(const pugi::xml_node& element);
    // Once per level, towards the start of the first wave's route (a map
    // point): the view jumps to the far edge and glides to that one, then
    // the map's touches and the HUD start.
    void flyCameraAboveMap(const Vec2& point);

    // Touches on the map, while the gate is open (map mode).
    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) override;
    // Hero mode: as on the map, and a tap or short drag sends the hero there.
    bool onHeroTouchBegan(Touch* touch, Event* event);
    void onHeroTouchMoved(Touch* touch, Event* event);
    void onHeroTouchEnded(Touch* touch, Event* event);
    void onHeroTouchCancelled(Touch* touch, Event* event);
    // A strike placed where the touch ended; a failure shows the cross, keeps
    // the mode and hands the tap on to the map's slots, towers and menus.
    void onSkillTouchEnded(Touch* touch, Event* event, Skill skill);
    // The hero's strike of that skill, at the level the player gave the
    // hero's skill; false when it placed nothing or the skill is unknown.
    bool placeHeroSkill(const std::string& skill, const std::string& hero, const Vec2& point);
    // `count` units of a squad on a circle round the point, each that finds
    // no road at the centre instead; false when none came.
    bool placeSquad(const std::string& unit, unsigned count, float lifetime, const Vec2& point);
    // The back key disarms an armed strike or box item, else opens the
    // pause dialog while the HUD works; the others
    // are for development and come from no device of this platform.
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    // Touch modes: each removes the others' listeners first.
    void setMapTouchMode();
    void setHeroTouchMode();
    void setSkillTouchMode(Skill skill);
    // No listener at all (the level's end); ongoing touches are forgotten.
    void removeTouchListeners();
    bool isHeroTouchModeOn() const;
    bool isSkillTouchModeOn(Skill skill) const;
    // Any of the three strikes waits for its tap.
    bool isStrikeArmed() const;
    // The touches in progress that began on a unit or a build slot.
    const std::map<int, touchInfo>& getTouchRecords() const { return _touches; }
    // No skill button armed.
    void clearSkillSelection();
    // The skill buttons' and the hero icon's callbacks.
    void menuSkill(Ref* sender, Skill skill);
    void menuHero(Ref* sender);
    // The pause button's callback.
    void menuPause(Ref* sender);
    MenuItemCooldown* getSelectedSkillButton() const { return _selectedSkillButton.ptr(); }

    // What was tapped.
    void onTowerPlaceTapped();
    void onUnitTapped(const IntrusivePtr<Unit>& unit);
    // Markers at a scene point: a tap on nothing, a strike that found no road.
    void showEmptyTouch(const Vec2& point);
    void showPlacementFailed(const Vec2& point);

    // Hit tests, in map points. The nearest unit on the map within 50 points,
    // the earlier of equals; null when none.
    Unit* findUnitNear(const Vec2& point) const;
    // The index of the place whose tap area holds the map point, the nearest
    // when several do; -1 when none.
    int findTowerPlaceIndex(const Vec2& point) const;
    IntrusivePtr<TowerPlace> getTowerPlaceAt(const Vec2& point) const;
    // The place at the map point becomes the selection and opens its menu
    // (build on an active place, dig on an inactive one); the same place
    // again, or no place there, clears it and closes the build menu.
    void selectTowerPlace(const Vec2& point);
    // The tower whose menu is open; null when none.
    Unit* getSelectedUnit() const { return _selectedUnit.ptr(); }
    // Forgets the selection and leaves the menus as they are.
    void resetSelectedTowerPlace() { _selectedPlace.reset(nullptr); }
    const std::vector<IntrusivePtr<TowerPlace>>& getTowerPlaces() const { return _towerPlaces; }

    // What the battle model asks of the level (LevelHost).
    const std::vector<TripleRoute>& getRoutes() const override { return _board.getRoutes(); }
    void removeUnit(Unit* unit) override;
    GameBoard* gameBoard() override { return &_board; }
    void loadLevelView(int levelIndex, const pugi::xml_node& root) override;
    void startGame() override;
    void excludeTower(const std::string& tower) override;
    // Empty when a place already answers a tap at the definition's point.
    IntrusivePtr<TowerPlace> addTowerPlace(const TowerPlaseDef& place) override;
    std::vector<Node*> getDecorations(const std::string& name) override;
    Node* levelView() override { return this; }
    // On the objects layer, drawn over what stands higher on the map.
    void addObject(Node* node) override;
    void removeObject(Node* node) override;
    // The shot's look on the objects layer; an effect that sets its own
    // z-order keeps it.
    void createShootEffect(Unit* shooter, Unit* target, const std::string& description) override;
    TowerPlace* getSelectedTowerPlace() override { return _selectedPlace.ptr(); }
    void removeTowerPlace(TowerPlace* place) override;
    // Through the live level-loading scene, which keeps the lists; nothing
    // without one.
    void loadResources(const std::string& listName) override;
    void updateWaveCounter() override;
    // Board callbacks: the waves, the units and the end of the level.
    // The first icon of the level flies the camera towards its route start.
    void createWaveIcon(const Vec2& routeStart, const WaveInfo& wave, UnitLayer layer, float delay) override;
    void revealWaveIcons() override;
    void onStartWave(const WaveInfo& wave) override;
    void onUnitCreated(Unit* unit) override;
    void onUnitKilled(Unit* unit) override;
    void onUnitRevived(Unit* unit, float health) override;
    // Input off, the result sound and the saved result; the dialog a
    // second later.
    void onFinishGame(const FinishLevelParams& result) override;

    // An icon fired after `elapsed` of `total` seconds: the early bonus,
    // the wave started, every icon removed.
    void onWaveIconPressed(WaveIcon* icon, float elapsed, float total);
    const std::vector<IntrusivePtr<WaveIcon>>& getWaveIcons() const { return _waveIcons; }
    // The screen boxes of the HUD's counters and buttons as they show now:
    // the wave icons keep clear of them.
    std::vector<Rect> getHudBoxes() const;
    // The screen boxes of the hero and of the flag by his base as they
    // stand now: a hint on the map keeps them in sight.
    std::vector<Rect> getHeroBoxes() const;

private:
    static GameGS* gameGSInstance;

    GameGS();
    // The HUD layer: the buttons, whose places come with the scene's
    // layout, and the tower menus.
    void createInterface();
    // A layered scene's HUD counters, placed at the top left of the design area.
    static IntrusivePtr<ScoresNode> createScoresNode();
    void onAchievementCompleted(const std::string& name);
    void createTouchListeners();
    // The listener of the skill's targeting mode; null for no skill.
    EventListenerTouchOneByOne* skillListener(Skill skill) const;
    // The end of the opening flight: map mode, the HUD on, the strikes'
    // cooldowns started.
    void onCameraFlightEnded();
    // The map point under a scene point.
    Vec2 toMap(const Vec2& scenePoint) const;
    // A marker at the scene point that grows and fades out.
    void showMarker(const std::string& image, const Vec2& point, bool bounce);
    // The level of the hero's squad skill (0 to 3); a missing or larger one
    // is logged and counts as 0.
    static int heroSkillLevel(const std::string& hero);
    // Forgets the touches in progress and the drag.
    void forgetTouches();
    // Back to the map from an armed strike or box item; false when none was.
    bool disarmStrike();
    // Notes the unit or build slot the touch began on.
    void recordTouch(Touch* touch);
    // The touch has ended: a tap acts on the slot or unit it began and ended
    // on, or closes the tower menu (with the empty-touch mark when asked).
    void endTouch(Touch* touch, bool markEmpty);
    // Ends the map's drag if this finger made it, then the touch.
    void endMapTouch(Touch* touch, bool markEmpty);

    // The gear bonus as a rising figure over the icon that earned it.
    void showStartWaveBonus(int amount, const Vec2& position);
    void removeWaveIcons();
    // The creep's kind is shown to the player once: an icon that opens its
    // info page, and the saved flag that it was shown.
    void createUnitInfo(Unit* creep);
    // The victory or defeat dialog; the board stops.
    void openStatisticWindow(const FinishLevelParams& result);
    // "level" + the level index + the suffix, to the tutorials.
    void dispatchLevelEvent(const std::string& suffix);

    // The tower menu over a tower, the dig menu over an inactive place.
    void openTowerMenu(Unit* tower);
    void closeTowerMenu();
    void openDigMenu(TowerPlace* place);
    void closeDigMenu();

    GameBoard _board;
    IntrusivePtr<Node> _mainLayer;
    IntrusivePtr<Sprite> m_bg;
    IntrusivePtr<Node> _objects;
    IntrusivePtr<Node> _interface;
    IntrusivePtr<TowerPlace> _selectedPlace;
    std::vector<IntrusivePtr<TowerPlace>> _towerPlaces;
    IntrusivePtr<Unit> _selectedUnit;
    float _speedFactor = 1.0f;
    float _waveCooldown = 20.0f;
    int _startWaveBonus = 0;
    IntrusivePtr<MenuCreateTower> _buildMenu;
    IntrusivePtr<MenuTower> _towerMenu;
    IntrusivePtr<MenuDig> _digMenu;
    IntrusivePtr<ScoresNode> _scoresNode;
    std::map<int, touchInfo> _touches;
    ScrollTouchInfo _scroll;
    bool _mapTouchEnabled = true;
    IntrusivePtr<MenuItemImageWithText> _pauseButton;
    // The HUD's strike buttons; absent until the HUD makes them.
    IntrusivePtr<MenuItemCooldown> _desantButton;
    IntrusivePtr<MenuItemCooldown> _airstrikeButton;
    IntrusivePtr<MenuItemCooldown> _heroSkillButton;
    IntrusivePtr<HeroIcon> _heroIcon;
    IntrusivePtr<BoxMenu> _box;
    Menu* _menu = nullptr;
    bool _firstWaveIcon = true;
    std::vector<IntrusivePtr<WaveIcon>> _waveIcons;
    IntrusivePtr<MenuItemCooldown> _selectedSkillButton;
    IntrusivePtr<EventListenerTouchAllAtOnce> _mapListener;
    IntrusivePtr<EventListenerTouchOneByOne> _desantListener;
    IntrusivePtr<EventListenerTouchOneByOne> _airstrikeListener;
    IntrusivePtr<EventListenerTouchOneByOne> _heroListener;
    IntrusivePtr<EventListenerTouchOneByOne> _heroSkillListener;
};

}  // namespace engine
