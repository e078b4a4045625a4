// The main menu, the program's first screen. It shows the layout
// "ini/maings/mainlayer.xml" and preloads the sprite sheets and textures its
// "resources" element lists behind an invisible loading layer, with the menu
// "mainmenu" disabled until they are in; then the menu starts the game,
// opens the two store pages or ends the program. It stays on the scene
// stack under the screens it opens, and greets the player again with its
// music when they come back.
//
//   Director::getInstance()->runWithScene(MainGS::scene().ptr());
//
// Layout: the menu's items name their callbacks ("pushGame", "moreApps",
// "rateMe", "exit"); the event lists "oncreate" and "showLogo" run at
// creation, "resourcesloaded" once, when the first preload is done, and
// "pageunavailable" when a store page did not open.
//
//   <resources>
//     <textures><t path="images/map/worldmap.jpg"/></textures>
//     <atlases><a path="images/units/creeps.plist" name="creeps"/></atlases>
//   </resources>
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "qk/IntrusivePtr.h"
#include "qk/LayerLoader.h"
#include "qk/NodeExt.h"

namespace engine {
class Menu;
}

class MainGS : public engine::Layer, public engine::NodeExt {
public:
    // The loading layer's tag and z-order.
    static constexpr int kLoaderTag = 999;

    QK_CREATE_FUNC(MainGS)
    // A layered scene with a new main menu as its main layer.
    static IntrusivePtr<engine::Scene> scene();

    bool init() override;
    void onEnter() override;
    // The back key pops the menu's scene: the program ends when it is the last.
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    Callback get_callback_by_description(const std::string& name) override;

    // Opens the world map; nothing while the menu is disabled (a preload or a
    // start already under way).
    void pushGame(engine::Ref* sender);

    engine::Menu* getMenu() const { return _menu.ptr(); }
    bool areResourcesLoaded() const { return _resourcesLoaded; }
    const std::vector<std::string>& getTextures() const { return _textures; }
    const std::vector<engine::LayerLoader::Atlas>& getAtlases() const { return _atlases; }

protected:
    MainGS() = default;

private:
    // An invisible loading layer over the layout's resources that calls
    // `onLoaded` once they are in, and not before this layer has entered.
    void createLoader(const std::function<void()>& onLoaded);
    void onResourcesLoaded();
    void openMap();

    IntrusivePtr<engine::Menu> _menu;
    std::vector<std::string> _textures;
    std::vector<engine::LayerLoader::Atlas> _atlases;
    bool _resourcesLoaded = false;
    // The loader taken out of the layer from inside its own completion lives
    // on here, so the completion returns into a loader that still exists.
    IntrusivePtr<engine::LayerLoader> _loader;
    // A completion that came before this layer entered (everything cached)
    // runs when it enters.
    std::function<void()> _loadedBeforeEnter;
};
