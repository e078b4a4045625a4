// A menu whose items live in a clipped container: laid out on a grid by
// `align`, dragged with one finger along the allowed axes within the
// content's bounds, snapped back onto the grid when the finger lifts, and
// tapped like an ordinary menu. One touch is followed at a time.
//
// The scroll offset is how far the items have been dragged from where
// `align` put them; it is kept between drags. A drag starts once the finger
// has moved more than 5 points from where it went down; from then on lifting
// it activates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/MenuItem.h"
#include "qk/IntrusivePtr.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/Scissor.h"

namespace engine {

class ScrollMenu : public Scissor<Layer> {
public:
    QK_CREATE_FUNC(ScrollMenu)

    // The design resolution as content size and clip, touch on, scroll off.
    bool init() override;

    // The container's children first, then the layer's own.
    Node* getChildByName(const std::string& name) const override;

    // Touches are heard by one listener for the menu's life; while the flag
    // is off they are refused or ignored.
    void setTouchEnabled(bool enabled);
    void setEnabled(bool enabled) { setTouchEnabled(enabled); }
    bool isEnabled() const { return _itemsTouchEnabled; }
    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
    bool isScrollEnabled() const { return _scrollEnabled; }

    // Into the clipped container, after the items already there.
    void addItem(MenuItem* item);
    // A text button made of these, added as above.
    MenuItemImageWithText* addItem(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, const std::string& font,
                                   const std::string& text, const MenuItem::Callback& callback);
    void removeAllItems();
    std::size_t getItemsCount() const { return _items.size(); }
    // Null out of range.
    MenuItem* getItemByIndex(std::size_t index) const;
    // The first item of that node name, or null.
    MenuItem* getItemByName(const std::string& name) const;

    // Places item n at start + (column + 0.5, row + 0.5) x grid size: cols 0
    // is one row, -1 one column, n > 0 rows of n items (rows follow the sign
    // of the grid height). The content size becomes the box of the items and
    // the menu's origin. Nothing without a grid size.
    void align(int cols);

    virtual int getColumns() const { return _columns; }
    virtual void setColumns(int columns) { _columns = columns; }
    virtual bool getAllowScrollByX() const { return _allowScrollByX; }
    virtual void setAllowScrollByX(bool allow) { _allowScrollByX = allow; }
    virtual bool getAllowScrollByY() const { return _allowScrollByY; }
    virtual void setAllowScrollByY(bool allow) { _allowScrollByY = allow; }
    virtual const Size& getGridSize() const { return _gridSize; }
    virtual void setGridSize(const Size& size) { _gridSize = size; }
    virtual const Vec2& getAlignStartPosition() const { return _alignStartPosition; }
    virtual void setAlignStartPosition(const Vec2& position) { _alignStartPosition = position; }

    const Vec2& getScrollOffset() const { return _scrollOffset; }
    bool isScrolling() const { return _scrolling; }
    MenuItem* getSelectedItem() const { return _selected.ptr(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // A followed touch ends there, as if cancelled.
    void onExit() override;

protected:
    ScrollMenu() = default;

private:
    // The touch in the menu's space; with scrolling on, whether it lies
    // inside the clip rectangle.
    Vec2 touchPoint(Touch* touch) const;
    bool insideFrame(const Vec2& point) const;
    // The last-added visible item that strictly contains the point.
    MenuItem* itemAt(const Vec2& point) const;
    MenuItem* itemForTouch(Touch* touch) const;
    void select(MenuItem* item);
    void unselect();
    // Keeps the offset where the content still covers the frame.
    Vec2 clamp(const Vec2& offset) const;
    void drag(const Vec2& delta);
    // Snaps the offset to the nearest grid step and animates the items there.
    void endScroll();

    bool _itemsTouchEnabled = false;
    bool _scrollEnabled = false;
    IntrusivePtr<MenuItem> _selected;
    IntrusivePtr<MenuItem> _touchedItem;
    std::vector<IntrusivePtr<MenuItem>> _items;
    bool _scrolling = false;
    // Set while a claimed touch is followed: other fingers are refused.
    bool _tracking = false;
    Vec2 _scrollOffset;
    int _columns = 99999;
    bool _allowScrollByX = true;
    bool _allowScrollByY = true;
    Size _gridSize;
    Vec2 _alignStartPosition;
};

}  // namespace engine
