/*
 * Drives the dig menu. init binds the four layout items and writes the dig price into the labels
 * of both dig items once. appearance subscribes to the gear counter and lets onChangeMoney pick
 * which item of each pair shows. A tap on a dig item reveals a confirm, and the gear keeps
 * choosing between the two confirms. A confirm closes the menu, then either activates the slot on
 * the board or asks the tutorials for help. The enabled flag, set by appearance and cleared by
 * disappearance, gates every tap.
 */
#include "Classes/scenes/gamegs/MenuDig.h"

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/MenuLayoutParts.h"
#include "Classes/scenes/gamegs/MenuScreenFit.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kLayoutDir[] = "ini/gamescene";
constexpr char kLayout[] = "menudig.xml";

// The same id both adds and removes the gear subscription.
int observerId(const Ref& menu) {
    return static_cast<int>(menu.getObjectId());
}

int digCost() {
    return qkTowersInfo::shared()->getDigCost();
}

}  // namespace

MenuDig::~MenuDig() {
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(observerId(*this));
}

bool MenuDig::init() {
    if (!ScrollMenu::init() || !NodeExt::init()) return false;
    NodeExt::load(kLayoutDir, kLayout);
    _dig = layoutItem(*this, kLayout, "dig");
    _digUn = layoutItem(*this, kLayout, "dig_un");
    _confirm = layoutItem(*this, kLayout, "confirm");
    _confirmUn = layoutItem(*this, kLayout, "confirm_un");
    // The layout cannot do without these: an empty one stops here.
    setMenuItemCallback(&*_dig, [this](Ref* sender) { onClickDig(sender, true); });
    setMenuItemCallback(&*_digUn, [this](Ref* sender) { onClickDig(sender, false); });
    setMenuItemCallback(&*_confirm, [this](Ref* sender) { confirmDig(sender, true); });
    setMenuItemCallback(&*_confirmUn, [this](Ref* sender) { confirmDig(sender, false); });
    // Read only here: later openings do not refresh the labels.
    const std::string cost = toStr(digCost());
    costLabel(*_dig, kLayout)->setString(cost);
    costLabel(*_digUn, kLayout)->setString(cost);
    setVisible(false);
    return true;
}

void MenuDig::appearance() {
    setVisible(true);
    setEnabled(true);
    runEvent("appearance");
    ScoreCounter* counters = ScoreCounter::shared();
    counters->observer(ScoreCounter::kGear).add(observerId(*this), [this](int gear) { onChangeMoney(gear); });
    // All four items start hidden. The next call shows one of dig and dig_un, and with no confirm
    // showing it leaves both confirms hidden.
    hideItems();
    onChangeMoney(counters->get(ScoreCounter::kGear));
    scheduleUpdate();
}

void MenuDig::disappearance() {
    // Disabling first makes the tap handlers return while the closing animation runs.
    setEnabled(false);
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(observerId(*this));
    runEvent("disappearance");
    hideItems();
    unscheduleUpdate();
}

void MenuDig::hideItems() {
    for (MenuItem* item : {_confirm.ptr(), _confirmUn.ptr(), _dig.ptr(), _digUn.ptr()})
        item->setVisible(false);
}

void MenuDig::setPlacePosition(const Vec2& position) {
    _placePosition = position;
    // Places the menu at once instead of at the next frame.
    update(0.0f);
}

void MenuDig::onChangeMoney(int gear) {
    const bool covered = digCost() <= gear;
    // The confirms switch only after a dig item has been tapped. With a price of 50, gear 30 shows
    // dig_un and confirm_un, and a rise to 50 swaps both for dig and confirm.
    if (_confirm->isVisible() || _confirmUn->isVisible()) {
        _confirm->setVisible(covered);
        _confirmUn->setVisible(!covered);
    }
    _dig->setVisible(covered);
    _digUn->setVisible(!covered);
}

void MenuDig::onClickDig(Ref*, bool affordable) {
    if (!isEnabled()) return;
    (affordable ? _confirm : _confirmUn)->setVisible(true);
    runEvent("onclick");
}

void MenuDig::confirmDig(Ref*, bool affordable) {
    if (!isEnabled()) return;
    // Closing first removes the gear subscription, so the gear change from the dig no longer
    // reaches onChangeMoney.
    disappearance();
    if (affordable) {
        GameGS* game = GameGS::getInstance();
        ENGINE_ASSERT(game);
        game->getGameBoard().activateTowerPlace(game->getTowerPlaceAt(_placePosition));
        game->resetSelectedTowerPlace();
    } else {
        TutorialManager::shared()->dispatch("level_haventgear_dig");
    }
    runEvent("onconfirm");
}

void MenuDig::update(float) {
    GameGS* game = GameGS::getInstance();
    if (game && game->getMainLayer())
        setPosition(keptOnScreen(itemsExtent(*this),
                                 game->getMainLayer()->convertToWorldSpace(_placePosition),
                                 game->getHudBoxes()));
}

}  // namespace engine
