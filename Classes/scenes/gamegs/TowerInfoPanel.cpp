#include "Classes/scenes/gamegs/TowerInfoPanel.h"

#include <algorithm>
#include <cmath>

#include "Classes/game/tower/TowersInfo.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "qk/Common.h"
#include "qk/Language.h"

namespace engine {

namespace {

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

void TowerInfoPanel::keepBeside(const Vec2& menu) {
    if (!_desc) return;
    const Size screen = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    Vec2 position(std::fabs(_layoutPosition.x), _layoutPosition.y);
    Vec2 anchor(0.0f, 0.5f);
    if (menu.x > screen.width * 0.5f) {
        position.x = -position.x;
        anchor = Vec2(1.0f, 0.5f);
    }
    const float half = _desc->getContentSize().height * 0.5f;
    const float lowest = half - menu.y;
    const float highest = screen.height - half - menu.y;
    if (lowest <= highest) position.y = std::clamp(position.y, lowest, highest);
    _desc->setAnchorPoint(anchor);
    _desc->setPosition(position);
}

}  // namespace engine
