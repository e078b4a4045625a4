#include "Classes/scenes/gamegs/WaveIcon.h"

#include <algorithm>
#include <string>

#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionProgressTimer.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kSkyImage[] = "images/gamescene/wave_direction0.png";
constexpr char kGroundImage[] = "images/gamescene/wave_direction1.png";
constexpr char kArrowImage[] = "images/gamescene/wave_direction2.png";
constexpr char kRingImage[] = "images/gamescene/wave_direction3.png";
constexpr char kShowSound[] = "##sound_waveicon##";
// How far inside the screen's edge the icon stays.
constexpr float kScreenMargin = 75.0f;
// How far from the HUD's pieces the icon's centre stays: its face's
// half-width and a little air.
constexpr float kHudClearance = 40.0f;
constexpr float kArrowOffset = 35.0f;
constexpr float kBobDistance = 10.0f;
constexpr float kBobDuration = 0.5f;
constexpr float kPulseScale = 1.05f;
constexpr float kEaseRate = 2.0f;

// There and back again, for ever.
Action* bob(ActionInterval* there) {
    ActionInterval* eased = EaseInOut::create(there, kEaseRate);
    return RepeatForever::create(Sequence::create(eased, eased->reverse()));
}

// The design area, read on the first update of any icon: the view does not
// change it while the game runs.
const Size& designSize() {
    static const Size size = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    return size;
}

}  // namespace

IntrusivePtr<WaveIcon> WaveIcon::create(const Vec2& routeStart, float countdown, float cooldown,
                                        const Callback& callback, UnitLayer layer) {
    IntrusivePtr<WaveIcon> icon(new WaveIcon());
    icon->release();
    if (!icon->init(routeStart, countdown, cooldown, callback, layer)) return {};
    return icon;
}

bool WaveIcon::init(const Vec2& routeStart, float countdown, float cooldown, const Callback& callback,
                    UnitLayer layer) {
    if (!Menu::init()) return false;
    setPosition(Vec2(0.0f, 0.0f));
    _callback = callback;
    ENGINE_ASSERT(_callback);
    _showAfter = std::min(countdown, cooldown);
    _duration = countdown;

    // The image manager answers an unknown name with an empty sprite, and
    // the button would stop the program on it: each picture is looked up
    // first.
    const std::string image = layer == UnitLayer::sky ? kSkyImage : kGroundImage;
    const IntrusivePtr<Sprite> arrow = resolveImage(kArrowImage);
    const IntrusivePtr<Sprite> ringImage = resolveImage(kRingImage);
    if (!resolveImage(image) || !arrow || !ringImage) return false;
    _icon = MenuItemImageWithText::create(image, [this](Ref* sender) { onClick(sender); });
    _arrow = Node::create();
    _ring = ProgressTimer::create(ringImage.ptr());
    if (!_icon || !_arrow || !_ring) return false;
    _icon->setImageSelected("");
    _icon->setSound(kSoundClick);
    _icon->setName("icon");

    _routePosition = routeStart;
    addChild(_icon.ptr());
    Node* face = _icon->getNormalImage();
    const Rect box = face->getBoundingBox();
    _icon->addChild(_arrow.ptr(), -1);
    _arrow->setPosition(Vec2((box.getMinX() + box.getMaxX()) / 2, (box.getMinY() + box.getMaxY()) / 2));
    _arrow->addChild(arrow.ptr());
    arrow->setPosition(Vec2(kArrowOffset, 0.0f));
    _ring->setType(ProgressTimer::Type::RADIAL);
    face->addChild(_ring.ptr(), 1);
    _ring->setPosition(Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2));

    arrow->runAction(bob(MoveBy::create(kBobDuration, Vec2(kBobDistance, 0.0f))));
    _icon->runAction(bob(ScaleBy::create(kBobDuration, kPulseScale)));

    if (countdown == 0.0f) {
        _ring->setPercentage(100.0f);
    } else {
        _ring->runAction(Sequence::create(ProgressFromTo::create(countdown, 0.0f, 100.0f),
                                          CallFunc::create([this] { onClick(nullptr); })));
    }

    setVisible(false);
    update(0.0f);
    scheduleUpdate();
    return true;
}

void WaveIcon::update(float dt) {
    const Size& design = designSize();
    // Without a level (a scene going away) the route start is taken as it is.
    const GameGS* level = GameGS::getInstance();
    const Vec2 p = level ? level->getMainLayer()->convertToWorldSpace(_routePosition) : _routePosition;
    const Rect area(kScreenMargin, kScreenMargin, design.width - 2 * kScreenMargin,
                    design.height - 2 * kScreenMargin);
    Vec2 q(std::min(std::max(p.x, area.getMinX()), area.getMaxX()),
           std::min(std::max(p.y, area.getMinY()), area.getMaxY()));
    if (level) {
        const Rect face(-kHudClearance, -kHudClearance, 2 * kHudClearance, 2 * kHudClearance);
        q = clearOfBoxes(q, face, level->getHudBoxes(), area);
    }
    _arrow->setRotation(getAngle(p - q));
    setPosition(q);

    const bool visible = _elapsed > _showAfter;
    setVisible(visible);
    if (visible && !_shown) {
        _shown = true;
        AudioEngine::shared()->playEffect(kShowSound);
    }
    _elapsed += dt;
}

void WaveIcon::revealNow() {
    _elapsed = std::max(_elapsed, _showAfter);
}

void WaveIcon::onClick(Ref*) {
    if (!_callback) return;
    // The level scene removes every icon from here, this one included.
    const IntrusivePtr<WaveIcon> self(this);
    _callback(this, _elapsed, _duration);
}

}  // namespace engine
