// The build menu: opens over an active build slot with one item per tower
// and its level-1 price. While the gear is short of a price the tower shows
// its unaffordable twin (the item named like the tower with "_un"). A tap on
// a tower shows the confirm button over it, the tower's info panel and its
// reach around the slot; a tap on "confirm" builds it. "confirm_un", the
// button of a tower the gear does not cover yet, asks the tutorials for help
// instead, and turns into "confirm" once the gear rises to the price. The
// confirm buttons carry the picked tower's price. The info panel shows once
// a tower is picked. Towers not unlocked in the laboratory, and those the
// level leaves out, show a lock on both twins; a tap on it tells why in the
// info panel. The menu keeps itself and its panel on the screen, clear of
// the HUD and of an open hint.
//
// The look, the places of the items and the opening and closing animations
// are the layout's ("ini/gamescene/menucreatetower.xml"), with the event
// lists "appearance", "disappearance", "onclick", "onclickby_<tower>" and
// "onconfirm". The level scene makes one per level and closes it at once.
#pragma once

#include <map>
#include <string>

#include "Classes/scenes/gamegs/TowerInfoPanel.h"
#include "engine/2d/MenuItem.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

class MenuCreateTower : public ScrollMenu, public NodeExt {
public:
    QK_CREATE_FUNC(MenuCreateTower)
    ~MenuCreateTower() override;

    bool init() override;
    // Follows the slot while the map scrolls and keeps the info panel on
    // the screen's roomier side.
    void update(float dt) override;

    // Opens it (then `setPlacePosition` puts it over the slot).
    void appearance();
    // Closes it; the layout's "disappearance" hides it. Taps from then on do
    // nothing.
    void disappearance();
    // The slot's position on the map (the level scene's main layer).
    void setPlacePosition(const Vec2& position);
    // Locks both twins of that tower: the towers a level leaves out.
    void lockTower(const std::string& name);

    bool isClosed() const { return _closed; }
    const std::string& getSelectedTower() const { return _selectedTower; }
    MenuItem* getConfirm() const { return _confirm.ptr(); }
    MenuItem* getConfirmUn() const { return _confirmUn.ptr(); }
    Node* getDesc() const { return _panel.getNode(); }
    // The tower items by tower name: affordable, and their twins.
    const std::map<std::string, IntrusivePtr<MenuItem>>& getTowerItems() const { return _towerItems; }
    const std::map<std::string, IntrusivePtr<MenuItem>>& getTowerItemsUn() const { return _towerItemsUn; }

protected:
    MenuCreateTower() = default;

private:
    void onClickTower(Ref* sender, bool affordable);
    void confirmSelect(Ref* sender, bool affordable);
    void onLockedItem(const std::string& tower);
    void onChangeMoney(int gear);
    void lockTwins(const std::string& tower, const std::string& reason);
    void hideConfirm();
    void refreshCosts();
    void bindTowerItem(MenuItem* item, bool affordable);

    bool _closed = true;
    std::string _selectedTower;
    IntrusivePtr<MenuItem> _confirm;
    IntrusivePtr<MenuItem> _confirmUn;
    IntrusivePtr<MenuItem> _hidenButton;
    TowerInfoPanel _panel;
    std::map<std::string, IntrusivePtr<MenuItem>> _towerItems;
    std::map<std::string, IntrusivePtr<MenuItem>> _towerItemsUn;
    // The locked towers with why, as the panel tells it.
    std::map<std::string, std::string> _lockReasons;
    Vec2 _placePosition;
};

}  // namespace engine
