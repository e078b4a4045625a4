// The level host of the battle model's tests: the current host while it
// lives, handing the model the test's board and noting, in order, each call
// the model makes of the level scene. Like the scene, it starts the board's
// game at the end of the level view, and it answers the level parameters'
// "level in play" hook with the board's mode, so the level's fuel is spent.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/game/FinishLevelParams.h"
#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/TowerPlaseDef.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/WaveInfo.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/support/LevelParams.h"
#include "qk/Common.h"
#include "qk/IntrusivePtr.h"

namespace testsupport {

class RecordingLevelHost : public engine::LevelHost {
public:
    struct WaveIcon {
        engine::Vec2 position;
        int wave = 0;
        engine::UnitLayer layer = engine::UnitLayer::earth;
        float delay = 0.0f;
    };

    explicit RecordingLevelHost(engine::GameBoard& board) : _board(board) {
        setCurrent(this);
        engine::LevelParams::shared()->gameModeOfLevelInPlay = [this] { return _board.getGameMode(); };
    }
    ~RecordingLevelHost() override {
        engine::LevelParams::shared()->gameModeOfLevelInPlay = nullptr;
        setCurrent(nullptr);
    }

    const std::vector<engine::TripleRoute>& getRoutes() const override { return _board.getRoutes(); }
    // As the scene does: the board takes the unit off the map.
    void removeUnit(engine::Unit* unit) override {
        calls.push_back("removeUnit " + unit->getName());
        _board.removeUnit(unit);
    }
    engine::GameBoard* gameBoard() override { return &_board; }

    void loadLevelView(int levelIndex, const pugi::xml_node& root) override {
        calls.push_back("loadLevelView " + toStr(levelIndex) + " " + root.name() + " with " +
                        toStr(static_cast<int>(_board.getRoutes().size())) + " routes");
        _board.startGame();
    }
    void startGame() override { calls.push_back("startGame"); }
    void excludeTower(const std::string& tower) override { calls.push_back("excludeTower " + tower); }
    IntrusivePtr<engine::TowerPlace> addTowerPlace(const engine::TowerPlaseDef& place) override {
        calls.push_back("addTowerPlace");
        places.push_back(place);
        return {};
    }
    std::vector<engine::Node*> getDecorations(const std::string& name) override {
        calls.push_back("getDecorations " + name);
        return decorations[name];
    }

    void addObject(engine::Node* node) override {
        calls.push_back("addObject " + node->getName());
        if (objects) objects->addChild(node);
        node->setLocalZOrder(-static_cast<int>(node->getPosition().y));
    }
    void onUnitCreated(engine::Unit* unit) override { calls.push_back("onUnitCreated " + unit->getName()); }
    void createShootEffect(engine::Unit* shooter, engine::Unit* target,
                           const std::string& description) override {
        calls.push_back("createShootEffect " + shooter->getName() + ">" + target->getName() + " " +
                        description);
        if (onShootEffect) onShootEffect();
    }

    void removeObject(engine::Node* node) override {
        calls.push_back("removeObject " + node->getName());
        if (objects && node->getParent() == objects.ptr()) objects->removeChild(node);
    }
    engine::Node* levelView() override { return view.ptr(); }
    engine::TowerPlace* getSelectedTowerPlace() override { return selectedPlace.ptr(); }
    // Like the scene, it lets the place go and ends the choice.
    void removeTowerPlace(engine::TowerPlace* place) override {
        calls.push_back(std::string("removeTowerPlace") + (place == selectedPlace.ptr() ? " selected" : ""));
        selectedPlace = nullptr;
    }
    void onGearSpent(int amount, const engine::Vec2& position) override {
        calls.push_back("onGearSpent " + toStr(amount) + " at " + toStr(position));
    }
    void loadResources(const std::string& listName) override { calls.push_back("loadResources " + listName); }
    void onUnitKilled(engine::Unit* unit) override { calls.push_back("onUnitKilled " + unit->getName()); }
    void onUnitRevived(engine::Unit* unit, float health) override {
        calls.push_back("onUnitRevived " + unit->getName() + " " + toStr(health));
    }
    void revealWaveIcons() override { calls.push_back("revealWaveIcons"); }
    void onFinishGame(const engine::FinishLevelParams& result) override {
        calls.push_back("onFinishGame lives " + toStr(result.livesLeft) + " stars " + toStr(result.stars));
    }

    void updateWaveCounter() override {
        const engine::WaveGenerator* waves = engine::WaveGenerator::shared();
        calls.push_back("updateWaveCounter " + toStr(waves->getWaveNumber()) + "/" +
                        toStr(static_cast<int>(waves->getWavesCount())));
    }
    void onWaveRoute(const std::vector<engine::Vec2>&, engine::UnitLayer layer) override {
        calls.push_back("onWaveRoute " + toStr(static_cast<int>(layer)));
    }
    void createWaveIcon(const engine::Vec2& routeStart, const engine::WaveInfo& wave, engine::UnitLayer layer,
                        float delay) override {
        calls.push_back("createWaveIcon " + toStr(wave.index));
        icons.push_back({routeStart, wave.index, layer, delay});
    }
    void onStartWave(const engine::WaveInfo& wave) override {
        calls.push_back("onStartWave " + toStr(wave.index));
    }

    // What a wave icon does when pressed: the icons go and the announced
    // wave starts on the generator's next step.
    void pressWaveIcons() {
        icons.clear();
        engine::WaveGenerator::shared()->resume();
    }

    // The calls whose text begins with `prefix`, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        }
        return out;
    }

    std::vector<std::string> calls;
    std::vector<engine::TowerPlaseDef> places;
    std::vector<WaveIcon> icons;
    std::map<std::string, std::vector<engine::Node*>> decorations;
    // The place the player chose, as `getSelectedTowerPlace` answers.
    IntrusivePtr<engine::TowerPlace> selectedPlace;
    // The level's view and the layer the map's objects go on, when a test
    // gives them: timed actions run only on nodes of a running view.
    IntrusivePtr<engine::Node> view;
    IntrusivePtr<engine::Node> objects;
    // Runs inside each shot effect call, as the scene's work would.
    std::function<void()> onShootEffect;

private:
    engine::GameBoard& _board;
};

}  // namespace testsupport
