// The level scene's map view: the map picture and the decorations, the
// level's wave figures, the opening camera flight, and what entering and
// leaving the screen switch (music, the units' fire).
#include <string>

#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Menu.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// The map picture is this prefix plus the level index plus one, then ".jpg": level index 0 gives
// "images/maps/map1.jpg".
constexpr char kMapImagePrefix[] = "images/maps/map";
constexpr char kDecorationsDir[] = "ini/maps/animations/";
constexpr char kGameParams[] = "ini/gameparams.xml";
// A negative global z-order draws the map beneath nodes left at global z-order 0.
constexpr float kMapGlobalZOrder = -2.0f;
constexpr float kDefaultWaveCooldown = 20.0f;
// The opening flight waits 1 second, then moves for 1.5 seconds with an in-out ease of rate 2.
constexpr float kFlightDelay = 1.0f;
constexpr float kFlightDuration = 1.5f;
constexpr float kFlightEaseRate = 2.0f;

// Searches only the top-level children of the params file for the entry with this name. A missing
// entry or value gives 0.
int readStartWaveBonus() {
    pugi::xml_document document;
    loadXmlDocument(document, kGameParams);
    for (const pugi::xml_node& entry : document.document_element().children()) {
        if (std::string(entry.attribute("name").as_string()) == "max_score_for_start_wave")
            return entry.attribute("value").as_int(0);
    }
    return 0;
}

// Each unit on the map shows or hides its burning.
void showFire(Node* objects, bool visible) {
    if (!objects) return;
    for (Node* child : objects->getChildren()) {
        if (!dynamic_cast<Unit*>(child)) continue;
        if (Node* fire = child->getChildByName("fire")) fire->setVisible(visible);
    }
}

}  // namespace

// Builds the view in order: the map sprite (anchored bottom-left, local z-order -1), the
// decorations, the wave cooldown and the counter. The board starts only once all of these exist.
void GameGS::loadLevelView(int levelIndex, const pugi::xml_node& root) {
    const std::string image = kMapImagePrefix + toStr(levelIndex + 1) + ".jpg";
    const bool mapImageExists = FileUtils::getInstance()->isFileExist(image);
    ENGINE_ASSERT_MSG(mapImageExists, ("no map image " + image).c_str());
    m_bg = ImageManager::sprite(image);
    m_bg->setAnchorPoint(Vec2(0.0f, 0.0f));
    _mainLayer->addChild(m_bg.ptr(), -1);
    m_bg->setGlobalZOrder(kMapGlobalZOrder);

    for (const pugi::xml_node& element : root.child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        const IntrusivePtr<Decoration> decoration = createDecoration(element);
        if (!decoration) continue;
        // The decoration's loaded z-order is read before addObject and put back afterwards when it
        // is nonzero; a zero keeps whatever addObject set.
        const int z = decoration->getLocalZOrder();
        addObject(decoration.ptr());
        if (z != 0) decoration->setLocalZOrder(z);
    }

    // The difficulty's own element supplies wave_cooldown, falling back to the root when that
    // element is absent. 20 seconds is used when the attribute is missing.
    pugi::xml_node mode = root.child(_board.getGameMode() == GameBoard::kNormalMode ? "normal" : "hard");
    if (!mode) mode = root;
    _waveCooldown = mode.attribute("wave_cooldown").as_float(kDefaultWaveCooldown);
    updateWaveCounter();
    _startWaveBonus = readStartWaveBonus();
    _board.startGame();
}

IntrusivePtr<Decoration> GameGS::createDecoration(const pugi::xml_node& element) {
    const std::string name = element.name();
    const std::string action = element.attribute("action").as_string();
    const Vec2 position(element.attribute("x").as_float(0.0f), element.attribute("y").as_float(0.0f));
    IntrusivePtr<Decoration> decoration = Decoration::create();
    if (!decoration) return {};
    // Every decoration has a look file, a marker an empty one: a missing
    // file is a fault of the level's data, and the reader logs it.
    xmlLoader::load(decoration.ptr(), kDecorationsDir + name + ".xml");
    decoration->setName(name);
    decoration->setPosition(position);
    decoration->setStartPosition(position);
    decoration->setActionDescription(action);
    // An empty action attribute leaves the decoration without an action.
    if (!action.empty()) decoration->setAction(xmlLoader::load_action(action));
    return decoration;
}

// Flies toward the half of the map holding the point, starting from the other end. Example: design
// height 768, map 1536 tall at scaleY 1, so top is (0, -768). A point at y 500 is above 384, so
// the target is top and the start (0, 0). A point at y 200 reverses this.
void GameGS::flyCameraAboveMap(const Vec2& point) {
    const Size design = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const float scaleY = _mainLayer->getScaleY();
    const float mapHeight = m_bg->getContentSize().height * scaleY;
    const Vec2 top(0.0f, design.height - mapHeight);
    const Vec2 target = point.y / scaleY > design.height / 2.0f ? top : Vec2(0.0f, 0.0f);
    const Vec2 start = target.y >= 0.0f ? top : Vec2(0.0f, 0.0f);
    _mainLayer->setPosition(start);
    _mainLayer->runAction(
        Sequence::create(DelayTime::create(kFlightDelay),
                         EaseInOut::create(MoveTo::create(kFlightDuration, target), kFlightEaseRate),
                         CallFunc::create([this] { onCameraFlightEnded(); })));
}

// Input and the strike cooldowns start only here, so the buttons come ready one cooldown after the
// flight ends.
void GameGS::onCameraFlightEnded() {
    // A level decided during the flight keeps its input off.
    if (_board.isFinished()) return;
    setMapTouchMode();
    _menu->setEnabled(true);
    for (MenuItemCooldown* button : {_desantButton.ptr(), _airstrikeButton.ptr(), _heroSkillButton.ptr()}) {
        if (button) button->startCooldown();
    }
}

void GameGS::onEnter() {
    Layer::onEnter();
    setKeyboardEnabled(true);
    // The music follows the wave state. Effects paused by menuPause resume here.
    AudioEngine::shared()->playMusic(_board.isWaveStarted() ? kMusicGameBattle : kMusicGamePeace, true);
    AudioEngine::shared()->resumeAllEffects();
    showFire(_objects.ptr(), true);
}

void GameGS::onExit() {
    Layer::onExit();
    setKeyboardEnabled(false);
    showFire(_objects.ptr(), false);
}

// Cleanup stops every sound effect, not just pauses them.
void GameGS::cleanup() {
    Layer::cleanup();
    AudioEngine::shared()->stopAllEffects();
}

}  // namespace engine
