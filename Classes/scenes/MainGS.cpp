/*
 * The main menu layer. init loads the layout, whose resources element fills _textures and _atlases
 * through loadXmlEntity, then starts a hidden LayerLoader over them. The menu is enabled when the
 * loader calls back. A callback that arrives before the layer has entered waits in
 * _loadedBeforeEnter and runs from onEnter. The start button opens the map, first making a new
 * loader if the first preload has not finished. The store-page buttons go through PlatformLinks.
 */
#include "Classes/scenes/MainGS.h"

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/plugins/PlatformBridge.h"
#include "Classes/plugins/PlatformLinks.h"
#include "Classes/scenes/map/MapLayer.h"
#include "engine/2d/Menu.h"
#include "engine/base/Director.h"
#include "qk/AudioEngine.h"
#include "qk/SmartScene.h"

using namespace engine;

namespace {

constexpr const char* kLayoutDir = "ini/maings";
constexpr const char* kLayoutFile = "mainlayer.xml";
constexpr const char* kMenuName = "mainmenu";
constexpr const char* kMusic = "##music_mainmenu##";

}  // namespace

IntrusivePtr<Scene> MainGS::scene() {
    const IntrusivePtr<MainGS> layer = create();
    if (!layer) return {};
    return SmartScene::create(layer);
}

bool MainGS::init() {
    // Building the catalogue unlocks the first tower.
    qkTowersInfo::shared();
    if (!Layer::init()) return false;
    NodeExt::load(kLayoutDir, kLayoutFile);
    // The layout must provide a Menu named "mainmenu": the steps below use _menu without a check.
    _menu = dynamic_cast<Menu*>(getChildByName(kMenuName));
    // Disabled before the loader may call back, which with everything cached
    // is at once.
    _menu->setEnabled(false);
    createLoader([this] { onResourcesLoaded(); });
    runEvent("oncreate");
    runEvent("showLogo");
    return true;
}

void MainGS::onEnter() {
    Layer::onEnter();
    AudioEngine::shared()->playMusic(kMusic, true);
    setKeyboardEnabled(true);
    if (_loadedBeforeEnter) {
        // Moved out and cleared before the call, so the stored completion runs only once.
        const std::function<void()> onLoaded = std::move(_loadedBeforeEnter);
        _loadedBeforeEnter = nullptr;
        onLoaded();
    }
}

void MainGS::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key == EventKeyboard::KeyCode::KEY_BACK) Director::getInstance()->popScene();
}

bool MainGS::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    for (const pugi::xml_node texture : element.child("textures").children())
        _textures.emplace_back(texture.attribute("path").as_string());
    for (const pugi::xml_node atlas : element.child("atlases").children())
        _atlases.emplace_back(atlas.attribute("path").as_string(), atlas.attribute("name").as_string());
    return true;
}

NodeExt::Callback MainGS::get_callback_by_description(const std::string& name) {
    // Each returned callback captures this. An unknown name gives an empty callback.
    if (name == "pushGame") return [this](Ref* sender) { pushGame(sender); };
    // A page that did not open is said, so the button does not seem dead.
    if (name == "moreApps")
        return [this](Ref*) {
            if (!PlatformLinks::getInstance().openMoreGamesPage()) runEvent("pageunavailable");
        };
    if (name == "rateMe")
        return [this](Ref*) {
            if (!PlatformLinks::getInstance().openGamePage()) runEvent("pageunavailable");
        };
    if (name == "exit") return [](Ref*) { Director::getInstance()->end(); };
    return {};
}

void MainGS::createLoader(const std::function<void()>& onLoaded) {
    // The check is made when the loader calls back, not when it is created. A running layer runs
    // onLoaded at once; otherwise the callback is stored for onEnter.
    _loader = LayerLoader::create(_textures, [this, onLoaded] {
        if (isRunning())
            onLoaded();
        else
            _loadedBeforeEnter = onLoaded;
    });
    _loader->setVisible(false);
    // Added before the sheets are queued: a cached sheet calls back inside
    // the call that queues it.
    addChild(_loader.ptr(), kLoaderTag, kLoaderTag);
    _loader->addPlists(_atlases);
}

void MainGS::onResourcesLoaded() {
    _menu->setEnabled(true);
    removeChildByTag(kLoaderTag, true);
    // "resourcesloaded" runs only after the first completion. The call from openMap finds
    // _resourcesLoaded already set and skips it.
    if (!_resourcesLoaded) runEvent("resourcesloaded");
    _resourcesLoaded = true;
    notifyPlatform("chooseAds");
}

void MainGS::pushGame(Ref*) {
    // Disabling the menu first makes repeated presses do nothing until a completion enables it
    // again.
    if (!_menu->isEnabled()) return;
    _menu->setEnabled(false);
    if (_resourcesLoaded)
        openMap();
    else
        createLoader([this] { openMap(); });
}

void MainGS::openMap() {
    // Enables the menu again, so it works when the player returns from the map or when the map
    // cannot be built.
    onResourcesLoaded();
    // A map that cannot be built has been logged; the menu stays.
    if (const IntrusivePtr<SmartScene> map = MapLayer::createScene())
        Director::getInstance()->pushScene(map.ptr());
}
