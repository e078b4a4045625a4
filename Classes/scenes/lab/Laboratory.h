// The laboratory, where gold buys towers their laboratory levels (1 to 5,
// saved per tower; 0 while a tower is not yet available). The world map
// pushes it on its layered scene; it slides in from below, shows a sideways
// strip with one card per tower of the catalogue, and slides out again when
// closed, after which it removes itself. Its panel is scaled to lie whole
// on the screen under the counters, and the cards to fit the panel, up to
// four of them side by side in its middle.
//
// A card rests on its main face (name, picture of the tower at its level,
// five segments, ratings to a tenth, the next level's price and an upgrade
// button), flips to its description, or previews the next level over a
// confirm panel; confirming pays the price and raises the level. Any other
// card's tap, a confirm or a cancel returns the cards to rest. A tower at
// level 0 shows its card greyed and locked; a tap on its padlock tells why
// under it, as the build menu does.
//
// Layouts: "ini/laboratory/lab.xml" (optional "bg", the panel whose size
// sets the fit, "cards", the strip's area, "text", and a "menu" holding the
// item "close", all placed in the panel's pixels) and, once per tower,
// "ini/laboratory/item.xml", whose root must be a menu item; the card's
// required nodes stop the program, named with the file, when missing (the
// padlock's "reason" with its label "text" among them once "icon_locked"
// has a "lock").
#pragma once

#include <string>

#include "engine/2d/MenuItem.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

class Laboratory : public ScrollMenu, public NodeExt {
public:
    QK_CREATE_FUNC(Laboratory)

    bool init() override;
    // The back key closes it.
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    void cb_select(Ref* sender, const std::string& tower);
    void cb_info(Ref* sender, const std::string& tower);
    void cb_upgrade(Ref* sender, const std::string& tower);
    // Short gold leaves the panel open; a tutorial taking "lab_haventgold"
    // closes the laboratory instead.
    void cb_confirm(Ref* sender, const std::string& tower);
    void cb_cancel(Ref* sender, const std::string& tower);
    void cb_close(Ref* sender);

    float getFitScale() const { return _scale; }
    const Vec2& getRestPosition() const { return _restPosition; }
    // The card of the tower; null for a name that has none.
    MenuItem* getCard(const std::string& tower) const { return getItemByName(tower); }

protected:
    Laboratory() = default;

private:
    IntrusivePtr<MenuItem> createItem(const std::string& tower);
    // The strip's clip in the laboratory's points: the layout's "cards" box
    // in the panel's pixels (its position the centre), else the whole panel.
    Rect cardsFrame(const Size& panel) const;
    // Scales the cards so that a row of them fits `frame` and lines them up
    // in its middle.
    void layOutCards(const Rect& frame);
    void updateIndicator(const std::string& tower, bool preview);
    void updateCost(const std::string& tower);
    void updateStats(const std::string& tower, int delta);
    void updateIcon(const std::string& tower, int delta);
    void selectItem(const std::string& tower);
    void resetOtherItems(const std::string& tower);
    void showConfirmMenu(const std::string& tower, bool show);
    void switchInfoBox(const std::string& tower, bool forceMain);
    void raiseTowerLevel(const std::string& tower);
    // The card's "main" face, or null.
    Node* mainFace(const std::string& tower) const;
    void appear();
    void disappear();

    float _scale = 1.0f;
    Vec2 _restPosition;
};

}  // namespace engine
