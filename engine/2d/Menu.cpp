// A callback may remove the menu, or all its items, while the menu is inside
// its own touch handler: the menu and the item keep a reference across the
// callback, and removing children forgets the followed item.
#include "engine/2d/Menu.h"

#include <cstdarg>

#include "engine/2d/MenuItem.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Touch.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

// Items are read until the first null, so a null first argument gives an empty menu.
Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*))
        items.push_back(next);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    // Unlike Layer::create, a failed menu is deleted directly.
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size size = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    // For a 960x640 window the position is (480, 320).
    setPosition(Vec2(size.width / 2, size.height / 2));
    int z = 0;
    // Later items get higher local z.
    for (MenuItem* item : items)
        addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // The menu registers its own listener instead of using setTouchEnabled, so isTouchEnabled
    // stays false and getTouchListener stays null. Swallowing is always on.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

std::string Menu::getDescription() const {
    return StringUtils::format("<Menu | Tag = %d>", _tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The followed item is not retained, so its pointer must be cleared before the child goes.
    if (child == _selectedItem) _selectedItem = nullptr;
    Node::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _selectedItem = nullptr;
    _state = State::WAITING;
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Without this reset, the item would stay highlighted and the menu, stuck in TRACKING_TOUCH,
    // would refuse every touch after it re-enters.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Node::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // Children are checked from the last one back, so the first hit is the top-most item.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Rect area = item->rect();
        // Zeroing the origin turns the parent-space rectangle into the item's own space, matching
        // the converted touch. For example, a 100x40 item accepts local points from (0,0) to
        // (100,40).
        area.origin = Vec2();
        if (area.containsPoint(item->convertToNodeSpace(location))) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While a touch is being followed, a second touch is not claimed.
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    for (Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    _selectedItem = getItemForTouch(touch);
    // Returning false lets the touch go on to the listeners below.
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // This is null when the finger is between items; ending the touch there then activates
    // nothing.
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::finishTouch(bool activate) {
    retain();
    if (MenuItem* item = _selectedItem) {
        item->retain();
        item->unselected();
        if (activate) item->activate();
        item->release();
    }
    // The state is reset even when no item was followed, while the menu's own retain still holds
    // it.
    _state = State::WAITING;
    release();
}

void Menu::onTouchEnded(Touch*, Event*) {
    finishTouch(true);
}

void Menu::onTouchCancelled(Touch*, Event*) {
    finishTouch(false);
}

}  // namespace engine
