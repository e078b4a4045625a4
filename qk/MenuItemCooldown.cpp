// The fill is a progress timer of the normal image laid over the disabled
// image; the cooldown is one stored sequence, run as a fresh clone each time,
// whose steps disable the button, fill it, enable it and call onFull.
#include "qk/MenuItemCooldown.h"

#include <cstdio>
#include <vector>

#include "engine/2d/ActionAnimate.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionProgressTimer.h"
#include "engine/2d/Animation.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

// The ready animation is drawn this far from the normal image's centre, at z-order 99, which puts
// it above the caption at z-order 0.
constexpr std::uint8_t kDisabledOpacity = 128;
constexpr int kReadyFrames = 7;
constexpr float kReadyDuration = 0.5f;
constexpr int kReadyZ = 99;
const Vec2 kReadyOffset(1.5f, -1.5f);

}  // namespace

MenuItemCooldown::~MenuItemCooldown() {
    // The fill's steps call back into this button.
    if (_timer) _timer->stopAllActions();
}

// Calling this again on a set-up button first tears down the old fill, so two timers never stack
// on the disabled image.
bool MenuItemCooldown::init(const std::string& disabledImage, const std::string& normalImage, float cooldown,
                            const Callback& callback, const std::string& overlayImage) {
    // The user's callback, not the menu's: that one calls back into this item.
    const Callback kept = callback ? callback : getUserCallback();
    MenuItemImageWithText::init(normalImage, "", disabledImage, "", "", kept);

    // The old timer's running clone is stopped before the timer is detached, because that clone's
    // steps call back into this item.
    if (_timer) {
        _timer->stopAllActions();
        _timer->removeFromParent();
        _timer = nullptr;
        _cooldownAction = nullptr;
    }
    // With no normal image there is no timer, so startCooldown and stopCooldown change only the
    // overlay and the enabled state.
    if (!normalImage.empty()) {
        // This is a separate sprite of the normal image, not the normal image itself, so the fill
        // can be cropped while the real normal image stays whole.
        IntrusivePtr<Sprite> fill = resolveImage(normalImage);
        if (!fill) return false;
        fill->setAnchorPoint(Vec2(0, 0));
        _timer = ProgressTimer::create(fill.ptr());
        if (!_timer) return false;
        _timer->setType(ProgressTimer::Type::BAR);
        // The midpoint sits on the bottom edge and the change rate is vertical only. The width
        // stays full and the height grows upward: at 50% the lower half of the image shows.
        _timer->setMidpoint(Vec2(0.5f, 0));
        _timer->setBarChangeRate(Vec2(0, 1));
        _timer->setAnchorPoint(Vec2(0, 0));
        _timer->setPercentage(0);
        Node* disabled = getDisabledImage();
        ENGINE_ASSERT(disabled != nullptr);
        // Because the fill is a child of the disabled image at z-order 1, it draws above that
        // image and shows only while the disabled image does.
        disabled->addChild(_timer.ptr(), 1);
        disabled->setOpacity(kDisabledOpacity);
        _cooldown = cooldown;
        // The steps run in this order. Disabling first blocks presses while the fill runs.
        // Enabling comes before onFull, so the ready animation plays on an active button.
        // ProgressFromTo runs over `cooldown` seconds, so 5 seconds fills at 20% per second.
        _cooldownAction = Sequence::create(
            CallFunc::create([this] { setEnabled(false); }), ProgressFromTo::create(cooldown, 0, 100),
            CallFunc::create([this] { setEnabled(true); }), CallFunc::create([this] { onFull(); }), nullptr);
    }

    // Only a non-empty name that differs replaces the stored one, so an empty argument keeps the
    // current overlay.
    if (!overlayImage.empty() && overlayImage != _overlayImageName) _overlayImageName = overlayImage;
    Node* normal = getNormalImage();
    // The overlay sprite is rebuilt on every init while a name is stored, and the old overlay is
    // removed first.
    if (!_overlayImageName.empty() && normal) {
        if (_overlay) _overlay->removeFromParent();
        _overlay = resolveImage(_overlayImageName);
        // The overlay is a child of the item, not of an image, so it shows whether the button is
        // enabled or not. It stays hidden until setSelectedState(true).
        addChild(_overlay.ptr());
        _overlay->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& size = normal->getContentSize();
        _overlay->setPosition(Vec2(size.width / 2, size.height / 2));
        _overlay->setCascadeOpacityEnabled(true);
        _overlay->setCascadeColorEnabled(true);
        _overlay->setVisible(false);
    }
    return true;
}

void MenuItemCooldown::startCooldown() {
    setSelectedState(false);
    // A clone runs rather than the stored sequence, so the stored sequence stays unstarted and can
    // serve every later cooldown.
    if (_timer) _timer->runAction(_cooldownAction->clone());
}

void MenuItemCooldown::stopCooldown() {
    setSelectedState(false);
    if (_timer) {
        _timer->stopAllActions();
        // Resetting the fill to 0 means the next setSelectedState hides the normal image. The
        // button stays disabled until a later cooldown runs to its end.
        _timer->setPercentage(0);
    }
    setEnabled(false);
}

void MenuItemCooldown::setSelectedState(bool selected) {
    if (_overlay) _overlay->setVisible(selected);
    Node* normal = getNormalImage();
    // The normal image shows only once a fill has reached 100. At 40% it is hidden, so the grey
    // disabled image with its partial fill shows.
    if (normal && _timer) normal->setVisible(_timer->getPercentage() >= 100);
}

void MenuItemCooldown::selected() {
    MenuItemImageWithText::selected();
    // The overlay is not one of the images the base class shrinks, so it gets its own press effect
    // to stay in step with them.
    if (getScaleEffect()) runPressEffect(_overlay.ptr(), true);
}

void MenuItemCooldown::unselected() {
    MenuItemImageWithText::unselected();
    if (getScaleEffect()) runPressEffect(_overlay.ptr(), false);
}

void MenuItemCooldown::onFull() {
    if (_animationName.empty()) return;
    std::vector<std::string> names;
    names.reserve(kReadyFrames);
    for (int i = 1; i <= kReadyFrames; ++i) {
        char number[16];
        // "_%04d" pads the index to four digits: for the name "fire", frame 3 is
        // "buttoln_skills::button_fire_0003.png".
        std::snprintf(number, sizeof number, "_%04d", i);
        names.push_back("buttoln_skills::button_" + _animationName + number + ".png");
    }
    Node* normal = getNormalImage();
    Animation* animation = createAnimation(names, kReadyDuration);
    // Nothing plays when there is no normal image or when no animation could be built from the
    // frame names.
    if (!normal || !animation) return;
    Sprite* sprite = ImageManager::sprite(names.front());
    // RemoveSelf detaches the sprite after the last frame, so repeated cooldowns do not pile up
    // ready sprites.
    sprite->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create(true), nullptr));
    const Size& size = normal->getContentSize();
    sprite->setPosition(Vec2(size.width / 2, size.height / 2) + kReadyOffset);
    normal->addChild(sprite, kReadyZ);
}

}  // namespace engine
