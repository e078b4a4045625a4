/*
 * Runs the tower menu from setUnit through appearance and the confirm taps to disappearance.
 * setUnit must come first, because appearance, update and the tap handlers read _unit without
 * checking it. While the menu is open, the gear observer calls onChangeMoney, which picks the
 * affordable or the unaffordable upgrade and confirm pair; updateLock then hides the upgrade at
 * the level gates. _selling and _upgrading record which action the confirm buttons currently stand
 * for.
 */
#include "Classes/scenes/gamegs/MenuTower.h"

#include <algorithm>
#include <string>

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/TowerLockReason.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "Classes/scenes/gamegs/MenuLayoutParts.h"
#include "Classes/scenes/gamegs/MenuScreenFit.h"
#include "Classes/support/RangeCircle.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Assert.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kLayoutDir[] = "ini/gamescene";
constexpr char kLayout[] = "menutower.xml";
// The picture a tower stands on, in every tower's layout.
constexpr char kTowerBase[] = "base";

// The object id keys this menu's gear observer, so the destructor and disappearance remove exactly
// its entry.
int observerId(const Ref& menu) {
    return static_cast<int>(menu.getObjectId());
}

// The price of the waiting action on both confirm buttons, for a layout
// that gives them a "cost" label.
void priceConfirms(MenuItem& confirm, MenuItem& confirmUn, unsigned price) {
    // Unlike costLabel, a confirm button without a "cost" label is passed over without a log.
    for (MenuItem* item : {&confirm, &confirmUn}) {
        if (auto* label = dynamic_cast<Label*>(item->getChildByName("cost")))
            label->setString(std::to_string(price));
    }
}

}  // namespace

MenuTower::~MenuTower() {
    // The observer's callback captures this, so it is removed before the menu goes.
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(observerId(*this));
}

bool MenuTower::init() {
    // Both bases must initialise before the layout is loaded into the node.
    if (!ScrollMenu::init() || !NodeExt::init()) return false;
    NodeExt::load(kLayoutDir, kLayout);
    _upgrade = layoutItem(*this, kLayout, "upgrade");
    _upgradeUn = layoutItem(*this, kLayout, "upgrade_un");
    _confirm = layoutItem(*this, kLayout, "confirm");
    _confirmUn = layoutItem(*this, kLayout, "confirm_un");
    _sell = layoutItem(*this, kLayout, "sell");
    _lock = layoutItem(*this, kLayout, "lock");
    // The layout cannot do without these: an empty one stops here.
    setMenuItemCallback(&*_upgrade, [this](Ref* sender) { onClickUpgrade(sender, true); });
    setMenuItemCallback(&*_upgradeUn, [this](Ref* sender) { onClickUpgrade(sender, false); });
    setMenuItemCallback(&*_sell, [this](Ref* sender) { onClickSell(sender); });
    setMenuItemCallback(&*_lock, [this](Ref* sender) { onLockedItem(sender); });
    _panel.bind(this);
    // The menu stays hidden until appearance.
    setVisible(false);
    return true;
}

unsigned MenuTower::upgradeCost() const {
    // The price is for the next level: a tower at level 2 pays the cost of level 3.
    return qkTowersInfo::shared()->cost(_unit->getName(),
                                        static_cast<unsigned>(_unit->getCurrentLevel() + 1));
}

void MenuTower::setUnit(const IntrusivePtr<Unit>& tower) {
    _unit = tower;
    if (!_unit) return;
    const unsigned upgrade = upgradeCost();
    const unsigned sale =
        qkTowersInfo::shared()->sellCost(_unit->getName(), static_cast<unsigned>(_unit->getCurrentLevel()));
    costLabel(*_upgrade, kLayout)->setString(std::to_string(upgrade));
    costLabel(*_upgradeUn, kLayout)->setString(std::to_string(upgrade));
    costLabel(*_sell, kLayout)->setString(std::to_string(sale));
    // This is the tower's position in its own parent's space; update replaces it with a screen
    // position every frame.
    setPosition(_unit->getPosition());
    showDesc(_unit->getCurrentLevel());
}

void MenuTower::showDesc(int level) {
    // Clamping caps a preview beyond the last level: with max level 3, a request for level 4 shows
    // level 3.
    const unsigned shown =
        std::min(static_cast<unsigned>(level), static_cast<unsigned>(_unit->getMaxLevel()));
    _panel.show(_unit->getName(), shown);
}

void MenuTower::appearance() {
    setEnabled(true);
    setVisible(true);
    runEvent("appearance");
    ScoreCounter* counters = ScoreCounter::shared();
    counters->observer(ScoreCounter::kGear).add(observerId(*this), [this](int gear) { onChangeMoney(gear); });
    // The direct call sets the buttons for the gear held now, before any change arrives.
    onChangeMoney(counters->get(ScoreCounter::kGear));
    // Hides any confirm button left over from the menu's previous opening.
    hideConfirm();
    scheduleUpdate();
    showRangeCircle(_unit->getPosition(), _unit->getRadius());
}

void MenuTower::disappearance() {
    setEnabled(false);
    runEvent("disappearance");
    // With _unit cleared, a late gear callback returns at onChangeMoney's first check.
    _unit = nullptr;
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(observerId(*this));
    hideConfirm();
    _selling = false;
    _upgrading = false;
    hideRangeCircle();
    unscheduleUpdate();
}

void MenuTower::hideConfirm() {
    _confirm->setVisible(false);
    _confirmUn->setVisible(false);
}

void MenuTower::onChangeMoney(int gear) {
    if (!_unit) return;
    // The signed 64-bit cost keeps the comparison signed: with gear at -5 and cost 100, covered
    // stays false.
    const long long cost = upgradeCost();
    const bool covered = cost <= gear;
    _upgrade->setVisible(covered);
    _upgradeUn->setVisible(!covered);
    // While a sale waits, the confirm button belongs to the sale and is left alone.
    if (!_selling) {
        _confirmCurrent = covered ? _confirm : _confirmUn;
        if (_upgrading) {
            _confirm->setVisible(covered);
            _confirmUn->setVisible(!covered);
        }
    }
    // Runs last so that the level gates override the visibility set above.
    updateLock();
}

void MenuTower::updateLock() {
    const int level = _unit->getCurrentLevel();
    // At the last level neither the lock nor the upgrade shows.
    if (level == _unit->getMaxLevel()) {
        _lock->setVisible(false);
        _upgrade->setVisible(false);
        _upgradeUn->setVisible(false);
    } else if (level == _unit->getUpgradeLevel()) {
        _lock->setVisible(true);
        _upgrade->setVisible(false);
        _upgradeUn->setVisible(false);
    } else {
        // Below that level the upgrade's visibility stays as the gear set it.
        _lock->setVisible(false);
    }
}

void MenuTower::onClickUpgrade(Ref*, bool) {
    const int next = _unit->getCurrentLevel() + 1;
    showDesc(next);
    priceConfirms(*_confirm, *_confirmUn, upgradeCost());
    // Both callbacks are bound again on every tap, because a sale rebinds _confirm.
    setMenuItemCallback(_confirm.ptr(), [this](Ref* sender) { confirmUpgrade(sender, true); });
    setMenuItemCallback(_confirmUn.ptr(), [this](Ref* sender) { confirmUpgrade(sender, false); });
    _confirm->setVisible(true);
    _confirm->setPosition(_upgrade->getPosition());
    _confirmUn->setPosition(_upgrade->getPosition());
    _selling = false;
    // The flags are set before onChangeMoney, so it swaps the confirm pair according to the gear.
    _upgrading = true;
    onChangeMoney(ScoreCounter::shared()->get(ScoreCounter::kGear));
    // Previews the next level's reach around the tower.
    showRangeCircle(_unit->getPosition(),
                    qkTowersInfo::shared()->radius(_unit->getName(), static_cast<unsigned>(next)));
    runEvent("onclick");
}

void MenuTower::onClickSell(Ref*) {
    setMenuItemCallback(_confirm.ptr(), [this](Ref* sender) { confirmSell(sender); });
    priceConfirms(
        *_confirm, *_confirmUn,
        qkTowersInfo::shared()->sellCost(_unit->getName(), static_cast<unsigned>(_unit->getCurrentLevel())));
    // A sale is confirmed only through _confirm.
    _confirmUn->setVisible(false);
    _confirm->setVisible(true);
    _confirm->setPosition(_sell->getPosition());
    _selling = true;
    _upgrading = false;
    // The next frame brings the tower's own reach back.
    hideRangeCircle();
}

void MenuTower::onLockedItem(Ref*) {
    if (!_unit) return;
    const int next = _unit->getCurrentLevel() + 1;
    // Shows the current level together with the laboratory level that the next one needs.
    _panel.showLocked(_unit->getName(), static_cast<unsigned>(_unit->getCurrentLevel()),
                      laboratoryLockReason(next));
}

void MenuTower::confirmUpgrade(Ref*, bool affordable) {
    ENGINE_ASSERT(_confirmCurrent);
    ENGINE_ASSERT(_unit);
    GameGS* game = GameGS::getInstance();
    ENGINE_ASSERT(game);
    // The board refuses what the gear or the level gates do not allow.
    game->getGameBoard().upgradeTower(_unit);
    hideConfirm();
    // disappearance clears _unit, so it must follow the board call that uses it.
    disappearance();
    // The tutorial hint is sent after the menu has closed.
    if (!affordable) TutorialManager::shared()->dispatch("level_haventgear_upgrade");
}

void MenuTower::confirmSell(Ref*) {
    ENGINE_ASSERT(_unit);
    GameGS* game = GameGS::getInstance();
    ENGINE_ASSERT(game);
    game->getGameBoard().sellTower(_unit);
    _confirm->setVisible(false);
    disappearance();
}

void MenuTower::update(float) {
    if (!_unit) return;
    // The circle comes back at the tower's current reach, not at a previewed one.
    if (isRangeCircleHidden()) showRangeCircle(_unit->getPosition(), _unit->getRadius());
    GameGS* game = GameGS::getInstance();
    std::vector<Rect> obstacles;
    if (game && game->getMainLayer()) {
        // The menu itself avoids only the HUD boxes; the tower's box is added after placement, for
        // the panel alone.
        obstacles = game->getHudBoxes();
        setPosition(keptOnScreen(itemsExtent(*this),
                                 game->getMainLayer()->convertToWorldSpace(_unit->getPosition()), obstacles));
    }
    // The tower's body is its base: the turret's frames turn and flash as it
    // fires, and the panel would hop with them.
    const Node* base = _unit->getChildByName(kTowerBase);
    collectScreenBoxes(base ? *base : *_unit, obstacles);
    // The panel is placed beside the menu's new position and kept clear of the HUD and the tower.
    _panel.keepBeside(getPosition(), obstacles);
}

}  // namespace engine
