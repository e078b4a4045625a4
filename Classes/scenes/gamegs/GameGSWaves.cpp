// The level scene's answers to the board: the wave icons and the bonus for
// an early wave, the units made, killed and revived, the tutorial events of
// the waves, and the end of the level with its result dialog.
#include <string>

#include "Classes/game/WaveGenerator.h"
#include "Classes/game/WaveInfo.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/plugins/PlatformLinks.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "Classes/scenes/gamegs/UnitInfo.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Menu.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// The decoration that flies by the base, where the hero gathers.
constexpr char kHeroFlagName[] = "flag";

constexpr float kFastForwardSpeed = 1.95f;
constexpr int kWaveIconZOrder = 100;
constexpr int kUnitInfoZOrder = 100;
constexpr int kResultDialogZOrder = 99999;
constexpr float kResultDialogDelay = 1.0f;
// Below this a countdown has no time to pay a bonus for.
constexpr float kShortestCountdown = 0.001f;
constexpr char kWaveIconName[] = "waveicon";
constexpr char kGearForWave[] = "ini/gamescene/gearforwave.xml";

// The gear for calling a wave `elapsed` seconds into a countdown of `total`:
// all of it at once, less in proportion to the time waited, none at the end.
int earlyStartBonus(int bonus, float elapsed, float total) {
    // The waited share runs from 0 at the call to 1 at the end. Worked through: bonus 10, elapsed
    // 3, total 10 gives 0.3, so the share is 0.7 and the result is 7. A negative or NaN ratio
    // fails `waited > 0` and counts as no wait, which pays the full bonus.
    float waited = elapsed / total;
    if (!(waited > 0.0f)) waited = 0.0f;
    const float share = waited < 1.0f ? 1.0f - waited : 0.0f;
    // The cast truncates toward zero. For example, bonus 5 with a share of 0.5 gives 2.5, which
    // becomes 2.
    return static_cast<int>(static_cast<float>(bonus) * share);
}

}  // namespace

void GameGS::dispatchLevelEvent(const std::string& suffix) {
    // For level index 3 and the suffix "_enter", the event is "level3_enter".
    TutorialManager::shared()->dispatch("level" + toStr(_board.getLevelIndex()) + suffix);
}

void GameGS::setFastForward(bool on) {
    _speedFactor = on ? kFastForwardSpeed : 1.0f;
    // The scheduler's time scale is global, so all scheduled updates and actions run 1.95 times
    // faster while this is on.
    Director::getInstance()->getScheduler()->setTimeScale(_speedFactor);
}

// Waves.

std::vector<Rect> GameGS::getHudBoxes() const {
    // Each HUD part is skipped when absent, and collectScreenBoxes adds nothing for an invisible
    // one.
    std::vector<Rect> boxes;
    if (_scoresNode) collectScreenBoxes(*_scoresNode, boxes);
    if (_menu) collectScreenBoxes(*_menu, boxes);
    if (_box) collectScreenBoxes(*_box, boxes);
    return boxes;
}

std::vector<Rect> GameGS::getHeroBoxes() const {
    std::vector<Rect> boxes;
    if (const Hero* hero = _board.getHero()) collectScreenBoxes(*hero, boxes);
    // Only the direct children of _objects that are named "flag" count. Deeper nodes are not
    // searched.
    if (_objects) {
        for (const Node* child : _objects->getChildren()) {
            if (child->getName() == kHeroFlagName) collectScreenBoxes(*child, boxes);
        }
    }
    return boxes;
}

void GameGS::createWaveIcon(const Vec2& routeStart, const WaveInfo&, UnitLayer layer, float delay) {
    // The icon is given the route's start, its delay, the shared cooldown and a callback into this
    // scene. The WaveInfo is not used here.
    IntrusivePtr<WaveIcon> icon = WaveIcon::create(
        routeStart, delay, _waveCooldown,
        [this](WaveIcon* pressed, float elapsed, float total) { onWaveIconPressed(pressed, elapsed, total); },
        layer);
    ENGINE_ASSERT_MSG(icon, "a wave icon could not be made: its pictures are missing");
    icon->setName(kWaveIconName);
    // The icon is kept in _waveIcons so that removeWaveIcons can take down every icon at once.
    _waveIcons.push_back(icon);
    _interface->addChild(icon.ptr(), kWaveIconZOrder);
    // Only the first icon of the level flies the camera and fires "_enter", and it does so before
    // its own "_waveicon" event.
    if (_firstWaveIcon) {
        _firstWaveIcon = false;
        flyCameraAboveMap(routeStart);
        dispatchLevelEvent("_enter");
    }
    dispatchLevelEvent("_waveicon");
}

void GameGS::onWaveIconPressed(WaveIcon* icon, float elapsed, float total) {
    // The bonus is paid only when the countdown is longer than 0.001 s, which also keeps
    // earlyStartBonus from dividing by zero or by a near-zero value.
    if (total > kShortestCountdown) {
        const int bonus = earlyStartBonus(_startWaveBonus, elapsed, total);
        // A bonus that truncates to 0 is neither paid nor shown.
        if (bonus >= 1) {
            ScoreCounter::shared()->add(ScoreCounter::kGear, bonus, false);
            showStartWaveBonus(bonus, icon->getPosition());
        }
    }
    // One press starts the wave for every route: the generator resumes, every icon goes (not only
    // the pressed one), the battle music loops, and then "_startwave" fires.
    WaveGenerator::shared()->resume();
    removeWaveIcons();
    AudioEngine::shared()->playMusic(kMusicGameBattle, true);
    dispatchLevelEvent("_startwave");
}

void GameGS::showStartWaveBonus(int amount, const Vec2& position) {
    // Only a look: without its layout the bonus is paid all the same.
    if (!FileUtils::getInstance()->isFileExist(kGearForWave)) {
        logOnce("GameGS: no %s; the bonus for an early wave shows nothing", kGearForWave);
        return;
    }
    // The macros exist only while the layout loads and are erased right after, so no later load
    // sees them.
    xmlLoader::set_macro("scores", toStr(amount));
    xmlLoader::set_macro("position", toStr(position));
    const IntrusivePtr<Node> figure = xmlLoader::load_node(kGearForWave);
    xmlLoader::erase_macro("scores");
    xmlLoader::erase_macro("position");
    if (figure) _interface->addChild(figure.ptr());
}

void GameGS::removeWaveIcons() {
    for (const IntrusivePtr<WaveIcon>& icon : _waveIcons)
        icon->removeFromParent();
    _waveIcons.clear();
}

void GameGS::revealWaveIcons() {
    for (const IntrusivePtr<WaveIcon>& icon : _waveIcons)
        icon->revealNow();
}

void GameGS::onStartWave(const WaveInfo& wave) {
    // Wave index 2 on level 3 fires "level3_startwave2".
    dispatchLevelEvent("_startwave" + toStr(wave.index));
}

// Units.

void GameGS::onUnitCreated(Unit* unit) {
    switch (static_cast<UnitType>(unit->getUnitType())) {
        case UnitType::creep: {
            const std::string& name = unit->getName();
            // A creep's info shows only when its layout exists and its "showunitinfo_" flag is
            // unset. createUnitInfo sets that flag, so once shown, a creep type does not show it
            // again.
            if (FileUtils::getInstance()->isFileExist(UnitInfo::kDir + name + ".xml") &&
                !UserData::shared()->get("showunitinfo_" + name, false))
                createUnitInfo(unit);
            break;
        }
        case UnitType::tower:
            dispatchLevelEvent("_buildtower");
            break;
        case UnitType::hero:
            createHeroMenu();
            break;
        default:
            break;
    }
}

void GameGS::onUnitKilled(Unit* unit) {
    // Only the hero's death changes the HUD. The deaths of other units are ignored.
    if (unit->getUnitType() != static_cast<int>(UnitType::hero)) return;
    if (_heroSkillButton) _heroSkillButton->stopCooldown();
    if (_heroIcon) _heroIcon->setSelectedState(false);
    // Its skill armed, the next tap would place a dead hero's squad or mine.
    if (isHeroTouchModeOn() || isSkillTouchModeOn(kSkillHero)) setMapTouchMode();
}

void GameGS::onUnitRevived(Unit* unit, float) {
    if (unit->getUnitType() != static_cast<int>(UnitType::hero) || !_heroSkillButton) return;
    // Stopping first makes a revive restart the cooldown from its beginning, even if one was still
    // running.
    _heroSkillButton->stopCooldown();
    _heroSkillButton->startCooldown();
}

// The end of the level.

void GameGS::onFinishGame(const FinishLevelParams& result) {
    // The dialog opens one second later, through an action on the scene. The lambda holds its own
    // copy of `result`, so the caller's object need not outlive the call.
    runAction(Sequence::create(DelayTime::create(kResultDialogDelay),
                               CallFunc::create([this, result] { openStatisticWindow(result); })));
    _buildMenu->disappearance();
    closeTowerMenu();
    closeDigMenu();
    // With the touch listeners gone, no tap reaches the map or the towers while the level ends.
    removeTouchListeners();
    setFastForward(false);
    _menu->setEnabled(false);
    // An icon left to count down would start a wave under the dialog.
    removeWaveIcons();

    // A level is won when any lives are left: 0 lives is a loss.
    const bool won = result.livesLeft > 0;
    AudioEngine::shared()->playEffect(won ? kSoundGameWin : kSoundGameFail);
    UserData* save = UserData::shared();
    // "lastgameresult" is saved as 2 for a win and 1 for a loss, and only a win adds to
    // "gamewincounter".
    save->write("lastgameresult", won ? 2 : 1);
    if (won) save->write("gamewincounter", save->get("gamewincounter", 0) + 1);
}

void GameGS::openStatisticWindow(const FinishLevelParams& result) {
    // Each finish may open only one result dialog.
    ENGINE_ASSERT(getChildByName(VictoryMenu::kName) == nullptr);
    // The scene's per-frame update stops before the dialog is shown.
    unscheduleUpdate();
    const bool won = result.livesLeft > 0;
    // The award is looked up by level, stars and whether the hard mode is being played.
    const int award = LevelParams::shared()->getAward(_board.getLevelIndex(), result.stars,
                                                      _board.getGameMode() == GameBoard::kHardMode);
    const IntrusivePtr<VictoryMenu> dialog = VictoryMenu::create(won, award, result.stars);
    ENGINE_ASSERT(dialog);
    addChild(dialog.ptr(), kResultDialogZOrder);
    PlatformLinks::getInstance().showInterstitial();
    AudioEngine::shared()->stopMusic();
    AudioEngine::shared()->playEffect(won ? kMusicVictory : kMusicDefeat);
}

void GameGS::createUnitInfo(Unit* creep) {
    const std::string& name = creep->getName();
    const IntrusivePtr<UnitInfo> icon = UnitInfo::create(name);
    // When UnitInfo::create fails, the flag stays unwritten, so the next creep with that name
    // tries again.
    if (!icon) return;
    UserData::shared()->write("showunitinfo_" + name, true);
    icon->setName("unitinfo");
    _interface->addChild(icon.ptr(), kUnitInfoZOrder);
}

}  // namespace engine
