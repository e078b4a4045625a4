// A full battle on the biggest level, for the draw-call test and the frame
// benchmark: every build slot dug and built up to its tower's top level
// (the four kinds in turn), creeps walking every route into the towers'
// shots, and the HUD over it all; and the frame's draw calls counted by
// part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/MenuCreateTower.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/scenes/gamegs/WaveIcon.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Camera.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"
#include "tests/Classes/scenes/LevelLaunch.h"

namespace battleframe {

// The level with the most build slots and routes ("ini/maps/map1.xml").
constexpr int kBiggestLevel = 1;
constexpr int kTopLevel = 5;
constexpr const char* kTowerKinds[] = {"minigun", "cannon", "tesla", "frost"};
// Frames from the first announced wave until the creeps fill the roads, at
// 60 frames a second.
constexpr int kSteadyFrames = 900;
// The most draw calls such a frame takes. Sheets of towers, creeps, shots
// and effects interleave by depth on the map; a draw binds several of them,
// so the objects cost one draw per handful of sheets, and each HUD label one.
constexpr std::int64_t kDrawCallCeiling = 20;

// Every slot dug, built and upgraded to the top level, paid from gear given
// for it, with the laboratory allowing every level; the shots' and the
// towers' sheets come as the level-loading scene gives them. Lives to spare
// for the creeps that get through. The number of towers that reached the
// top level.
inline int buildEverySlot(engine::GameGS& game) {
    engine::GameBoard& board = game.getGameBoard();
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA4444);
    levellaunch::loadSheetList("game");
    for (const char* kind : kTowerKinds) {
        engine::UserData::shared()->tower_upgradeLevel(kind, kTopLevel);
        levellaunch::loadSheetList(std::string(kind) + "1");
    }
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    // Short enough for the HUD's counters to show as in play.
    engine::ScoreCounter::shared()->set(engine::ScoreCounter::kGear, 20000, false);
    engine::ScoreCounter::shared()->set(engine::ScoreCounter::kLives, 9999, false);
    int built = 0;
    int slot = 0;
    // A copy: building removes the place from the scene's list.
    const auto places = game.getTowerPlaces();
    for (const IntrusivePtr<engine::TowerPlace>& place : places) {
        if (!place->getActive()) board.activateTowerPlace(place);
        game.selectTowerPlace(place->getPosition());
        IntrusivePtr<engine::Unit> tower = board.placeTower(kTowerKinds[slot++ % 4]);
        if (!tower) continue;
        for (int level = 1; level < kTopLevel; ++level) {
            board.upgradeTower(tower);
            tower = board.getUnits().back();
        }
        if (tower->getCurrentLevel() == kTopLevel) ++built;
    }
    game.resetSelectedTowerPlace();
    if (engine::MenuCreateTower* menu = game.getBuildMenu(); menu && !menu->isClosed()) menu->disappearance();
    return built;
}

inline int creepsOnBoard(engine::GameGS& game) {
    int count = 0;
    for (const auto& unit : game.getGameBoard().getUnits()) {
        if (unit->getUnitType() == static_cast<int>(engine::UnitType::creep)) ++count;
    }
    return count;
}

// The announced wave starts at once, as a player tapping its icon would,
// and more creeps come on every route, one every third of a second, until
// the map holds its share. No creep dies: each has far more health than
// the towers take in a battle and is hurt enough to show its bar, so the
// roads stay full. Run once a frame.
class SteadyWaves {
public:
    static constexpr int kCreepsOnMap = 24;

    void step(engine::GameGS& game) {
        if (!game.getWaveIcons().empty())
            game.onWaveIconPressed(game.getWaveIcons().front().ptr(), 0.0f, 0.0f);
        engine::GameBoard& board = game.getGameBoard();
        if (creepsOnBoard(game) < kCreepsOnMap && _frames % kFramesApart == 0) {
            const int sent = _frames / kFramesApart;
            const unsigned route = static_cast<unsigned>(sent) % (kFlightPath + 1);
            const char* kind = route == kFlightPath ? "creep_flyer" : kWalkers[sent % 3];
            board.createCreepOnRoute(kind, engine::RouteSubType::random, route);
        }
        ++_frames;
        for (const auto& unit : board.getUnits()) {
            if (unit->getUnitType() != static_cast<int>(engine::UnitType::creep) ||
                unit->getHealthRate() >= kEndless)
                continue;
            unit->setHealthRate(kEndless);
            unit->setHealth(unit->getMaxHealth() * 0.9f);
        }
    }

private:
    static constexpr int kFramesApart = 20;
    // Times a creep's own health.
    static constexpr float kEndless = 1e5f;
    static constexpr const char* kWalkers[] = {"creep_fast", "creep_armored", "creep_medic"};
    // The biggest level's flight path; its two roads come before it.
    static constexpr unsigned kFlightPath = 2;

    int _frames = 0;
};

// Draw calls of one frame of the scene, by part: the map, the objects over
// it (units, towers, shots, effects) and the HUD over both. Each part is
// what the frame costs more with it shown; the scene's step does not run.
struct DrawCalls {
    std::int64_t map = 0;
    std::int64_t objects = 0;
    std::int64_t hud = 0;
    std::int64_t total() const { return map + objects + hud; }
};

inline std::int64_t drawCallsOfFrame(engine::Scene* scene) {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    renderer->clear();
    renderer->setDrawnBatches(0);
    scene->render(renderer);
    return renderer->getDrawnBatches();
}

inline DrawCalls countDrawCalls(engine::Scene* scene, engine::GameGS& game) {
    // Everything off the main layer's branch of the scene is HUD (the
    // cameras film it all).
    std::vector<engine::Node*> hud;
    for (engine::Node* branch = game.getMainLayer(); branch != scene && branch->getParent();
         branch = branch->getParent()) {
        for (engine::Node* sibling : branch->getParent()->getChildren()) {
            if (sibling != branch && sibling->isVisible() && !dynamic_cast<engine::Camera*>(sibling))
                hud.push_back(sibling);
        }
    }
    engine::Node* objects = game.getObjectsLayer();
    const std::int64_t all = drawCallsOfFrame(scene);
    for (engine::Node* node : hud)
        node->setVisible(false);
    const std::int64_t withoutHud = drawCallsOfFrame(scene);
    const bool objectsShown = objects->isVisible();
    objects->setVisible(false);
    const std::int64_t mapAlone = drawCallsOfFrame(scene);
    objects->setVisible(objectsShown);
    for (engine::Node* node : hud)
        node->setVisible(true);
    return DrawCalls{mapAlone, withoutHud - mapAlone, all - withoutHud};
}

}  // namespace battleframe
