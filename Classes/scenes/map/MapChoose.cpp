// The choose window of a level: the layout "ini/map/choose.xml" filled with
// the level's figures through macros that live only while it is built, the
// stars each mode can earn, the preview, and the ways to close it (a tap
// beside the panel that no control claims, the back key, its own "onexit"
// list).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/map/MapLayer.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItemImage.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/Language.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr const char* kChooseFile = "ini/map/choose.xml";
constexpr const char* kCatcherImage = "images/square.png";
constexpr int kCatcherZOrder = -9999;
constexpr float kCatcherScale = 9999.0f;
constexpr std::uint8_t kCatcherOpacity = 1;
// The preview covers this many points whatever its picture's size.
constexpr float kPreviewWidth = 280.0f;
constexpr float kPreviewHeight = 270.0f;
constexpr std::size_t kNormalStars = 3;
// The play button's caption moves up over the fuel cost.
constexpr float kPlayTextScale = 0.6f;
constexpr float kPlayTextY = 44.0f;

using Macros = std::vector<std::pair<std::string, std::string>>;

Macros chooseMacros(int level) {
    LevelParams& params = *LevelParams::shared();
    return {
        {"cost_normalmode", toStr(params.getFuel(level, false))},
        {"cost_hardmode", toStr(params.getFuel(level, true))},
        {"gold_normalmode", toStr(params.getAward(level, 3, false))},
        {"gold_hardmode", toStr(params.getAward(level, 1, true))},
        {"gear_normalmode", toStr(params.getStartScore(level, false))},
        {"gear_hardmode", toStr(params.getStartScore(level, true))},
        {"waves_normalmode", toStr(params.getWavesCount(level, false))},
        {"waves_hardmode", toStr(params.getWavesCount(level, true))},
        {"lives_normalmode", toStr(params.getHealths(level, false))},
        {"lives_hardmode", toStr(params.getHealths(level, true))},
        // Normal mode leaves no tower out, whatever a level file lists.
        {"exclude_normalmode", ""},
        {"exclude_hardmode", params.getExclude(level, true)},
        {"preview_caption", Language::shared()->string("gamechoose_level") + toStr(level + 1)},
    };
}

// A node the window's layout must have.
Node* required(NodeExt* window, const std::string& path) {
    Node* node = window->getChildByPath(path);
    ENGINE_ASSERT_MSG(node, ("the choose window has no \"" + path + "\"").c_str());
    return node;
}

std::string requiredParam(NodeExt* side, const std::string& name) {
    const auto found = side->getParamCollection().find(name);
    ENGINE_ASSERT_MSG(found != side->getParamCollection().end(),
                      ("the choose window lacks the parameter \"" + name + "\"").c_str());
    return found->second;
}

void addStars(Node* row, const std::string& image, const std::vector<std::string>& points) {
    for (const std::string& point : points) {
        Sprite* sprite = ImageManager::sprite(image);
        const bool star = sprite->getTexture() != nullptr;
        ENGINE_ASSERT(star);
        sprite->setPosition(strToPoint(point));
        row->addChild(sprite);
    }
}

void addPreview(Node* frame, int level) {
    const std::string file = "images/maps/map" + toStr(level + 1) + ".jpg";
    Sprite* preview = Sprite::create(file);
    const Size size = preview ? preview->getContentSize() : Size();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        log("engine: the level's preview [%s] did not load; the window opens without it", file.c_str());
        return;
    }
    preview->setScale(kPreviewWidth / size.width, kPreviewHeight / size.height);
    // Over the layout's dark frame, which shows as a border around it.
    frame->addChild(preview, 1);
}

}  // namespace

void MapLayer::cb_showChoose(Ref* sender, int level) {
    _selectedLevel = level;
    const IntrusivePtr<Layer> window = buildChooseWindow(level);
    if (!window) {
        cb_pushGame(sender, GameBoard::kNormalMode);
        return;
    }
    pushDialog(window);
    TutorialManager::shared()->dispatch("map_onchoose");
}

IntrusivePtr<Layer> MapLayer::buildChooseWindow(int level) {
    const Macros macros = chooseMacros(level);
    for (const auto& [name, value] : macros)
        xmlLoader::set_macro(name, value);
    IntrusivePtr<LayerExt> window;
    // A missing layout gives no window; the loader would stop on it.
    if (FileUtils::getInstance()->isFileExist(kChooseFile)) {
        xmlLoader::setCallbackProvider(this);
        window = xmlLoader::load_node<LayerExt>(kChooseFile);
        xmlLoader::resetCallbackProvider();
    }
    for (const auto& [name, value] : macros)
        xmlLoader::erase_macro(name);
    if (!window) {
        log("engine: %s builds no layer with the extension", kChooseFile);
        return {};
    }

    LayerExt* self = window.ptr();
    MenuItemImage* catcher =
        MenuItemImage::create(kCatcherImage, kCatcherImage, [self](Ref*) { self->runEvent("onexit"); });
    catcher->getNormalImage()->setOpacity(kCatcherOpacity);
    catcher->getSelectedImage()->setOpacity(kCatcherOpacity);
    catcher->setScale(kCatcherScale);
    window->addChild(Menu::create(catcher, nullptr), kCatcherZOrder);
    // A tap on the panel that no button takes (a side's title, say) is the
    // player reading it: the panel keeps it from the catcher under it, so
    // only a tap beside the panel closes the window.
    if (Node* panel = self->getChildByName("panel")) {
        EventListenerTouchOneByOne* reading = EventListenerTouchOneByOne::create();
        reading->setSwallowTouches(true);
        reading->onTouchBegan = [panel](Touch* touch, Event*) {
            return panel->getBoundingBox().containsPoint(
                panel->getParent()->convertToNodeSpace(touch->getLocation()));
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(reading, panel);
    }

    addPreview(required(self, "preview"), level);

    auto* normal = dynamic_cast<NodeExt*>(required(self, "normal"));
    auto* hard = dynamic_cast<NodeExt*>(required(self, "hard"));
    ENGINE_ASSERT_MSG(normal && hard, "the choose window's sides carry the node extension");
    const int starsH = LevelParams::shared()->getMaxStars(level, true);
    const std::string starImage = requiredParam(normal, "starimage");
    std::vector<std::string> normalStars;
    split(normalStars, requiredParam(normal, "star3"), ',');
    std::vector<std::string> hardStars;
    split(hardStars, requiredParam(hard, "star" + toStr(starsH)), ',');
    ENGINE_ASSERT(normalStars.size() == kNormalStars);
    ENGINE_ASSERT(hardStars.size() == static_cast<std::size_t>(starsH));
    addStars(required(normal, "stars"), starImage, normalStars);
    addStars(required(hard, "stars"), starImage, hardStars);

    const bool passed = level < UserData::shared()->level_getPassed();
    hard->as_node_pointer()->setVisible(passed);
    required(self, "hard_lock")->setVisible(!passed);

    for (NodeExt* side : {normal, hard}) {
        Node* caption = required(side, "menu/game/normal/game_text");
        caption->setScale(kPlayTextScale);
        caption->setPositionY(kPlayTextY);
        required(side, "menu/game/normal/icon")->setVisible(true);
        required(side, "menu/game/normal/text")->setVisible(true);
    }

    setKeyDispatcherBackButton(self);
    window->runEvent("onenter");
    return window;
}

}  // namespace engine
