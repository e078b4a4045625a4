#include "Classes/scenes/gamegs/TowerInfoPanel.h"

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
    _name = labelOf(_desc.ptr(), "name");
    _text = labelOf(_desc.ptr(), "text");
    _dmg = labelOf(_desc.ptr(), "dmg");
    _rng = labelOf(_desc.ptr(), "rng");
    _spd = labelOf(_desc.ptr(), "spd");
}

void TowerInfoPanel::show(const std::string& tower, unsigned level) {
    const qkTowersInfo* towers = qkTowersInfo::shared();
    setLabel(_name, Language::shared()->string(tower + "_name"));
    setLabel(_text, towers->desc(tower));
    setLabel(_dmg, toStr(towers->dmg(tower, level)));
    setLabel(_rng, toStr(towers->rng(tower, level)));
    setLabel(_spd, toStr(towers->spd(tower, level)));
}

void TowerInfoPanel::keepBeside(float menuX) {
    if (!_desc) return;
    const float width = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width;
    Vec2 position = _desc->getPosition();
    position.x = std::fabs(position.x);
    Vec2 anchor(0.0f, 0.5f);
    if (menuX > width * 0.5f) {
        position.x = -position.x;
        anchor = Vec2(1.0f, 0.5f);
    }
    _desc->setAnchorPoint(anchor);
    _desc->setPosition(position);
}

}  // namespace engine
