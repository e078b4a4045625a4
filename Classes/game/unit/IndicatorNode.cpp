// The health bar's two sprites and its progress.
#include "Classes/game/unit/IndicatorNode.h"

#include "engine/2d/Sprite.h"
#include "engine/base/Colors.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

constexpr float kWidth = 30.0f;
constexpr float kHeight = 4.0f;

// The image manager answers a missing image with an empty sprite, 0 x 0 with
// no picture of its own: a bar made of it would never show.
Sprite* barSprite(const Color3B& color) {
    Sprite* sprite = ImageManager::sprite("images/square.png");
    if (!sprite) return nullptr;
    const Size size = sprite->getContentSize();
    if (!(size.width > 0.0f && size.height > 0.0f)) return nullptr;
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(kWidth, kHeight);
    sprite->setColor(color);
    return sprite;
}

}  // namespace

bool IndicatorNode::init() {
    if (!Node::init()) return false;
    _background = barSprite(Color3B(220, 0, 0));
    _foreground = barSprite(Color3B(0, 192, 0));
    if (!_background || !_foreground) return false;
    addChild(_background, -1);
    addChild(_foreground, 1);
    setName("health_indicator");
    return true;
}

void IndicatorNode::setProgress(float rate) {
    // Also NaN, from a health that is no number, shows an empty bar.
    if (!(rate > 0.0f)) rate = 0.0f;
    if (rate > 1.0f) rate = 1.0f;
    // Units set their health every step, mostly to what it was: the green
    // sprite, far away in memory, is left alone then.
    if (rate == _rate) return;
    _rate = rate;
    _foreground->setScaleX(kWidth * rate);
}

}  // namespace engine
