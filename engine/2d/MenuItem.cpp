// Activation calls a copy of the callback: the callback may replace itself
// (setCallback) while it runs.
#include "engine/2d/MenuItem.h"

#include <cstdio>

namespace engine {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

std::string MenuItem::getDescription() const {
    char text[48];
    // The 48-byte buffer fits the text with any int tag: 18 characters, up to 11 digits, the
    // closing bracket and the terminator.
    std::snprintf(text, sizeof text, "<MenuItem | tag = %d>", getTag());
    return text;
}

Rect MenuItem::rect() const {
    const Size& size = getContentSize();
    const Vec2& position = getPosition();
    const Vec2& anchor = getAnchorPoint();
    // For example, position (100,50), size 80x20 and anchor (0.5,0.5) give a rectangle at (60,40)
    // that is 80 wide and 20 high.
    return Rect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width,
                size.height);
}

void MenuItem::activate() {
    // A disabled item or an empty callback does nothing.
    if (!_enabled || !_callback) return;
    const Callback callback = _callback;
    callback(this);
}

}  // namespace engine
