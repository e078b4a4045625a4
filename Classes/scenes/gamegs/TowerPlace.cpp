// The two looks of a build slot and its tap test.
#include "Classes/scenes/gamegs/TowerPlace.h"

#include <cstdlib>
#include <string>

#include "Classes/support/BattleGeometry.h"
#include "engine/2d/ActionAnimate.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/math/Size.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

constexpr const char* kBlinkPrefix = "images/gamescene/active_slot/active_slot_";
constexpr int kBlinkFrames = 15;
constexpr const char* kStillImage = "images/gamescene/unactive_slot.png";
constexpr float kTouchRadius = 50.0f;

// Each place blinks at a speed of its own, 0.4 to 0.6 seconds a loop, so that
// a row of places does not flash in step.
float blinkDuration() {
    // `r` lies in [0, 1), so the result lies in [0.4, 0.6). For example, r = 0.75 gives 0.5 + 0.1
    // × 0.5 = 0.55.
    const double r = std::rand() / (RAND_MAX + 1.0);
    return static_cast<float>(0.5 + 0.1 * (2.0 * r - 1.0));
}

}  // namespace

bool TowerPlace::init(const TowerPlaseDef& def) {
    if (!Sprite::init()) return false;
    _active = def.active;
    changeView();
    setPosition(def.x, def.y);
    return true;
}

void TowerPlace::setActive() {
    ENGINE_ASSERT(_active == false);
    _active = true;
    changeView();
}

void TowerPlace::changeView() {
    if (_active) {
        blink();
    } else {
        showStill();
    }
}

void TowerPlace::blink() {
    // Frames 1 to 15 are named prefix + number + ".png". The assert stops here when the animation
    // cannot be built.
    Animation* anim = createAnimation(kBlinkPrefix, 1, kBlinkFrames, ".png", blinkDuration());
    ENGINE_ASSERT(anim);
    runAction(RepeatForever::create(Animate::create(anim)));
}

void TowerPlace::showStill() {
    // A registered sprite frame wins. Otherwise the file is loaded as a texture, and an empty
    // content size is the only sign that the picture is missing.
    if (SpriteFrame* frame = ImageManager::shared()->spriteFrame(kStillImage)) {
        setSpriteFrame(frame);
        return;
    }
    setTexture(kStillImage);
    const Size size = getContentSize();
    if (!(size.width > 0.0f && size.height > 0.0f))
        log("TowerPlace: no picture [%s]; the place shows nothing.", kStillImage);
}

bool TowerPlace::checkTouch(const Vec2& point, float& distance) const {
    // `distance` is written before the hit test, so the caller gets it even on a miss.
    distance = (point - getPosition()).length();
    return checkRadiusByEllipse(getPosition(), point, kTouchRadius);
}

}  // namespace engine
