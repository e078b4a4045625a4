// A node a Menu can hit and activate: enabled and selected flags and a
// callback that receives the item when it is activated. MenuItemSprite and
// MenuItemImage add the pictures that show the item's state.
#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"
#include "engine/math/Rect.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    // Autoreleased; null when initialisation fails.
    static MenuItem* create(const Callback& callback = nullptr);

    bool initWithCallback(const Callback& callback);
    void setCallback(const Callback& callback) { _callback = callback; }

    std::string getDescription() const override;

    // The item's content rectangle in its parent's space.
    virtual Rect rect() const;
    // Runs the callback with the item as sender; nothing when disabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isSelected() const { return _selected; }

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = true;
    Callback _callback;
};

}  // namespace engine
