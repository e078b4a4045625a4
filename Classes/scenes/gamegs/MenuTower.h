// The tower menu: opens over a built tower with an upgrade to the next level
// for its gear price, a sale for its refund, the tower's info panel and its
// reach drawn around it. Each action takes a second tap on a confirm button
// shown over the chosen one; while an upgrade waits, that button follows the
// gear: "confirm" while the gear covers the price, "confirm_un" (which asks
// the tutorials for help instead) while it does not. Choosing the upgrade
// previews the next level's reach and ratings. At the tower's last level the
// upgrade goes; at the level the laboratory has unlocked a lock takes its
// place, and a tap on the lock tells in the info panel which laboratory
// level the next one waits for. The confirm buttons carry the price of what
// they confirm. The menu keeps itself and its panel on the screen.
//
// The look is the layout's ("ini/gamescene/menutower.xml"): the items
// "upgrade", "upgrade_un" and "sell", each with a label "cost", and "lock",
// "confirm" and "confirm_un", which the menu cannot do without; the panel
// "desc"; the event lists "appearance", "disappearance" (which hides the
// menu) and "onclick". The level scene makes one per level and closes it at
// once.
#pragma once

#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/TowerInfoPanel.h"
#include "engine/2d/MenuItem.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

class MenuTower : public ScrollMenu, public NodeExt {
public:
    QK_CREATE_FUNC(MenuTower)
    ~MenuTower() override;

    bool init() override;
    // While open: follows the tower while the map scrolls, brings its reach
    // back once something took the circle away, and keeps the info panel on
    // the screen's roomier side.
    void update(float dt) override;

    // The tower the menu opens over (then `appearance`): prices, place and
    // panel. An empty pointer only forgets the tower.
    void setUnit(const IntrusivePtr<Unit>& tower);
    void appearance();
    // Closes it and forgets the tower; taps from then on are not heard.
    void disappearance();

    Unit* getUnit() const { return _unit.ptr(); }
    bool isUpgrading() const { return _upgrading; }
    bool isSelling() const { return _selling; }
    Node* getDesc() const { return _panel.getNode(); }

protected:
    MenuTower() = default;

private:
    void onClickUpgrade(Ref* sender, bool affordable);
    void onClickSell(Ref* sender);
    void onLockedItem(Ref* sender);
    void confirmUpgrade(Ref* sender, bool affordable);
    void confirmSell(Ref* sender);
    void onChangeMoney(int gear);
    // The level gates: the last level and the laboratory's.
    void updateLock();
    // The panel at that level, the tower's last level at most.
    void showDesc(int level);
    void hideConfirm();
    // The gear price of the tower's next level.
    unsigned upgradeCost() const;

    IntrusivePtr<Unit> _unit;
    IntrusivePtr<MenuItem> _upgrade;
    IntrusivePtr<MenuItem> _upgradeUn;
    IntrusivePtr<MenuItem> _sell;
    IntrusivePtr<MenuItem> _confirm;
    IntrusivePtr<MenuItem> _confirmUn;
    IntrusivePtr<MenuItem> _confirmCurrent;
    IntrusivePtr<MenuItem> _lock;
    bool _selling = false;
    bool _upgrading = false;
    TowerInfoPanel _panel;
};

}  // namespace engine
