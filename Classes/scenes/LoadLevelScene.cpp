/*
 * Drives a level's loading. init loads the layout, whose resources element fills _resourceLists,
 * then reads the unit names from the level file's waves and queues the matching sheets in a
 * LayerLoader child. When the loader finishes, the level launches at once if the scene is running;
 * otherwise the launch waits for onEnter. After the launch the scene stays under the level, and
 * entering it again means the level was left. A file-level pointer tracks the newest instance.
 */
#include "Classes/scenes/LoadLevelScene.h"

#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionProgressTimer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr const char* kLayoutDir = "ini/gamescene";
constexpr const char* kLayoutFile = "loading.xml";
constexpr int kLoaderZOrder = 999;

LoadLevelScene* liveInstance = nullptr;

}  // namespace

IntrusivePtr<LoadLevelScene> LoadLevelScene::create(unsigned levelIndex, int gameMode) {
    IntrusivePtr<LoadLevelScene> scene(new LoadLevelScene());
    scene->release();
    scene->init(levelIndex, gameMode);
    return scene;
}

LoadLevelScene* LoadLevelScene::getInstance() {
    return liveInstance;
}

LoadLevelScene::LoadLevelScene() {
    // Each construction takes over the pointer, so getInstance returns the newest scene.
    liveInstance = this;
}

LoadLevelScene::~LoadLevelScene() {
    // A newer scene's pointer stays: the level it runs still loads through it.
    if (liveInstance == this) liveInstance = nullptr;
}

bool LoadLevelScene::init(unsigned levelIndex, int gameMode) {
    Scene::init();
    _levelIndex = levelIndex;
    _gameMode = gameMode;
    // Must come before loadLevelResources: loading the layout is what fills _resourceLists through
    // loadXmlEntity.
    NodeExt::load(kLayoutDir, kLayoutFile);
    readLevelUnits();
    loadLevelResources();
    return true;
}

bool LoadLevelScene::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    for (const pugi::xml_node list : element.children()) {
        // operator[] creates the list the first time its name is seen, and clear makes a repeated
        // name replace the earlier entries rather than add to them.
        std::vector<Atlas>& atlases = _resourceLists[list.attribute("name").as_string()];
        atlases.clear();
        for (const pugi::xml_node entry : list.children())
            atlases.emplace_back(entry.attribute("path").as_string(), entry.attribute("name").as_string());
    }
    return true;
}

std::set<std::string> LoadLevelScene::levelUnits(const pugi::xml_node& level, int gameMode) {
    const auto nameOf = [](const pugi::xml_node& node) {
        std::string name = node.attribute("defaultname").as_string();
        // A present "name" attribute wins even when it is empty. A node with neither attribute
        // gives the empty name.
        if (const pugi::xml_attribute own = node.attribute("name")) name = own.as_string();
        return name;
    };
    std::set<std::string> names;
    // A missing waves element is a null node with no children, so it yields no names.
    for (const pugi::xml_node wave : level.child(gameMode == 1 ? "waves" : "waves_hard").children()) {
        names.insert(nameOf(wave));
        for (const pugi::xml_node unit : wave.children())
            names.insert(nameOf(unit));
    }
    return names;
}

void LoadLevelScene::readLevelUnits() {
    const std::string path = "ini/maps/map" + toStr(static_cast<int>(_levelIndex)) + ".xml";
    pugi::xml_document document;
    // A level file that does not load is logged there; the level still gets
    // its common sheets.
    loadXmlDocument(document, path.c_str());
    // If the file did not load, document_element is a null node and the set comes back empty.
    _unitNames = levelUnits(document.document_element(), _gameMode);
}

std::vector<LoadLevelScene::Atlas> LoadLevelScene::levelAtlases() const {
    std::vector<Atlas> atlases;
    const auto add = [&](const std::string& listName) {
        const auto list = _resourceLists.find(listName);
        if (list != _resourceLists.end())
            atlases.insert(atlases.end(), list->second.begin(), list->second.end());
    };
    for (const std::string& name : _unitNames) {
        if (!name.empty()) add(name);
    }
    add("game");
    // Hero lists are numbered from 1, so for example hero_getCurrent 0 loads "hero1".
    add("hero" + toStr(UserData::shared()->hero_getCurrent() + 1));
    return atlases;
}

void LoadLevelScene::loadLevelResources() {
    // With nothing to load the loader calls back on the frame after this
    // scene enters, so a level without lists still starts.
    LayerLoader* loader = LayerLoader::create({}, [this] { onResourcesLoaded(); });
    addChild(loader, kLoaderZOrder, kLoaderTag);
    const std::vector<Atlas> atlases = levelAtlases();
    for (const Atlas& atlas : atlases)
        ImageManager::shared()->markAtlasForUnload(atlas.second);
    loader->addPlists(atlases);
}

void LoadLevelScene::onResourcesLoaded() {
    // isRunning is false until the scene has entered. Launching before then would push the level
    // over the scene that is pushing this one.
    if (isRunning())
        launchLevel();
    else
        _loadedBeforeEnter = true;
}

void LoadLevelScene::launchLevel() {
    const IntrusivePtr<SmartScene> level = GameGS::createScene();
    // The level scene must be created before GameGS::getInstance is used to reach the board. The
    // board loads the level before the push.
    GameGS::getInstance()->getGameBoard().loadLevel(static_cast<int>(_levelIndex), _gameMode);
    Director::getInstance()->pushScene(level.ptr());
    // From here on, every onEnter takes the return path and pops the scene.
    _launched = true;
    // The loader is hidden rather than removed, because onEnter shows it again to fill the bar on
    // the way back.
    if (Node* loader = getChildByTag(kLoaderTag)) loader->setVisible(false);
}

void LoadLevelScene::onEnter() {
    Scene::onEnter();
    if (_launched) {
        // Nothing loads on the way back, but the player waits all the same:
        // the bar fills over the wait, so the screen is seen to go on.
        if (auto* loader = dynamic_cast<LayerLoader*>(getChildByTag(kLoaderTag))) {
            loader->setVisible(true);
            loader->getProgressBar()->stopAllActions();
            loader->getProgressBar()->runAction(ProgressFromTo::create(kPopDelay, 0.0f, 100.0f));
        }
        runAction(Sequence::create(DelayTime::create(kPopDelay),
                                   CallFunc::create([] { Director::getInstance()->popScene(); })));
    } else if (_loadedBeforeEnter) {
        // Cleared before launching, so this branch runs at most once.
        _loadedBeforeEnter = false;
        launchLevel();
    }
}

void LoadLevelScene::loadResources(const std::string& listName) {
    const auto list = _resourceLists.find(listName);
    if (list == _resourceLists.end()) return;
    for (const auto& [sheet, name] : list->second) {
        // The format is switched only around loadAtlas, so only these sheets get RGBA4444
        // textures. Afterwards it is set to RGBA8888, not to whatever it was before.
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
        ImageManager::shared()->loadAtlas(sheet, name);
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        ImageManager::shared()->markAtlasForUnload(name);
    }
}

}  // namespace engine
