// The shop of bonus items (dynamite, ice and laser strikes), sold for gold:
// a strip of cards that slides in from below the screen and scrolls
// sideways, each card with the item's name, icon, price and how many the
// player owns, and a flip side with its description. Buying adds one to the
// item's saved stock (what the level's bonus box spends), takes the price
// from the gold and plays a fly-away. The level's box and the world map push
// it on their layered scene; it slides out and removes itself when closed,
// which pops it.
//
// Layouts, under "ini/itemshop/": "itemshop.xml" with "bg" (whose width and
// height fit the shop to the screen) and "menu" holding the item "close";
// "item.xml", a card whose root is a menu item with "conteiner" under it,
// and under that "name", the faces "main" (with "icon", the label "owned"
// and the item "menu/buy" labelled "menu/buy/normal/cost") and "info" (with
// "text"), and the item "menu_info/info"; "itemfly.xml", the fly-away, built
// from the macros "item", "position", "centerx", "centery" and "right".
// Prices come from "ini/bonusitems.xml", each item's "cost" (1 when it has
// none).
#pragma once

#include <string>

#include "engine/2d/MenuItem.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

class ItemShop : public ScrollMenu, public NodeExt {
public:
    // How the shop fits a design area with its background: the scale of its
    // contents, where it rests while shown, and the frame its strip is
    // clipped to, in the shop's own points.
    struct Fit {
        float scale = 1.0f;
        Vec2 rest;
        Rect frame;
    };

    QK_CREATE_FUNC(ItemShop)
    ~ItemShop() override;

    bool init() override;
    // The back key closes it.
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    // Gold short: the tutorials are asked for help, and the shop closes when
    // one takes it. Otherwise one more in stock, the price paid and saved.
    void cb_buy(Ref* sender, const std::string& item);
    // The card turns over.
    void cb_info(Ref* sender, const std::string& item);
    // Slides out and removes itself; the score strip goes with it when the
    // shop brought it.
    void cb_close(Ref* sender);

    // The item's price in gold, read from the file at each call; 1 when it
    // has none or a negative one.
    static int getItemCost(const std::string& item);
    // The background's width decides the scale: the contents grow or shrink
    // until the background spans the design area.
    static Fit fit(const Size& background, float backgroundY, const Size& design);
    // The strip's start moved so that cards narrower together than the
    // design area stand in its middle.
    static float centredStartX(float startX, float cardsWidth, float designWidth);

    float getFitScale() const { return _scale; }
    const Vec2& getRestPosition() const { return _restPosition; }
    bool createdStrip() const { return _stripCreated; }

protected:
    ItemShop() = default;

private:
    IntrusivePtr<MenuItem> createItem(const std::string& item);
    // The card's count of the item in the player's stock.
    static void showOwned(Node* card, const std::string& item);
    void flyItem(const std::string& item);
    void appear();

    float _scale = 1.0f;
    Vec2 _restPosition;
    bool _stripCreated = false;
};

}  // namespace engine
