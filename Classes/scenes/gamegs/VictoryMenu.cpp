/*
 * Builds the end-of-level dialog from the victory or the defeat layout, wires its close and
 * restart buttons and the back key, and scales it down to fit the design area. init loads the
 * layout, writes the restart cost, shows the earned star, counts the score up and plays the
 * layout's "run" event. It then adds the score strip to the running scene. Both exits remove that
 * strip by name first. Closing pops the level scene. Restarting checks fuel against the same
 * restartCost that init displayed, then detaches the dialog before the level restarts.
 */
#include "Classes/scenes/gamegs/VictoryMenu.h"

#include <algorithm>
#include <string>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/support/ActionText.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/platform/GLView.h"
#include "qk/Common.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kLayoutDir[] = "ini/gamescene";
constexpr int kBackKey = 6;
// Seconds the score label takes to count from 0 up to the award.
constexpr float kCountDuration = 1.0f;
// The restart caption moves up to make room for the fuel cost below it.
constexpr float kRestartTextRise = 14.0f;

Node* runningScene() {
    return Director::getInstance()->getRunningScene();
}

// The strip is looked up by name on whichever scene is running, so a strip that is already gone is
// skipped.
void removeStrip() {
    if (Node* strip = runningScene()->getChildByName(VictoryMenu::kStripName)) strip->removeFromParent();
}

}  // namespace

bool VictoryMenu::init(bool won, int award, int stars) {
    if (!Node::init() || !NodeExt::init()) return false;
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    NodeExt::load(kLayoutDir, won ? "victory.xml" : "defeat.xml");

    if (Node* menu = getChildByName("menu")) {
        if (auto* close = dynamic_cast<MenuItem*>(menu->getChildByName("close")))
            setMenuItemCallback(close, [this](Ref* sender) { cb_close(sender); });
        if (auto* restart = dynamic_cast<MenuItem*>(menu->getChildByName("restart"))) {
            setMenuItemCallback(restart, [this](Ref* sender) { cb_restart(sender); });
            if (auto* cost = dynamic_cast<Label*>(getChildByPath("menu/restart/normal/cost")))
                cost->setString(toStr(restartCost()));
        }
    }
    // Only the node for the given count is shown: stars 2 shows "star2", and a count with no such
    // node shows none.
    if (Node* star = getChildByName("star" + toStr(stars))) star->setVisible(true);
    if (auto* score = dynamic_cast<Label*>(getChildByPath("score/value"))) {
        score->setString("0");
        score->runAction(ActionText::create(kCountDuration, static_cast<float>(award), true).ptr());
    }
    // Runs after loading, so the content size measured is the layout's.
    fitIntoScreen();
    runEvent("run");

    // Added under kStripName, so removeStrip can find it again on close or restart.
    ScoreLayer::addOnce(runningScene(), kStripName);
    showRestartFace();
    return true;
}

void VictoryMenu::fitIntoScreen() {
    const Size design = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const Size& content = getContentSize();
    float scale = 1.0f;
    // Shrinks only. A content 1200 wide on a 960 design gives 0.8, while smaller content stays at
    // 1. A zero side is skipped so there is no division by it.
    if (content.width > 0.0f) scale = std::min(scale, design.width / content.width);
    if (content.height > 0.0f) scale = std::min(scale, design.height / content.height);
    setScale(scale);
}

void VictoryMenu::showRestartFace() {
    if (Node* text = getChildByPath("menu/restart/normal/restart_text"))
        text->setPositionY(text->getPositionY() + kRestartTextRise);
    if (Node* icon = getChildByPath("menu/restart/normal/icon")) icon->setVisible(true);
    if (Node* cost = getChildByPath("menu/restart/normal/cost")) cost->setVisible(true);
}

int VictoryMenu::restartCost() {
    GameGS* level = GameGS::getInstance();
    ENGINE_ASSERT_MSG(level, "the result dialog belongs to a level in play");
    const GameBoard& board = level->getGameBoard();
    // The hard-mode flag picks which fuel cost LevelParams returns for this level index.
    return LevelParams::shared()->getFuel(board.getLevelIndex(), board.getGameMode() == GameBoard::kHardMode);
}

void VictoryMenu::cb_close(Ref*) {
    removeStrip();
    Director::getInstance()->popScene();
}

void VictoryMenu::cb_restart(Ref*) {
    // Too little fuel opens the tutorial notice and leaves the dialog and strip in place.
    if (ScoreCounter::shared()->get(ScoreCounter::kFuel) < restartCost()) {
        TutorialManager::shared()->dispatch("level_haventfuel_restart");
        return;
    }
    // The dialog goes with the old level, from inside its own button.
    const IntrusivePtr<VictoryMenu> self(this);
    removeStrip();
    removeFromParent();
    GameGS::restartLevel();
}

void VictoryMenu::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    // The raw key code is compared with kBackKey.
    if (static_cast<int>(key) == kBackKey) cb_close(this);
}

}  // namespace engine
