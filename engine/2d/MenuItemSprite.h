// A menu item shown by up to three child nodes (normal, selected, disabled),
// of which it shows the one that fits its state. Its size is the normal
// image's.
#pragma once

#include "engine/2d/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static constexpr int kNormalTag = 1;
    static constexpr int kSelectedTag = 2;
    static constexpr int kDisabledTag = 3;

    // Autoreleased; any image may be null.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage = nullptr,
                                  const Callback& callback = nullptr);

    bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                              const Callback& callback);

    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    // A disabled item with a disabled image shows only that; otherwise the
    // normal image shows.
    virtual void updateImagesVisibility();

private:
    // Puts `image` in `slot` as a child with `tag`, replacing the old one.
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

}  // namespace engine
