/*
 * Drives the build menu from its layout: each tower's affordable item and its "_un" twin are found
 * by name, and the gear counter picks which of the two shows. A tap hides the tapped item under a
 * confirm button and remembers it in _hidenButton; hideConfirm later hands it back to
 * onChangeMoney. The confirm places the tower through the level's board. Locked towers keep their
 * twins but answer taps with the panel's lock reason. appearance subscribes to the gear counter
 * and disappearance unsubscribes; while open, update moves the menu and its panel every frame.
 */
#include "Classes/scenes/gamegs/MenuCreateTower.h"

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/TowerLockReason.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "Classes/scenes/gamegs/MenuScreenFit.h"
#include "Classes/support/RangeCircle.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Label.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kLockImage[] = "images/gamescene/menucreatetower/menu_lock2.png";
constexpr char kUnaffordable[] = "_un";
// Must equal the length of kUnaffordable: a twin's name loses this many characters to give its
// tower, so "tower_un" becomes "tower".
constexpr std::size_t kUnaffordableLength = 3;
// Prices above this show as it: the item has room for three digits.
constexpr unsigned kMaxShownCost = 999;

unsigned levelOneCost(const std::string& tower) {
    return qkTowersInfo::shared()->cost(tower, 1);
}

void setLabel(const IntrusivePtr<Label>& label, const std::string& text) {
    if (label) label->setString(text);
}

std::string costShown(const std::string& tower) {
    const unsigned cost = levelOneCost(tower);
    // A level-1 price of 1500 shows as "999"; the clamp keeps the value within int before the
    // cast.
    return toStr(static_cast<int>(cost <= kMaxShownCost ? cost : kMaxShownCost));
}

IntrusivePtr<Label> labelOf(Node* parent, const std::string& name) {
    // Null when the child is missing or is not a Label, and setLabel then does nothing.
    return IntrusivePtr<Label>(dynamic_cast<Label*>(parent->getChildByName(name)));
}

}  // namespace

MenuCreateTower::~MenuCreateTower() {
    // Drops the gear subscription under the same id that appearance added it with, for a menu
    // destroyed without a disappearance.
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(static_cast<int>(getObjectId()));
}

bool MenuCreateTower::init() {
    if (!ScrollMenu::init() || !NodeExt::init()) return false;
    NodeExt::load("ini/gamescene", "menucreatetower.xml");
    // getItemByIndex returns null past the last item, which ends the loop.
    for (std::size_t i = 0; MenuItem* item = getItemByIndex(i); ++i) {
        const std::string& name = item->getName();
        if (name == "confirm") {
            _confirm = item;
            item->setVisible(false);
            setMenuItemCallback(item, [this](Ref* sender) { confirmSelect(sender, true); });
        } else if (name == "confirm_un") {
            _confirmUn = item;
            item->setVisible(false);
            setMenuItemCallback(item, [this](Ref* sender) { confirmSelect(sender, false); });
        } else {
            // Any name containing "_un" counts as a twin, and its last three characters are cut to
            // get the key it shares with the affordable item.
            const bool twin = name.find(kUnaffordable) != std::string::npos;
            const std::string tower = twin ? name.substr(0, name.size() - kUnaffordableLength) : name;
            (twin ? _towerItemsUn : _towerItems)[tower] = item;
            bindTowerItem(item, !twin);
        }
    }
    for (const auto& [tower, item] : _towerItems) {
        // Towers at upgrade level 0 in the player's data are locked on both twins, with the reason
        // that towerLockReason gives.
        if (UserData::shared()->tower_upgradeLevel(tower) == 0) lockTwins(tower, towerLockReason(tower));
    }
    _panel.bind(this);
    // Stays hidden until appearance.
    setVisible(false);
    return true;
}

void MenuCreateTower::bindTowerItem(MenuItem* item, bool affordable) {
    setMenuItemCallback(item, [this, affordable](Ref* sender) { onClickTower(sender, affordable); });
}

void MenuCreateTower::lockTwins(const std::string& tower, const std::string& reason) {
    // Kept for onLockedItem, which shows it in the panel.
    _lockReasons[tower] = reason;
    for (const auto* items : {&_towerItems, &_towerItemsUn}) {
        const auto found = items->find(tower);
        if (found == items->end()) continue;
        MenuItem* item = found->second.ptr();
        // Replaces the onClickTower callback from bindTowerItem, so a locked twin never opens a
        // confirm; onChangeMoney still switches which twin shows.
        setMenuItemCallback(item, [this, tower](Ref*) { onLockedItem(tower); });
        if (auto* button = dynamic_cast<MenuItemImageWithText*>(item)) {
            button->setImageNormal(kLockImage);
            button->setImageSelected(kLockImage);
        }
    }
}

void MenuCreateTower::lockTower(const std::string& name) {
    // Names the menu has no item for are ignored.
    if (_towerItems.count(name) != 0 || _towerItemsUn.count(name) != 0)
        lockTwins(name, excludedTowerReason());
}

void MenuCreateTower::appearance() {
    setVisible(true);
    hideConfirm();
    // Nothing to tell until a tower is picked.
    _panel.hide();
    runEvent("appearance");
    _closed = false;
    // The subscription comes first, and the call with the current gear sets the twins now instead
    // of at the next change. Prices are rewritten at each opening.
    ScoreCounter* counters = ScoreCounter::shared();
    counters->observer(ScoreCounter::kGear).add(static_cast<int>(getObjectId()), [this](int gear) {
        onChangeMoney(gear);
    });
    refreshCosts();
    onChangeMoney(counters->get(ScoreCounter::kGear));
    scheduleUpdate();
}

void MenuCreateTower::disappearance() {
    hideConfirm();
    runEvent("disappearance");
    // From here on every tap handler returns at once.
    _closed = true;
    hideRangeCircle();
    ScoreCounter::shared()->observer(ScoreCounter::kGear).remove(static_cast<int>(getObjectId()));
    unscheduleUpdate();
}

void MenuCreateTower::setPlacePosition(const Vec2& position) {
    _placePosition = position;
    setPosition(position);
}

void MenuCreateTower::hideConfirm() {
    _confirm->setVisible(false);
    _confirmUn->setVisible(false);
    if (_hidenButton) {
        _hidenButton = nullptr;
        // The gear may have changed under the confirm: the twin it asks for
        // comes back, never the one tapped then.
        onChangeMoney(ScoreCounter::shared()->get(ScoreCounter::kGear));
    }
}

void MenuCreateTower::refreshCosts() {
    for (const auto& [tower, item] : _towerItems) {
        const std::string shown = costShown(tower);
        setLabel(labelOf(item.ptr(), "cost"), shown);
        const auto twin = _towerItemsUn.find(tower);
        if (twin != _towerItemsUn.end()) setLabel(labelOf(twin->second.ptr(), "cost"), shown);
    }
}

void MenuCreateTower::onChangeMoney(int gear) {
    for (const auto& [tower, item] : _towerItems) {
        const auto twin = _towerItemsUn.find(tower);
        MenuItem* but0 = item.ptr();
        MenuItem* but1 = twin == _towerItemsUn.end() ? nullptr : twin->second.ptr();
        // Every tower needs both twins in the layout.
        ENGINE_ASSERT(but0 && but1);
        // Held signed and wide, so a negative gear compares as a number instead of being converted
        // to unsigned. With a price of 120, gear 100 shows the "_un" twin and gear 120 shows the
        // affordable one.
        const long long cost = levelOneCost(tower);
        // The pick stays under its confirm button.
        const bool picked = _hidenButton && (_hidenButton == item || _hidenButton == twin->second);
        but0->setVisible(!picked && cost <= gear);
        but1->setVisible(!picked && gear < cost);
    }
    // confirm_un carries the picked tower's name, set by onClickTower. Once the gear reaches that
    // price, confirm takes its place at the same spot, while _hidenButton stays the twin that was
    // tapped.
    if (_confirmUn->isVisible()) {
        const long long cost = levelOneCost(_confirmUn->getName());
        if (cost <= gear) {
            _confirmUn->setVisible(false);
            _confirm->setVisible(true);
            _confirm->setPosition(_confirmUn->getPosition());
        }
    }
}

void MenuCreateTower::onClickTower(Ref* sender, bool affordable) {
    if (_closed) return;
    // Gives back any earlier pick before this one is hidden.
    hideConfirm();
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    // Under the confirm button until another tower is picked or the menu
    // closes.
    _hidenButton = item;
    item->setVisible(false);
    std::string name = item->getName();
    if (affordable) {
        _confirm->setPosition(item->getPosition());
        _confirm->setVisible(true);
    } else {
        // Cuts the trailing "_un"; a name shorter than three characters becomes empty instead of
        // making substr fail.
        name = name.substr(0, name.size() >= kUnaffordableLength ? name.size() - kUnaffordableLength : 0);
        // onChangeMoney reads this name to price the pending confirm.
        _confirmUn->setName(name);
        _confirmUn->setPosition(item->getPosition());
        _confirmUn->setVisible(true);
    }
    _selectedTower = name;
    // Both labels are set because a gear change can swap confirm_un for confirm while the pick
    // stands.
    setLabel(labelOf(_confirm.ptr(), "cost"), costShown(name));
    setLabel(labelOf(_confirmUn.ptr(), "cost"), costShown(name));
    runEvent("onclick");
    runEvent("onclickby_" + name);
    _panel.show(name, 1);
    showRangeCircle(_placePosition, qkTowersInfo::shared()->radius(name, 1));
}

void MenuCreateTower::confirmSelect(Ref*, bool affordable) {
    if (_closed) return;
    if (!affordable) {
        // Short of gear: the tutorials may explain, else the button stays.
        if (TutorialManager::shared()->dispatch("level_haventgear_build")) disappearance();
        return;
    }
    ENGINE_ASSERT(_hidenButton);
    // When confirm_un has turned into confirm, the hidden button is still the "_un" twin, so the
    // name is cut at "_un".
    std::string tower = _hidenButton->getName();
    const std::size_t twin = tower.find(kUnaffordable);
    if (twin != std::string::npos) tower.resize(twin);
    // What follows may close the menu and end the selection it came from.
    const IntrusivePtr<MenuCreateTower> self(this);
    hideConfirm();
    runEvent("onconfirm");
    if (GameGS* game = GameGS::getInstance()) game->getGameBoard().placeTower(tower);
    disappearance();
}

void MenuCreateTower::onLockedItem(const std::string& tower) {
    if (_closed) return;
    hideConfirm();
    hideRangeCircle();
    // The reason was stored by lockTwins.
    _panel.showLocked(tower, 1, _lockReasons[tower]);
}

void MenuCreateTower::update(float) {
    GameGS* game = GameGS::getInstance();
    // Stays empty without a level scene or its main layer; the menu then stays where it is and the
    // panel keeps clear of nothing.
    std::vector<Rect> obstacles;
    if (game && game->getMainLayer()) {
        obstacles = game->getHudBoxes();
        // An open hint tells the player what to do with the menu (pick a
        // tower, say). It keeps its place, where the player reads it, and
        // the menu and the panel a pick opens keep clear of it as of the HUD.
        if (const Tutorial* hint = TutorialManager::shared()->getCurrent(); hint && hint->isRunning())
            collectScreenBoxes(*hint, obstacles);
        // The slot's map point is converted to world space because the map layer scrolls;
        // keptOnScreen gets the items' extent, that point and the obstacles.
        setPosition(keptOnScreen(itemsExtent(*this),
                                 game->getMainLayer()->convertToWorldSpace(_placePosition), obstacles));
        // The slot's own boxes are added only after the menu is placed, so they steer the panel
        // alone.
        if (const IntrusivePtr<TowerPlace> place = game->getTowerPlaceAt(_placePosition))
            collectScreenBoxes(*place, obstacles);
    }
    _panel.keepBeside(getPosition(), obstacles);
}

}  // namespace engine
