// The level's box of bonus items: laser, ice and dynamite strikes the player
// bought in the shop, each shown with its saved stock. Taps on the box's own
// buttons open and close it; choosing an item arms it, and the next tap on
// the map drops it there as a unit on the board, one item less in the stock.
// A drop the board refuses shows the level's red cross. A fourth button
// opens the shop over the level; the stock shown follows
// when the level comes back on stage.
//
// A small state machine drives it: "close", "open" and "wait" (an item
// armed). Its look and timing are the layout's: the items "item1" to "item3"
// (laser, ice, dynamite), each with a label "count", which the box cannot do
// without; the event lists "close", "open" (leaving "close"), "open2"
// (entering "open") and "item1" to "item3" (arming); the parameter
// "autoclose" (a tap outside the items closes the open box, and a drop
// closes it). Once the level is decided the box no longer opens, arms,
// drops or opens the shop.
#pragma once

#include <string>

#include "engine/2d/Menu.h"
#include "engine/math/Vec2.h"
#include "qk/FiniteStateMachine.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class BoxMenu : public Menu, public NodeExt, public FiniteState::Machine {
public:
    enum BoxState : int { kClose = 0, kOpen = 1, kWait = 2 };
    enum BoxEvent : int { kEventOpen = 0, kEventClose = 1, kEventItemChosen = 2, kEventItemReleased = 3 };

    static constexpr const char* kLayout = "ini/gamescene/boxmenu.xml";

    QK_CREATE_FUNC(BoxMenu)
    ~BoxMenu() override;

    // The machine, the layout, then the items' stock.
    bool init(const std::string& path);
    // The stock may have changed while the level was off stage (the shop).
    void onEnter() override;
    // While armed, a touch off the items drops the item there and is never
    // claimed: the map hears it too.
    bool onTouchBegan(Touch* touch, Event* event) override;
    Callback get_callback_by_description(const std::string& name) override;
    // The armed item back in the open box; false when none was armed.
    bool disarm();

    // 0 when none is chosen.
    int getSelectedItem() const { return _selectedItem; }
    int currentState() const;
    // The unit the item (1 to 3) drops.
    static std::string unitName(int item);

protected:
    BoxMenu() = default;

private:
    void buildMachine();
    void push(int event);
    void chooseItem(int item);
    // The armed item dropped at a screen point; false when the board
    // placed nothing, which changes nothing but the cross shown there.
    bool createItem(const Vec2& point);
    void openShop();
    void refreshItems();
    bool autoclose();

    int _selectedItem = 0;
    std::string _layout;
};

}  // namespace engine
