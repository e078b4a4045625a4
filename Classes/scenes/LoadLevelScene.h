// The scene between the choice of a level and its play. It shows the
// loading layout "ini/gamescene/loading.xml", loads the sprite sheets the
// level needs (the lists of the unit types in its waves, the list "game"
// and the current hero's "hero1", "hero2", ...), then makes the level scene,
// has the board load the level and pushes it. When the level is left it is
// entered again and pops itself 2 s later, back to where the player chose,
// its bar filling over the wait.
//
// While it lives it is the one the level asks for a resource list's sheets
// in play (a tower level's list, the first time one is built):
//
//   Director::getInstance()->pushScene(LoadLevelScene::create(0, GameBoard::kNormalMode).ptr());
//   ...
//   if (LoadLevelScene* loading = LoadLevelScene::getInstance()) loading->loadResources("minigun2");
//
// The layout's "resources" element holds the lists, each an element with a
// "name" whose children give a sheet's "path" and atlas "name":
//
//   <resources>
//     <list name="creep_fast"><sheet path="images/units/creeps.plist" name="creeps"/></list>
//   </resources>
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/2d/Scene.h"
#include "qk/IntrusivePtr.h"
#include "qk/LayerLoader.h"
#include "qk/NodeExt.h"

namespace engine {

class LoadLevelScene : public Scene, public NodeExt {
public:
    using Atlas = LayerLoader::Atlas;
    // The loading layer's tag; it sits at z-order 999.
    static constexpr int kLoaderTag = 291;
    static constexpr float kPopDelay = 2.0f;

    // Never empty.
    static IntrusivePtr<LoadLevelScene> create(unsigned levelIndex, int gameMode);
    // The latest loading scene still alive; null when none is.
    static LoadLevelScene* getInstance();

    ~LoadLevelScene() override;

    void onEnter() override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    // Loads the list's sheets now, with RGBA4444 textures, and marks their
    // atlases for unloading. A list the layout does not define loads nothing.
    void loadResources(const std::string& listName);

    // The unit names of the level file's waves ("waves" in normal mode,
    // "waves_hard" in any other): each wave's and each of its entries'
    // "name", else "defaultname", else the empty name.
    static std::set<std::string> levelUnits(const pugi::xml_node& level, int gameMode);
    // The sheets the level needs, in loading order: the lists of its unit
    // names in name order (the empty name skipped), "game", then the hero's.
    std::vector<Atlas> levelAtlases() const;

    unsigned getLevelIndex() const { return _levelIndex; }
    int getGameMode() const { return _gameMode; }
    bool isLaunched() const { return _launched; }

private:
    LoadLevelScene();
    bool init(unsigned levelIndex, int gameMode);
    void readLevelUnits();
    void loadLevelResources();
    void onResourcesLoaded();
    void launchLevel();

    unsigned _levelIndex = static_cast<unsigned>(-1);
    int _gameMode = 1;
    bool _launched = false;
    // The sheets came in before the scene entered (all of them cached): the
    // level starts when it enters, never under the scene that pushes this one.
    bool _loadedBeforeEnter = false;
    std::set<std::string> _unitNames;
    std::map<std::string, std::vector<Atlas>> _resourceLists;
};

}  // namespace engine
