// A layer whose children are menu items: a touch that begins on an item
// selects it, moving the finger selects the item under it, and lifting the
// finger activates the item under it. One touch is followed at a time; a
// touch between items is not claimed and goes on to the listeners below.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Layer.h"

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    enum class State : int { WAITING = 0, TRACKING_TOUCH = 1 };

    // Autoreleased; null when initialisation fails.
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // The items end with a null.
    static Menu* create(MenuItem* item, ...);

    bool init() override;
    // Items become children with local z 0, 1, 2, ... in order. The menu
    // covers the window with its origin at the window's centre.
    bool initWithArray(const std::vector<MenuItem*>& items);

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    std::string getDescription() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Also forgets the followed touch, whose item goes with the children.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Menu() = default;
    // The top-most enabled, visible item under the touch, edges included.
    MenuItem* getItemForTouch(Touch* touch);
    // Unselects (and with `activate` activates) the followed item.
    void finishTouch(bool activate);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;  // a child, not retained
};

}  // namespace engine
