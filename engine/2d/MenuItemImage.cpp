// Each picture is a sprite of its file, made through the sprite's own
// loading (the texture cache), so the items of a menu share textures.
#include "engine/2d/MenuItemImage.h"

#include "engine/2d/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create() {
    return create("", "", "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::init() {
    return initWithNormalImage("", "", "", nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const Callback& callback) {
    auto sprite = [](const std::string& file) -> Node* {
        return file.empty() ? nullptr : Sprite::create(file);
    };
    return initWithNormalSprite(sprite(normalImage), sprite(selectedImage), sprite(disabledImage), callback);
}

}  // namespace engine
