// A caption belongs to its image, so that it shows, hides and scales with
// it; when an image is replaced the same label moves onto the new one.
#include "qk/MenuItemImageWithText.h"

#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "qk/AudioEngine.h"
#include "qk/DataFault.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

constexpr float kPressedScale = 0.8f;
constexpr float kPressDuration = 0.3f;
constexpr float kReleaseDuration = 0.2f;
constexpr float kPressEaseRate = 2.0f;
constexpr const char* kCaptionName = "text";
// Kept clear at each end of a caption, as a share of its image's height: a
// button's ends are rounded about that far.
constexpr float kCaptionEnd = 0.15f;

}  // namespace

// The frame lookup comes first, so a registered sheet frame wins over an image file with the same
// name.
IntrusivePtr<Sprite> resolveImage(const std::string& name) {
    if (SpriteFrame* frame = ImageManager::shared()->spriteFrame(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name);
}

bool MenuItemImageWithText::init() {
    return init("", "", "", "", "", nullptr);
}

bool MenuItemImageWithText::init(const std::string& image, const Callback& callback) {
    // The same image serves as normal and selected, and there is no disabled image.
    return init(image, image, "", "", "", callback);
}

bool MenuItemImageWithText::init(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const std::string& font,
                                 const std::string& text, const Callback& callback) {
    // initWithCallback stores the raw callback, and setCallback then replaces it with the
    // onActivate wrapper. In the reverse order the click sound would be lost.
    initWithCallback(callback);
    setCallback(callback);
    NodeExt::init();
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Images are set before the font and text. Their captions wait until both font and text are
    // set, and then setFont or setText lays them onto the images that already exist.
    setImageNormal(normalImage);
    setImageSelected(selectedImage);
    setImageDisabled(disabledImage);
    setFont(font);
    setText(text);
    return true;
}

void MenuItemImageWithText::replaceImage(std::string& storedName, const std::string& name,
                                         const char* childName, const char* attribute,
                                         void (MenuItemSprite::*set)(Node*)) {
    // An equal name returns early, so the existing sprite keeps its children, such as the caption
    // or a cooldown fill.
    if (storedName == name) return;
    storedName = name;
    if (name.empty()) {
        (this->*set)(nullptr);
    } else {
        IntrusivePtr<Sprite> image = resolveImage(name);
        DATA_ASSERT(image, currentDataPlace(attribute, name));
        // Each image is named so that path lookups can find it among the item's children.
        image->setName(childName);
        (this->*set)(image.ptr());
    }
    // A new normal image moves the shared centre, so all the images are re-laid out, and the
    // existing labels are moved onto the new sprite.
    layoutImages();
    layoutCaptions();
}

void MenuItemImageWithText::setImageNormal(const std::string& name) {
    replaceImage(_normalImageName, name, "normal", "imageN", &MenuItemSprite::setNormalImage);
}

void MenuItemImageWithText::setImageSelected(const std::string& name) {
    replaceImage(_selectedImageName, name, "selected", "imageS", &MenuItemSprite::setSelectedImage);
}

void MenuItemImageWithText::setImageDisabled(const std::string& name) {
    replaceImage(_disabledImageName, name, "disabled", "imageD", &MenuItemSprite::setDisabledImage);
}

void MenuItemImageWithText::setFont(const std::string& font) {
    if (_font == font) return;
    _font = font;
    layoutCaptions();
}

void MenuItemImageWithText::setText(const std::string& text) {
    if (_text == text) return;
    _text = text;
    layoutCaptions();
}

void MenuItemImageWithText::layoutImages() {
    Node* normal = getNormalImage();
    if (!normal) return;
    const Size& size = normal->getContentSize();
    // The centre comes from the normal image only. For a 200x80 normal image, all three images are
    // anchored at their middle and placed at (100,40), even if their sizes differ.
    const Vec2 centre(size.width / 2, size.height / 2);
    for (Node* image : {normal, getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(centre);
        image->setCascadeOpacityEnabled(true);
        image->setCascadeColorEnabled(true);
    }
}

void MenuItemImageWithText::layoutCaptions() {
    // Both a font and a text are needed. Clearing either one leaves any existing labels as they
    // were.
    if (_font.empty() || _text.empty()) return;
    layoutCaption(getNormalImage(), _normalLabel);
    layoutCaption(getSelectedImage(), _selectedLabel);
    layoutCaption(getDisabledImage(), _disabledLabel);
}

void MenuItemImageWithText::layoutCaption(Node* image, IntrusivePtr<Label>& label) {
    if (!image) return;
    if (label) {
        // An existing label is reused: its font is reloaded and its string replaced, so whoever
        // holds the label keeps the same object.
        const bool fontLoaded = label->setBMFontFilePath(_font, Vec2());
        DATA_ASSERT(fontLoaded, currentDataPlace("font", _font));
        label->setString(_text);
    } else {
        label = Label::createWithBMFont(_font, _text, TextHAlignment::LEFT, 0, Vec2());
        DATA_ASSERT(label, currentDataPlace("font", _font));
    }
    const Size& size = image->getContentSize();
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    // A text too long for its button (a longer translation) is drawn smaller
    // to fit between the ends; the others keep the font's size.
    const float room = size.width - 2 * kCaptionEnd * size.height;
    const float width = label->getContentSize().width;
    label->setScale(width > room && room > 0 ? room / width : 1.0f);
    // The label is moved only when its image was replaced. It is detached without cleanup, so its
    // actions survive, and the IntrusivePtr keeps it alive while it is unparented.
    if (label->getParent() != image) {
        label->removeFromParentAndCleanup(false);
        image->addChild(label.ptr(), 0, kCaptionName);
    }
}

void setMenuItemCallback(MenuItem* item, const MenuItem::Callback& callback) {
    // Only a button gets the wrapper with its click sound. Any other item takes the callback
    // directly.
    if (auto* button = dynamic_cast<MenuItemImageWithText*>(item)) {
        button->setCallback(callback);
    } else {
        item->setCallback(callback);
    }
}

void MenuItemImageWithText::setCallback(const Callback& callback) {
    _userCallback = callback;
    // The menu always calls the wrapper, while the user's callback is kept apart so that
    // getUserCallback can return it.
    MenuItem::setCallback([this](Ref* sender) { onActivate(sender); });
}

void MenuItemImageWithText::onActivate(Ref* sender) {
    if (!_sound.empty()) AudioEngine::shared()->playEffect(_sound);
    if (_userCallback) _userCallback(sender);
}

Rect MenuItemImageWithText::rect() const {
    const Node* normal = getNormalImage();
    // After layoutImages the normal image's anchor is its middle, so the box is centred on the
    // position: at (300,200), a 200x80 image gives the rect (200,160,200,80). Without a normal
    // image, the item's own size is used with anchor (0,0).
    const Size& size = normal ? normal->getContentSize() : getContentSize();
    const Vec2 anchor = normal ? normal->getAnchorPoint() : Vec2();
    return Rect(_position.x - anchor.x * size.width, _position.y - anchor.y * size.height, size.width,
                size.height);
}

void MenuItemImageWithText::runPressEffect(Node* node, bool pressed) {
    if (!node) return;
    // The tag lets a release stop a press still running on the node, so the two scale actions
    // never fight.
    node->stopActionByTag(kPressActionTag);
    ActionInterval* scale =
        pressed ? ScaleTo::create(kPressDuration, kPressedScale) : ScaleTo::create(kReleaseDuration, 1.0f);
    Action* action = EaseIn::create(scale, kPressEaseRate);
    action->setTag(kPressActionTag);
    node->runAction(action);
}

void MenuItemImageWithText::selected() {
    MenuItemImage::selected();
    if (!_scaleEffect) return;
    runPressEffect(getNormalImage(), true);
    // The disabled image is never scaled.
    runPressEffect(getSelectedImage(), true);
}

void MenuItemImageWithText::unselected() {
    MenuItemImage::unselected();
    if (!_scaleEffect) return;
    runPressEffect(getNormalImage(), false);
    runPressEffect(getSelectedImage(), false);
}

void MenuItemImageWithText::setEnabled(bool enabled) {
    // The base setter runs only when the state actually changes.
    if (enabled == isEnabled()) return;
    MenuItemImage::setEnabled(enabled);
}

}  // namespace engine
