// Items move, the container does not: dragging shifts every child of the
// container, so the clip rectangle and the hit test of the frame stay put.
// The snap is a move relative to where each child is, and moves stack, so a
// drag during a running snap still ends on the grid.
#include "qk/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionTransform.h"
#include "engine/base/Director.h"
#include "engine/base/Touch.h"
#include "engine/platform/GLView.h"
#include "qk/Common.h"

namespace engine {

namespace {

// Drags are measured in view points, which reach the menu unrounded: the GL
// location goes through the inverse projection, whose rounding would blur
// the threshold and the half-step of the snap.
constexpr float kScrollThreshold = 5.0f;
constexpr float kSnapDuration = 0.2f;

}  // namespace

bool ScrollMenu::init() {
    if (!Layer::init()) return false;
    const Size size = _director->getOpenGLView()->getDesignResolutionSize();
    setContentSize(size);
    setScissorRect(Vec2(), size);
    setScissorEnabled(false);
    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setScrollEnabled(false);
    return true;
}

Node* ScrollMenu::getChildByName(const std::string& name) const {
    if (Node* child = getContainer()->getChildByName(name)) return child;
    return Layer::getChildByName(name);
}

void ScrollMenu::setTouchEnabled(bool enabled) {
    _itemsTouchEnabled = enabled;
    // The layer keeps at most one listener; it is made once and stays.
    if (enabled) Layer::setTouchEnabled(true);
}

void ScrollMenu::addItem(MenuItem* item) {
    ENGINE_ASSERT(item != nullptr);
    addChild(item);
    _items.emplace_back(item);
}

MenuItemImageWithText* ScrollMenu::addItem(const std::string& normalImage, const std::string& selectedImage,
                                           const std::string& disabledImage, const std::string& font,
                                           const std::string& text, const MenuItem::Callback& callback) {
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create(normalImage, selectedImage, disabledImage, font, text, callback);
    addItem(item.ptr());
    return item.ptr();
}

void ScrollMenu::removeAllItems() {
    for (const IntrusivePtr<MenuItem>& item : _items)
        item->removeFromParent();
    _items.clear();
}

MenuItem* ScrollMenu::getItemByIndex(std::size_t index) const {
    return index < _items.size() ? _items[index].ptr() : nullptr;
}

MenuItem* ScrollMenu::getItemByName(const std::string& name) const {
    for (const IntrusivePtr<MenuItem>& item : _items) {
        if (item->getName() == name) return item.ptr();
    }
    return nullptr;
}

void ScrollMenu::align(int cols) {
    if (_gridSize.width == 0 && _gridSize.height == 0) return;
    _columns = cols;
    const float w = _gridSize.width;
    const float h = _gridSize.height;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    int n = 0;
    for (const IntrusivePtr<MenuItem>& item : _items) {
        const int column = cols == 0 ? n : cols == -1 ? 0 : n % cols;
        const int row = cols == 0 ? 0 : cols == -1 ? -n : n / cols;
        const Vec2 position(_alignStartPosition.x + static_cast<float>(column) * w + w / 2,
                            _alignStartPosition.y + static_cast<float>(row) * h + h / 2);
        item->setPosition(position);
        const Size& size = item->getContentSize();
        const Vec2& anchor = item->getAnchorPoint();
        minX = std::min(minX, position.x - size.width * anchor.x);
        maxX = std::max(maxX, position.x + size.width * (1 - anchor.x));
        minY = std::min(minY, position.y - size.height * anchor.y);
        maxY = std::max(maxY, position.y + size.height * (1 - anchor.y));
        ++n;
    }
    setContentSize(Size(maxX - minX, maxY - minY));
}

Vec2 ScrollMenu::touchPoint(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool ScrollMenu::insideFrame(const Vec2& point) const {
    return checkPointInNode(getContainer(), point - getScissorRect().origin);
}

MenuItem* ScrollMenu::itemAt(const Vec2& point) const {
    if (_scrollEnabled && !insideFrame(point)) return nullptr;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (checkPointInNode(it->ptr(), point)) return it->ptr();
    }
    return nullptr;
}

MenuItem* ScrollMenu::itemForTouch(Touch* touch) const {
    return itemAt(touchPoint(touch));
}

void ScrollMenu::select(MenuItem* item) {
    if (_selected == item) return;
    if (_selected) _selected->unselected();
    _selected = item;
    item->selected();
}

void ScrollMenu::unselect() {
    if (!_selected) return;
    IntrusivePtr<MenuItem> item = _selected;
    _selected = nullptr;
    item->unselected();
}

bool ScrollMenu::onTouchBegan(Touch* touch, Event*) {
    if (!_itemsTouchEnabled || _tracking) return false;
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    const Vec2 point = touchPoint(touch);
    MenuItem* item = itemAt(point);
    const bool claimed = _scrollEnabled ? insideFrame(point) : item != nullptr;
    if (!claimed) return false;
    _tracking = true;
    _touchedItem = item;
    if (item) select(item);
    return true;
}

void ScrollMenu::onTouchMoved(Touch* touch, Event*) {
    if (!_itemsTouchEnabled) return;
    if (_scrollEnabled) {
        if (_scrolling) {
            // In view points, y pointing down: exact, so a drag of n points
            // moves the items by n points.
            const Vec2 delta = touch->getLocationInView() - touch->getPreviousLocationInView();
            drag(Vec2(delta.x, -delta.y));
        } else if ((touch->getLocationInView() - touch->getStartLocationInView()).length() >
                   kScrollThreshold) {
            _scrolling = true;
            if (_touchedItem && _selected == _touchedItem) unselect();
            _touchedItem = nullptr;
        }
    }
    MenuItem* item = itemForTouch(touch);
    if (_selected != item) unselect();
    if (item && _touchedItem == item && !_selected) select(item);
}

void ScrollMenu::onTouchEnded(Touch* touch, Event* event) {
    // A touch that began before touch was switched off still ends here, so
    // that the next one is heard; it activates nothing.
    if (!_itemsTouchEnabled) {
        onTouchCancelled(touch, event);
        return;
    }
    // The item's callback may remove the menu or the items.
    IntrusivePtr<ScrollMenu> self(this);
    if (_scrolling) endScroll();
    IntrusivePtr<MenuItem> touched = _touchedItem;
    if (touched && touched == _selected && itemForTouch(touch) == touched.ptr()) {
        unselect();
        touched->activate();
    }
    _selected = nullptr;
    _touchedItem = nullptr;
    _tracking = false;
}

void ScrollMenu::onTouchCancelled(Touch*, Event*) {
    if (_scrolling) endScroll();
    unselect();
    _touchedItem = nullptr;
    _tracking = false;
}

void ScrollMenu::onExit() {
    if (_tracking) onTouchCancelled(nullptr, nullptr);
    Scissor<Layer>::onExit();
}

Vec2 ScrollMenu::clamp(const Vec2& offset) const {
    const Size& frame = getScissorRect().size;
    const Size& content = getContentSize();
    const bool upward = _allowScrollByY ? _gridSize.height > 0 : (!_allowScrollByX || _gridSize.width > 0);
    if (upward) {
        return Vec2(std::min(std::max(offset.x, frame.width - content.width), 0.0f),
                    std::min(std::max(offset.y, frame.height - content.height), 0.0f));
    }
    // A list that grows downwards moves up by up to its excess height.
    return Vec2(std::max(std::min(offset.x, frame.width - content.width), 0.0f),
                std::max(std::min(offset.y, content.height - frame.height), 0.0f));
}

void ScrollMenu::drag(const Vec2& delta) {
    const Vec2 allowed(_allowScrollByX ? delta.x : 0, _allowScrollByY ? delta.y : 0);
    const Vec2 clamped = clamp(_scrollOffset + allowed);
    const Vec2 applied = clamped - _scrollOffset;
    _scrollOffset = clamped;
    for (Node* child : getChildren())
        child->setPosition(child->getPosition() + applied);
}

void ScrollMenu::endScroll() {
    const Size& frame = getScissorRect().size;
    const Size& content = getContentSize();
    Vec2 target = _scrollOffset;
    const float w = _gridSize.width;
    const float h = _gridSize.height;
    if (w != 0 && _allowScrollByX && target.x != frame.width - content.width)
        target.x = -(w * std::trunc(0.5f - target.x / w));
    const float endY = h < 0 ? content.height - frame.height : frame.height - content.height;
    if (h != 0 && _allowScrollByY && target.y != endY) target.y = -(h * std::trunc(0.5f - target.y / h));
    target = clamp(target);
    const Vec2 shift = target - _scrollOffset;
    _scrollOffset = target;
    _scrolling = false;
    if (shift.x == 0 && shift.y == 0) return;
    for (Node* child : getChildren())
        child->runAction(EaseBackOut::create(MoveTo::create(kSnapDuration, child->getPosition() + shift)));
}

}  // namespace engine
