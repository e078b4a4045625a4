// A level started as the level-loading scene leaves it, for the tests and
// benchmarks that skip the main menu and the world map.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/UserData.h"
#include "engine/base/Director.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"
#include "qk/SmartScene.h"
#include "qk/loadxml/XmlLoader.h"

namespace levellaunch {

// The sheets of one list of the level-loading layout ("game", "hero1"),
// in the texture format in force.
inline void loadSheetList(const std::string& name) {
    pugi::xml_document layout;
    loadXmlDocument(layout, "ini/gamescene/loading.xml");
    for (const pugi::xml_node list : layout.document_element().child("resources").children()) {
        if (list.attribute("name").as_string() != name) continue;
        for (const pugi::xml_node sheet : list.children())
            engine::ImageManager::shared()->loadAtlas(sheet.attribute("path").as_string(),
                                                      sheet.attribute("name").as_string());
    }
}

// The level in normal mode pushed over the running scene, with the sheets
// the level-loading scene would have loaded for it: the creeps', and of the
// loading layout the "game" list (effects, strikes, auras) and the current
// hero's.
inline void pushLevel(int levelIndex) {
    engine::ImageManager::shared()->loadAtlas("images/units/creeps.plist", "creeps");
    loadSheetList("game");
    loadSheetList("hero" + std::to_string(engine::UserData::shared()->hero_getCurrent() + 1));
    const IntrusivePtr<engine::SmartScene> level = engine::GameGS::createScene();
    engine::GameGS::getInstance()->getGameBoard().loadLevel(levelIndex, engine::GameBoard::kNormalMode);
    engine::Director::getInstance()->pushScene(level.ptr());
}

}  // namespace levellaunch
