// The dig menu: opens over an inactive build slot and digs it out for the
// tower catalogue's dig price in gear. A tap on "dig" (or on "dig_un", its
// twin while the gear is short) shows a confirm button; from then on the
// gear picks "confirm" or "confirm_un", so "confirm" shows only while the
// gear covers the price: the board takes the price without checking again.
// "confirm_un" asks the tutorials for help instead. Either confirm closes
// the menu first and runs "onconfirm" last.
//
// The look is the layout's ("ini/gamescene/menudig.xml"): the items "dig"
// and "dig_un", each with a label "cost", "confirm" and "confirm_un", which
// the menu cannot do without; the event lists "appearance",
// "disappearance", "onclick" and "onconfirm". The level scene makes one per
// level and closes it at once.
#pragma once

#include "engine/2d/MenuItem.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

class MenuDig : public ScrollMenu, public NodeExt {
public:
    QK_CREATE_FUNC(MenuDig)
    ~MenuDig() override;

    bool init() override;
    // Follows the slot while the map scrolls, whole on the screen.
    void update(float dt) override;

    // Opens it (then `setPlacePosition` puts it over the slot).
    void appearance();
    // Closes it; taps from then on do nothing.
    void disappearance();
    // The slot's position on the map (the level scene's main layer).
    void setPlacePosition(const Vec2& position);

    const Vec2& getPlacePosition() const { return _placePosition; }

protected:
    MenuDig() = default;

private:
    void onClickDig(Ref* sender, bool affordable);
    void confirmDig(Ref* sender, bool affordable);
    void onChangeMoney(int gear);
    void hideItems();

    IntrusivePtr<MenuItem> _dig;
    IntrusivePtr<MenuItem> _digUn;
    IntrusivePtr<MenuItem> _confirm;
    IntrusivePtr<MenuItem> _confirmUn;
    Vec2 _placePosition;
};

}  // namespace engine
