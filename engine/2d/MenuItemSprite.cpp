// The images are children of the item (so they are drawn, moved and freed
// with it); the item only remembers which child plays which part.
#include "engine/2d/MenuItemSprite.h"

namespace engine {

// Returns nullptr when init fails; otherwise the item is autoreleased and owned by the autorelease
// pool.
MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normalImage, selectedImage, disabledImage, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          const Callback& callback) {
    // Base setup comes first, then each setter attaches its image as a child; the method itself
    // always returns true.
    MenuItem::initWithCallback(callback);
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    // Cascading passes the item's colour and opacity on to the image children.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The new image is added before the old one is removed with cleanup. Anchoring it at (0, 0) puts
// its origin on the item's origin, and a null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Setting the same image again does nothing, so it is never added as a second child.
    if (image == _normalImage) return;
    replaceImage(_normalImage, image, kNormalTag);
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // An image that already serves as the normal image is already a child, and Node::insertChild
    // asserts that the child has no parent.
    if (image == _normalImage || image == _selectedImage) return;
    replaceImage(_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == _normalImage || image == _disabledImage) return;
    replaceImage(_disabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Without a normal image, visibility is left as it is.
    if (!_normalImage) return;
    if (_disabledImage) _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!_normalImage) return;
    _normalImage->setVisible(true);
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_disabledImage) _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The same state again skips the visibility refresh.
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item that has a disabled image shows only that image; any other case shows the
    // normal image, and the selected image stays hidden until selected().
    const bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage) _normalImage->setVisible(!showDisabled);
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_disabledImage) _disabledImage->setVisible(showDisabled);
}

}  // namespace engine
