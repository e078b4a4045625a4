/*
 * Fills and places the info panel of the tower menus. `bind` must run first: it keeps the "desc"
 * node, its five labels and the node's place in the layout, and every later call does nothing when
 * the panel was not found. Each label write skips a label the layout lacks. `show` fills the text
 * with the tower's description, while `showLocked` puts the given reason there. `keepBeside` picks
 * a side of the menu, lets `clearOfBoxes` shift the panel up or down, and takes the other side
 * only when that one is both on screen and clear.
 */
#include "Classes/scenes/gamegs/TowerInfoPanel.h"

#include <algorithm>
#include <cmath>

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "qk/Common.h"
#include "qk/Language.h"

namespace engine {

namespace {

// The `dynamic_cast` gives null for a missing child or one that is not a Label, so either case
// becomes an empty pointer.
IntrusivePtr<Label> labelOf(Node* parent, const std::string& name) {
    return IntrusivePtr<Label>(dynamic_cast<Label*>(parent->getChildByName(name)));
}

void setLabel(const IntrusivePtr<Label>& label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

void TowerInfoPanel::bind(Node* menu) {
    _desc = menu->getChildByName("desc");
    if (!_desc) return;
    // This position is relative to the menu: its |x| is later the gap on either side, and its y is
    // the vertical offset from the menu.
    _layoutPosition = _desc->getPosition();
    _name = labelOf(_desc.ptr(), "name");
    _text = labelOf(_desc.ptr(), "text");
    _dmg = labelOf(_desc.ptr(), "dmg");
    _rng = labelOf(_desc.ptr(), "rng");
    _spd = labelOf(_desc.ptr(), "spd");
}

void TowerInfoPanel::show(const std::string& tower, unsigned level) {
    showLocked(tower, level, qkTowersInfo::shared()->desc(tower));
}

void TowerInfoPanel::showLocked(const std::string& tower, unsigned level, const std::string& reason) {
    if (!_desc) return;
    const qkTowersInfo* towers = qkTowersInfo::shared();
    setLabel(_name, Language::shared()->string(tower + "_name"));
    setLabel(_text, reason);
    setLabel(_dmg, toStr(towers->dmg(tower, level)));
    setLabel(_rng, toStr(towers->rng(tower, level)));
    setLabel(_spd, toStr(towers->spd(tower, level)));
    _desc->setVisible(true);
}

void TowerInfoPanel::hide() {
    if (_desc) _desc->setVisible(false);
}

void TowerInfoPanel::keepBeside(const Vec2& menu, const std::vector<Rect>& obstacles) {
    if (!_desc) return;
    const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const Size size = _desc->getContentSize();
    const float distance = std::fabs(_layoutPosition.x);
    const float highest = std::max(screen.height - size.height, 0.0f);
    // Keeps the bottom edge between 0 and screen height minus panel height. For example, with a
    // screen 640 high and a panel 200 high, `highest` is 440, so a wanted bottom of 500 becomes
    // 440.
    const float wantedBottom = std::clamp(menu.y + _layoutPosition.y - size.height * 0.5f, 0.0f, highest);
    // The panel's lower left corner on either side, moved only up or down:
    // sideways it would run into the menu's items.
    const auto besideOn = [&](bool right) {
        // On the left the panel's right edge sits `distance` from the menu, so both sides mirror
        // each other.
        const float left = right ? menu.x + distance : menu.x - distance - size.width;
        return clearOfBoxes(Vec2(left, wantedBottom), Rect(0.0f, 0.0f, size.width, size.height), obstacles,
                            Rect(left, 0.0f, 0.0f, highest));
    };
    const bool roomierRight = menu.x <= screen.width * 0.5f;
    Vec2 corner = besideOn(roomierRight);
    // The first side is kept, even overlapping, unless the other side fits the screen width and
    // clears every box.
    if (overlapsAny(Rect(corner.x, corner.y, size.width, size.height), obstacles)) {
        const Vec2 other = besideOn(!roomierRight);
        const bool otherOnScreen = other.x >= 0.0f && other.x + size.width <= screen.width;
        if (otherOnScreen && !overlapsAny(Rect(other.x, other.y, size.width, size.height), obstacles))
            corner = other;
    }
    const bool right = corner.x > menu.x;
    // The anchor goes on the edge facing the menu, and the position is turned back into menu-local
    // coordinates.
    _desc->setAnchorPoint(right ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    _desc->setPosition(Vec2(right ? distance : -distance, corner.y + size.height * 0.5f - menu.y));
}

}  // namespace engine
