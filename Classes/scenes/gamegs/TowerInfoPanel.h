// The info panel of the tower menus: the layout's child "desc" with the
// labels "name", "text", "dmg", "rng" and "spd", filled with a tower's name,
// description and ratings at one level, or with why the tower or its next
// level is locked. The build menu and the upgrade menu share it, and both
// keep it beside the menu, wholly on the screen and clear of the HUD and of
// the slot or the tower the menu is for. A layout without the panel or without some of its labels shows
// what it has.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class TowerInfoPanel {
public:
    // Finds the panel and its labels among the menu's children; the
    // panel's place in the layout is its distance from the menu.
    void bind(Node* menu);
    // Shows the tower's texts and its ratings at that level.
    void show(const std::string& tower, unsigned level);
    // Shows the tower's name and ratings at that level, with the reason of a
    // lock in place of the description.
    void showLocked(const std::string& tower, unsigned level, const std::string& reason);
    void hide();
    // Beside the menu, which stands at that screen point: to its right in
    // the left half of the design width, mirrored to its left in the right
    // half, and moved up or down as far as the screen's edges and the
    // `obstacles` (screen boxes) ask; on the other side when only there it
    // clears them.
    void keepBeside(const Vec2& menu, const std::vector<Rect>& obstacles);

    Node* getNode() const { return _desc.ptr(); }

private:
    IntrusivePtr<Node> _desc;
    Vec2 _layoutPosition;
    IntrusivePtr<Label> _name;
    IntrusivePtr<Label> _text;
    IntrusivePtr<Label> _dmg;
    IntrusivePtr<Label> _rng;
    IntrusivePtr<Label> _spd;
};

}  // namespace engine
