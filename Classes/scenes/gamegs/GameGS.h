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
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "engine/2d/Layer.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/SmartScene.h"

namespace engine {

class Menu;
class Unit;

class GameGS : public Layer, public NodeExt, public LevelHost {
public:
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

    GameBoard& getGameBoard() { return _board; }
    Node* getMainLayer() const { return _mainLayer.ptr(); }
    Node* getObjectsLayer() const { return _objects.ptr(); }
    Node* getInterfaceLayer() const { return _interface.ptr(); }
    // The HUD counters; a child of the layered scene, not of this layer.
    Node* getScoresNode() const { return _scoresNode.ptr(); }
    float getSpeedFactor() const { return _speedFactor; }

    // Drops what the level put on the screen and stops its step; the board
    // itself is cleared when the scene goes.
    void clearLevel();

    virtual bool isMapTouchEnabled() const { return _mapTouchEnabled; }
    virtual void setMapTouchEnabled(bool enabled) { _mapTouchEnabled = enabled; }

    // Build slots and the selection.
    //
    // The index of the place whose tap area holds the map point, the nearest
    // when several do; -1 when none.
    int findTowerPlaceIndex(const Vec2& point) const;
    IntrusivePtr<TowerPlace> getTowerPlaceAt(const Vec2& point) const;
    // The place at the map point becomes the selection; the same place again,
    // or no place there, clears it.
    void selectTowerPlace(const Vec2& point);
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
    // On the objects layer, drawn over what stands higher on the map.
    void addObject(Node* node) override;
    void removeObject(Node* node) override;
    TowerPlace* getSelectedTowerPlace() override { return _selectedPlace.ptr(); }
    void removeTowerPlace(TowerPlace* place) override;
    // Through the live level-loading scene, which keeps the lists; nothing
    // without one.
    void loadResources(const std::string& listName) override;

private:
    static GameGS* gameGSInstance;

    GameGS();
    // The HUD layer; the buttons and menus come with the interface's layout.
    void createInterface();
    // A layered scene's HUD counters, placed at the top left of the design area.
    static IntrusivePtr<Node> createScoresNode();
    void onAchievementCompleted(const std::string& name);

    GameBoard _board;
    IntrusivePtr<Node> _mainLayer;
    IntrusivePtr<Sprite> m_bg;
    IntrusivePtr<Node> _objects;
    IntrusivePtr<Node> _interface;
    IntrusivePtr<TowerPlace> _selectedPlace;
    std::vector<IntrusivePtr<TowerPlace>> _towerPlaces;
    float _speedFactor = 1.0f;
    IntrusivePtr<Node> _scoresNode;
    bool _mapTouchEnabled = true;
    Menu* _menu = nullptr;
};

}  // namespace engine
