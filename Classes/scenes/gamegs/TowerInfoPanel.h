// The info panel of the tower menus: the layout's child "desc" with the
// labels "name", "text", "dmg", "rng" and "spd", filled with a tower's name,
// description and ratings at one level. The build menu and the upgrade menu
// share it, and both keep it on the roomier side of the screen. A layout
// without the panel or without some of its labels shows what it has.
#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class TowerInfoPanel {
public:
    // Finds the panel and its labels among the menu's children.
    void bind(Node* menu);
    // The tower's texts and its ratings at that level.
    void show(const std::string& tower, unsigned level);
    // Beside a menu at that screen x: to its right in the left half of the
    // design width, mirrored to its left in the right half.
    void keepBeside(float menuX);

    Node* getNode() const { return _desc.ptr(); }

private:
    IntrusivePtr<Node> _desc;
    IntrusivePtr<Label> _name;
    IntrusivePtr<Label> _text;
    IntrusivePtr<Label> _dmg;
    IntrusivePtr<Label> _rng;
    IntrusivePtr<Label> _spd;
};

}  // namespace engine
