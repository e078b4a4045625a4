// A menu item whose three pictures are image files: normal, selected and,
// optionally, disabled. A name that is empty, or a file that cannot be
// loaded, leaves that picture out.
#pragma once

#include <string>

#include "engine/2d/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Autoreleased.
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);

    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const Callback& callback);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
