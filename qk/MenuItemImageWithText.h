// Every button of the game: a menu item whose normal, selected and disabled
// images are named through the image manager ("atlas::frame" or a file),
// with an optional bitmap-font caption centred on each image, a click sound,
// a press effect (the images shrink to 0.8 while pressed and grow back on
// release) and a user callback. It carries a node extension, so layouts give
// it events and properties; the factory builds it as "menuitem".
//
// The images are children named "normal", "selected" and "disabled", each
// centred on the normal image's centre; a caption is a child of its image
// named "text", drawn smaller when it is too wide for its image (between
// its rounded ends). Setters ignore a value equal to the current one; an empty
// image name leaves that image out. An image name or font that cannot be
// resolved stops the program, naming the layout's file and element, the
// attribute ("imageN", "imageS", "imageD", "font") and the name.
#pragma once

#include <functional>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/MenuItemImage.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class MenuItemImageWithText : public MenuItemImage, public NodeExt {
public:
    using Callback = MenuItem::Callback;

    // The tag of the press effect's actions.
    static constexpr int kPressActionTag = 291;

    // create(), create(image, callback) (the same image normal and
    // selected) and create(normal, selected, disabled, font, text, callback).
    QK_CREATE_FUNC(MenuItemImageWithText)

    bool init() override;
    bool init(const std::string& image, const Callback& callback);
    // Always true.
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disabledImage, const std::string& font, const std::string& text,
                      const Callback& callback);

    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);
    const std::string& getImageNormal() const { return _normalImageName; }
    const std::string& getImageSelected() const { return _selectedImageName; }
    const std::string& getImageDisabled() const { return _disabledImageName; }
    void setFont(const std::string& font);
    void setText(const std::string& text);
    const std::string& getFont() const { return _font; }
    const std::string& getText() const { return _text; }
    void setSound(const std::string& sound) { _sound = sound; }
    const std::string& getSound() const { return _sound; }
    void setScaleEffect(bool enabled) { _scaleEffect = enabled; }
    bool getScaleEffect() const { return _scaleEffect; }

    // The menu's activation runs onActivate, which plays the click sound and
    // then calls `callback` (when set) with the sender.
    virtual void setCallback(const Callback& callback);
    const Callback& getUserCallback() const { return _userCallback; }
    virtual void onActivate(Ref* sender);

    virtual IntrusivePtr<Label> getNormalLabel() const { return _normalLabel; }
    virtual void setNormalLabel(IntrusivePtr<Label> label) { _normalLabel = std::move(label); }
    virtual IntrusivePtr<Label> getSelectedLabel() const { return _selectedLabel; }
    virtual void setSelectedLabel(IntrusivePtr<Label> label) { _selectedLabel = std::move(label); }
    virtual IntrusivePtr<Label> getDisabledLabel() const { return _disabledLabel; }
    virtual void setDisabledLabel(IntrusivePtr<Label> label) { _disabledLabel = std::move(label); }

    // The normal image's box about the item's position.
    Rect rect() const override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImageWithText() = default;

    // Stops any press effect on `node` and starts the one for the state.
    static void runPressEffect(Node* node, bool pressed);

private:
    // Puts the sprite of `name` in the image slot, named `childName`.
    void replaceImage(std::string& storedName, const std::string& name, const char* childName,
                      const char* attribute, void (MenuItemSprite::*set)(Node*));
    void layoutImages();
    void layoutCaptions();
    void layoutCaption(Node* image, IntrusivePtr<Label>& label);

    bool _scaleEffect = true;
    std::string _normalImageName;
    std::string _selectedImageName;
    std::string _disabledImageName;
    std::string _font;
    std::string _text;
    std::string _sound;
    Callback _userCallback;
    IntrusivePtr<Label> _normalLabel;
    IntrusivePtr<Label> _selectedLabel;
    IntrusivePtr<Label> _disabledLabel;
};

// The sprite of a registered sheet frame of that name, else of the image
// file; empty when the name is neither.
IntrusivePtr<Sprite> resolveImage(const std::string& name);

// Gives a menu item of a layout its callback: through the button's own
// setter where the item is one, which keeps its click sound in front.
void setMenuItemCallback(MenuItem* item, const MenuItem::Callback& callback);

}  // namespace engine
