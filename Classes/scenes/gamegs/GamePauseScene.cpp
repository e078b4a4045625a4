/*
 * Pause dialog of a running level. init loads the layout around a zero-size node at the screen
 * centre, picks up the items by name, fills in the restart cost and fits the dialog to the screen;
 * get_callback_by_description wires each item's callback by that same name. onEnter adds the score
 * strip to the running scene, and disappear removes it by name. Each choice goes through
 * closeThen: the shrink-and-fade runs for 0.2 s, a delayed call then does the choice's work, and
 * the dialog removes itself. The music and sound callbacks act at once and only refresh the
 * switches.
 */
#include "Classes/scenes/gamegs/GamePauseScene.h"

#include <algorithm>
#include <functional>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"

namespace engine {

namespace {

// The appear and disappear animations last 0.2 s, and closeThen waits the same time, so each
// choice acts just as the fade ends.
constexpr float kDuration = 0.2f;
// The dialog starts at 1.2 times its fitted scale and shrinks to it as it appears, then grows back
// to that size as it disappears.
constexpr float kEnlarged = 1.2f;
// The restart caption is raised by 14 points so it clears the fuel icon and cost below it.
constexpr float kRestartTextRaise = 14.0f;
constexpr char kLayoutDir[] = "ini/gamescene";
constexpr char kLayout[] = "pause.xml";
constexpr char kScoreLayerName[] = "scorelayer";

// The fuel the level in play costs to start again.
int restartCost() {
    GameGS* game = GameGS::getInstance();
    // Without a running level, the cost is 0.
    if (!game) return 0;
    const GameBoard& board = game->getGameBoard();
    // Game mode 2 is what selects the other fuel price for the level.
    return LevelParams::shared()->getFuel(board.getLevelIndex(), board.getGameMode() == 2);
}

}  // namespace

GamePauseLayer::~GamePauseLayer() {
    removeAllChildrenWithCleanup(true);
}

bool GamePauseLayer::init() {
    // The design size is read before Menu::init, and the dialog is centred on it. Its zero content
    // size makes the layout's children sit around that centre.
    const Size design = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    if (!Menu::init()) return false;
    setPosition(Vec2(design.width / 2, design.height / 2));
    setContentSize(Size(0.0f, 0.0f));
    setKeyboardEnabled(true);
    // Every item is fetched only after the layout loads. Any of them may be null when its name is
    // missing from the layout.
    NodeExt::load(kLayoutDir, kLayout);

    _resume = getItem("resume");
    _restart = getItem("restart");
    _quit = getItem("quit");
    _musicOn = getItem("music_on");
    _musicOff = getItem("music_off");
    _soundOn = getItem("sound_on");
    _soundOff = getItem("sound_off");

    if (auto* cost = dynamic_cast<Label*>(getChildByPath("restart/normal/cost")))
        cost->setString(std::to_string(restartCost()));
    // _baseScale only shrinks the dialog, never enlarges it. For example, a 1200x700 "bg" on a
    // 1024x768 design gives min(1, 0.853, 1.097), which is about 0.853. A zero side is skipped
    // rather than divided by.
    if (Node* bg = getChildByName("bg")) {
        const Size& size = bg->getContentSize();
        _baseScale = 1.0f;
        if (size.width > 0.0f) _baseScale = std::min(_baseScale, design.width / size.width);
        if (size.height > 0.0f) _baseScale = std::min(_baseScale, design.height / size.height);
    }
    if (Node* text = getChildByPath("restart/normal/restart_text"))
        text->setPositionY(text->getPositionY() + kRestartTextRaise);
    for (const char* path : {"restart/normal/icon", "restart/normal/cost"}) {
        if (Node* node = getChildByPath(path)) node->setVisible(true);
    }

    // Opacity starts at 0 so that appear can fade it up to 255.
    setOpacity(0);
    appear();
    refreshSoundButtons();
    return true;
}

MenuItem* GamePauseLayer::getItem(const std::string& name) const {
    // Returns null when the name is missing from the layout or names something other than a menu
    // item.
    return dynamic_cast<MenuItem*>(getChildByName(name));
}

NodeExt::Callback GamePauseLayer::get_callback_by_description(const std::string& name) {
    if (name == "resume") return [this](Ref* sender) { cb_resume(sender); };
    if (name == "restart") return [this](Ref* sender) { cb_restart(sender); };
    if (name == "quit") return [this](Ref* sender) { cb_quit(sender); };
    if (name == "music_on") return [this](Ref* sender) { cb_music(sender, false); };
    if (name == "music_off") return [this](Ref* sender) { cb_music(sender, true); };
    if (name == "sound_on") return [this](Ref* sender) { cb_sound(sender, false); };
    if (name == "sound_off") return [this](Ref* sender) { cb_sound(sender, true); };
    // An unknown name gets an empty callback.
    return {};
}

void GamePauseLayer::onEnter() {
    Menu::onEnter();
    setKeyboardEnabled(true);
    AudioEngine::shared()->playEffect(kSoundGamePauseOn);
    // addOnce puts the score strip named "scorelayer" on the running scene, and disappear later
    // removes it by that same name.
    ScoreLayer::addOnce(Director::getInstance()->getRunningScene(), kScoreLayerName);
}

void GamePauseLayer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) cb_resume(this);
}

void GamePauseLayer::appear() {
    // Scaling and fading run together in a Spawn, and both end at 0.2 s.
    setScale(_baseScale * kEnlarged);
    runAction(
        Spawn::createWithTwoActions(ScaleTo::create(kDuration, _baseScale), FadeTo::create(kDuration, 255)));
}

void GamePauseLayer::disappear() {
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        if (Node* strip = scene->getChildByName(kScoreLayerName)) strip->removeFromParent();
    }
    runAction(Spawn::createWithTwoActions(ScaleTo::create(kDuration, _baseScale * kEnlarged),
                                          FadeTo::create(kDuration, 0)));
}

void GamePauseLayer::refreshSoundButtons() {
    const AudioEngine* audio = AudioEngine::shared();
    const bool sound = audio->isSoundEnabled();
    const bool music = audio->isMusicEnabled();
    if (_soundOn) _soundOn->setVisible(sound);
    if (_soundOff) _soundOff->setVisible(!sound);
    if (_musicOn) _musicOn->setVisible(music);
    if (_musicOff) _musicOff->setVisible(!music);
}

void GamePauseLayer::closeThen(const std::function<void()>& then) {
    // The delayed call is queued before disappear starts its animation. Both last kDuration, so
    // `then` runs as the fade finishes.
    runAction(Sequence::create(DelayTime::create(kDuration), CallFunc::create(then)));
    disappear();
}

void GamePauseLayer::cb_resume(Ref*) {
    closeThen([this] {
        AudioEngine::shared()->resumeAllEffects();
        setEnabled(false);
        // removeFromParent may drop the last reference to this dialog while its own action is
        // still running. The local pointer keeps the dialog alive until the lambda returns.
        const IntrusivePtr<GamePauseLayer> keep(this);
        removeFromParent();
    });
}

void GamePauseLayer::cb_restart(Ref*) {
    // Without enough fuel, a tutorial event fires and the dialog stays open. Nothing is spent
    // here.
    if (ScoreCounter::shared()->get(ScoreCounter::kFuel) < restartCost()) {
        TutorialManager::shared()->dispatch("level_haventfuel_restart");
        return;
    }
    closeThen([this] {
        setEnabled(false);
        // The dialog lives to the end of its own step.
        const IntrusivePtr<GamePauseLayer> keep(this);
        removeFromParent();
        GameGS::restartLevel();
    });
}

void GamePauseLayer::cb_quit(Ref*) {
    closeThen([this] {
        setEnabled(false);
        // The scene is popped first, then the dialog is removed and the effects are stopped.
        Director::getInstance()->popScene();
        const IntrusivePtr<GamePauseLayer> keep(this);
        removeFromParent();
        // The level entering again under the dialog resumed the effects the
        // pause held: none of the level's may go on sounding.
        AudioEngine::shared()->stopAllEffects();
    });
}

void GamePauseLayer::cb_music(Ref*, bool enabled) {
    // The "on" switch is shown while its setting is on, so tapping music_on passes false and turns
    // the music off. The sound switches work the same way.
    AudioEngine::shared()->setMusicEnabled(enabled);
    refreshSoundButtons();
}

void GamePauseLayer::cb_sound(Ref*, bool enabled) {
    AudioEngine::shared()->setSoundEnabled(enabled);
    refreshSoundButtons();
}

}  // namespace engine
