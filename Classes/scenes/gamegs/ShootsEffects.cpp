// Shot effects. Frame animations come from the sheets the level loads
// ("splash", "lighting", "electro", "fire2", "healing.blue", "healing.red");
// a missing frame is logged where the animation is made and the effect goes
// on without it, except sparks and flames, whose first frame must be there.
#include "Classes/scenes/gamegs/ShootsEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <utility>

#include "Classes/support/BattleGeometry.h"
#include "engine/2d/ActionAnimate.h"
#include "engine/2d/ActionAppearance.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/ParamCollection.h"

namespace engine {

// Each entry maps a target to the one effect booked on it, which lets create refuse a second
// electro or fire effect on the same unit. The strong pointer keeps the unit alive while it is
// booked, so its address, the map's key, cannot pass to another unit.
struct BookedUnits {
    struct Entry {
        IntrusivePtr<Unit> unit;
        const ShootsEffectsElectro* effect = nullptr;
    };

    bool has(const Unit* unit) const { return entries.count(unit) != 0; }
    void book(Unit* unit, const ShootsEffectsElectro* effect) {
        // Booking the same unit again overwrites the earlier entry.
        entries[unit] = Entry{IntrusivePtr<Unit>(unit), effect};
    }
    // Only the effect booked for the unit frees it: one from before a reset
    // leaves a later booking alone.
    void release(const Unit* unit, const ShootsEffectsElectro* effect) {
        const auto found = entries.find(unit);
        if (found != entries.end() && found->second.effect == effect) entries.erase(found);
    }

    std::map<const Unit*, Entry> entries;
};

namespace {

constexpr char kSquareImage[] = "images/square.png";
constexpr char kIceBlockImage[] = "images/effects/ice_block.png";
constexpr char kIcePiecePrefix[] = "images/effects/ice";

constexpr float kSplashSpreadX = 25.0f;
constexpr float kSplashSpreadY = 12.0f * 0.5f;
constexpr float kSplashDuration = 0.5f;
constexpr float kLaserFade = 0.1f;
constexpr float kLaserLife = 0.2f;
constexpr float kLaserWidth = 2.0f;
// About half of 255.
constexpr std::uint8_t kLaserOpacity = 128;
// The laser aims a little above the target's feet.
const Vec2 kLaserAim(0.0f, 20.0f);
constexpr float kLightingLife = 0.5f;
constexpr float kLightingCycle = 0.1f;
constexpr float kElectroCycle = 0.1f;
constexpr float kFireCycle = 0.5f;
constexpr int kOnTopZOrder = 9999;
constexpr int kUnderAllZOrder = -9999;
constexpr int kHealingZOrder = 999;
// What is left of a status effect below these counts as nothing.
constexpr double kEffectEpsilon = 0.001;
// A resistance above this keeps the effect off altogether.
constexpr double kImmuneResistance = 1.01;
// Flames burn behind the unit, an ice block stands in front of it.
constexpr int kFireDepth = -2;
constexpr int kFreezingDepth = 2;

constexpr float kIceRingStep = 30.0f;
constexpr float kIceFadeIn = 0.2f;
constexpr std::uint8_t kIceOpacity = 200;
// Nothing of a map lies farther than this from a tower: a larger radius
// strews no more pieces, only more work.
constexpr float kIceMaxRadius = 2048.0f;
// How near a route an ice piece must lie to be kept.
constexpr float kIceRouteLimit = 20.0f;

constexpr float kHealingDuration = 1.0f;
constexpr float kHealingRise = 20.0f;
constexpr float kHealingFade = 0.2f;
constexpr float kHealingHold = 0.6f;
constexpr int kHealingFrames = 19;

// Holds the electro and fire bookings and each shooter's ice pieces; resetShootsEffects clears all
// three.
struct Registries {
    BookedUnits electro;
    BookedUnits fire;
    // Each shooter's ice pieces on the map.
    std::map<IntrusivePtr<Unit>, std::vector<IntrusivePtr<ShootsEffectsIce>>> ice;
};

// Never destroyed: an effect may go after the static objects at exit.
Registries& registries() {
    static auto* all = new Registries();
    return *all;
}

// A draw in [0, 1) of the C library's generator, which tests seed.
float random01() {
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

std::vector<std::string> frameNames(const std::string& prefix, int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    char number[16];
    // Numbers run from 1 in four digits: "splash::splash1_" with 11 gives
    // "splash::splash1_0001.png" to "splash::splash1_0011.png".
    for (int i = 1; i <= count; ++i) {
        std::snprintf(number, sizeof number, "%04d", i);
        names.push_back(prefix + number + ".png");
    }
    return names;
}

// The named picture through the image manager: a registered frame, else an
// image file; a name that is neither is logged there and shows nothing.
void showPicture(Sprite* sprite, const std::string& name) {
    if (SpriteFrame* frame = ImageManager::shared()->spriteFrame(name)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    Sprite* picture = ImageManager::sprite(name);
    // A picture with no width is treated as not found, and the sprite keeps what it had.
    if (picture->getContentSize().width <= 0.0f) return;
    sprite->setTexture(picture->getTexture());
    sprite->setTextureRect(picture->getTextureRect());
}

// Runs the frames once or for ever; nothing when one is missing (logged).
void runFrames(Sprite* sprite, const std::vector<std::string>& names, float duration, bool forever) {
    Animation* animation = createAnimation(names, duration);
    if (!animation) return;
    Animate* animate = Animate::create(animation);
    // RepeatForever wraps the animation when it must loop.
    sprite->runAction(forever ? static_cast<Action*>(RepeatForever::create(animate)) : animate);
}

// Removes the node from its parent, keeping it alive to the caller's end.
void removeSelf(Node* node) {
    const IntrusivePtr<Node> keep(node);
    node->removeFromParent();
}

std::string valueOf(const ParamCollection& params, const std::string& key) {
    // A missing key reads as an empty string.
    const auto found = params.find(key);
    return found == params.end() ? std::string() : found->second;
}

// The laser's start offset key for the shooter's facing.
int laserIndex(unsigned direction) {
    // The facings 135, 225 and 315 give keys 1 to 3, and every other facing gives 0: a shooter
    // facing 225 reads "position2".
    switch (direction) {
        case 135:
            return 1;
        case 225:
            return 2;
        case 315:
            return 3;
        default:
            return 0;
    }
}

void addIce(std::vector<IntrusivePtr<Node>>& out, Unit* shooter) {
    auto& ice = registries().ice;
    // The shooter's slowing time becomes the lifetime of each piece.
    const float duration = shooter->getEffects().velocityTime;
    const auto found = ice.find(IntrusivePtr<Unit>(shooter));
    // A shooter that already has pieces restarts their timers instead of strewing a second set.
    if (found != ice.end()) {
        for (const auto& piece : found->second)
            piece->renew(duration);
        return;
    }
    std::vector<IntrusivePtr<ShootsEffectsIce>> pieces;
    for (const Vec2& point : placeIcePieces(shooter->getPosition(), shooter->getRadius(), kIceRouteLimit)) {
        IntrusivePtr<ShootsEffectsIce> piece = ShootsEffectsIce::create(point, duration);
        if (!piece) continue;
        // The caller receives the new nodes to place on the map, while the registry keeps the
        // shooter's list for renewal and removal.
        out.emplace_back(piece.ptr());
        pieces.push_back(piece);
    }
    // A shooter with no piece on the map strews again at its next shot.
    if (!pieces.empty()) ice.emplace(IntrusivePtr<Unit>(shooter), std::move(pieces));
}

}  // namespace

std::vector<IntrusivePtr<Node>> createShootsEffects(Unit* shooter, Unit* target,
                                                    const std::string& description) {
    std::vector<IntrusivePtr<Node>> out;
    const ParamCollection params(description);
    const std::string type = valueOf(params, "type");
    // Empty pointers are dropped, for example when create refuses a target that is already booked.
    const auto add = [&out](IntrusivePtr<Node> node) {
        if (node) out.push_back(std::move(node));
    };
    if (type == "ice") {
        // Ice needs only the shooter; its target plays no part.
        if (shooter) addIce(out, shooter);
        return out;
    }
    // Every type below needs a target; an unknown type returns an empty list.
    if (!target) return out;
    const Unit::ExtraProperties& extra = target->getExtraProperties();
    if (type == "bullet") {
        add(ShootsEffectsBullet::create(target->getPosition()));
    } else if (type == "laser" && shooter) {
        const int index = laserIndex(shooter->getMover().getDirection());
        const Vec2 offset = strToPoint(valueOf(params, "position" + std::to_string(index)));
        add(ShootsEffectLaser::create(shooter, target, offset));
    } else if (type == "lighting" && shooter) {
        add(ShootsEffectsLighting::create(shooter, target, strToPoint(valueOf(params, "offset"))));
        // An electro size of "big" gets the tank frames, and any other size gets the man frames.
        add(ShootsEffectsElectro::create(target, extra.getElectroPos(), extra.getElectroSize() != "big",
                                         extra.getElectroScale()));
    } else if (type == "fire") {
        add(ShootsEffectsFire::create(target, extra.getFirePos(), true, extra.getFireScale()));
    } else if (type == "medic") {
        add(ShootsEffectHealing::create(target, valueOf(params, "image"), valueOf(params, "animation")));
    } else if (type == "freezing") {
        add(ShootsEffectsFreezing::create(target, extra.getFreezingPos(), true, extra.getFreezingScale()));
    }
    return out;
}

void resetShootsEffects() {
    Registries& all = registries();
    // Effects that are still running carry on; when they go, release finds no entry of theirs and
    // does nothing.
    all.electro.entries.clear();
    all.fire.entries.clear();
    // Pieces already on the map fade out on their own timers, and their search of the registry
    // then finds nothing.
    all.ice.clear();
}

std::vector<Vec2> placeIcePieces(const Vec2& centre, float radius, float limit) {
    std::vector<Vec2> out;
    // A NaN radius would break the ring loop's comparison, so it yields no pieces.
    if (std::isnan(radius)) return out;
    const float outer = std::min(radius, kIceMaxRadius);
    std::vector<Vec2> ring;
    // The first ring lies at a random radius in [0, 30), and the rings after it follow every 30
    // points.
    for (float r = random01() * kIceRingStep; r < outer; r += kIceRingStep) {
        // The point count is the ring's circumference over 30: r = 45 gives 2π·45/30 ≈ 9.4, so 9
        // points. Rings below about 9.5 give fewer than 2 points and are skipped.
        const int count = static_cast<int>(r * 2.0f * std::numbers::pi_v<float> / kIceRingStep);
        if (count < 2) continue;
        getPointsOnCircle(ring, static_cast<unsigned>(count), r,
                          random01() * static_cast<float>(360 / count));
        for (const Vec2& p : ring) {
            // Halving y squashes each ring into an ellipse.
            const Vec2 point(centre.x + p.x, centre.y + p.y * 0.5f);
            float distance = 0.0f;
            // A point is kept only when it lies within the limit of a sea or an earth route.
            if (checkPointOnRoute(point, UnitLayer::sea, &distance, limit) ||
                checkPointOnRoute(point, UnitLayer::earth, &distance, limit))
                out.push_back(point);
        }
    }
    return out;
}

// Bullet.

bool ShootsEffectsBullet::init(const Vec2& position) {
    if (!Sprite::init()) return false;
    // The splash lands up to 25 points either side and 6 points above or below the hit.
    const float dx = (2.0f * random01() - 1.0f) * kSplashSpreadX;
    const float dy = (2.0f * random01() - 1.0f) * kSplashSpreadY;
    setPosition(Vec2(position.x + dx, position.y + dy));
    // Without its frames the splash still goes on time.
    Animation* animation = createAnimation(frameNames("splash::splash1_", 11), kSplashDuration);
    FiniteTimeAction* show = animation ? static_cast<FiniteTimeAction*>(Animate::create(animation))
                                       : DelayTime::create(kSplashDuration);
    // RemoveSelf follows the animation, or the delay that stands in for it.
    runAction(Sequence::create(show, RemoveSelf::create(true)));
    return true;
}

// Laser.

bool ShootsEffectLaser::init(Unit* shooter, Unit* target, const Vec2& offset) {
    if (!shooter || !target || !Sprite::init()) return false;
    const Vec2 start = shooter->getPosition() + offset;
    const Vec2 delta = target->getPosition() + kLaserAim - start;
    Sprite* beam = ImageManager::sprite(kSquareImage);
    beam->setScaleX(delta.length());
    beam->setScaleY(kLaserWidth);
    beam->setRotation(getAngle(delta));
    beam->setPosition(start);
    // A left-middle anchor makes the beam pivot at its start and reach toward the target.
    beam->setAnchorPoint(Vec2(0.0f, 0.5f));
    beam->setColor(Color3B(255, 0, 0));
    addChild(beam);
    beam->setOpacity(0);
    // Fading up over 0.1 s and down over 0.1 s matches the node's 0.2 s life.
    beam->runAction(
        Sequence::create(FadeTo::create(kLaserFade, kLaserOpacity), FadeTo::create(kLaserFade, 0)));
    runAction(Sequence::create(DelayTime::create(kLaserLife), RemoveSelf::create(true)));
    return true;
}

// Lightning.

bool ShootsEffectsLighting::init(Unit* shooter, Unit* target, const Vec2& offset) {
    if (!shooter || !target || !Sprite::init()) return false;
    _shooter = shooter;
    _target = target;
    _offset = offset;
    setPosition(shooter->getPosition() + offset);
    setAnchorPoint(Vec2(0.0f, 0.5f));
    const std::vector<std::string> frames = frameNames("lighting::lighting", 6);
    // Showing the first frame at once gives the sprite a width for the immediate update to scale
    // by.
    if (SpriteFrame* first = ImageManager::shared()->spriteFrame(frames.front())) setSpriteFrame(first);
    runFrames(this, frames, kLightingCycle, true);
    _life = kLightingLife;
    // The beam is placed before its first drawn frame rather than one frame late.
    update(0.0f);
    scheduleUpdate();
    setLocalZOrder(kOnTopZOrder);
    return true;
}

void ShootsEffectsLighting::update(float dt) {
    _life -= dt;
    // The bolt lasts 0.5 s and ends early when the target leaves its parent or dies.
    if (_life <= 0.0f || !_target->getParent() || _target->getHealth() <= 0.0f) {
        removeSelf(this);
        return;
    }
    const Vec2 start = _shooter->getPosition() + _offset;
    const Vec2 delta = _target->getPosition() - start;
    setPosition(start);
    setRotation(getAngle(delta));
    // A beam without its picture has no width to stretch.
    const float width = getContentSize().width;
    // For example, a 150-point reach with a 50-point-wide frame gives a scale of 3.
    if (width > 0.0f) setScaleX(delta.length() / width);
}

// Sparks, and what the flames and the ice block share with them.

template <class T>
IntrusivePtr<T> ShootsEffectsElectro::createBooked(BookedUnits* registry, Unit* target, const Vec2& offset,
                                                   bool manSize, float scale) {
    // A target that is already booked gets no second effect.
    if (registry && registry->has(target)) return {};
    IntrusivePtr<T> effect(new T());
    effect->release();
    // A failed init returns before booking, with _registry still null, so the destructor releases
    // nothing.
    if (!effect->init(target, offset, manSize, scale)) return {};
    if (registry) {
        registry->book(target, effect.ptr());
        static_cast<ShootsEffectsElectro*>(effect.ptr())->_registry = registry;
    }
    return effect;
}

IntrusivePtr<ShootsEffectsElectro> ShootsEffectsElectro::create(Unit* target, const Vec2& offset,
                                                                bool manSize, float scale) {
    return createBooked<ShootsEffectsElectro>(&registries().electro, target, offset, manSize, scale);
}

ShootsEffectsElectro::~ShootsEffectsElectro() {
    // Only booked effects release their entry; ice blocks have no registry.
    if (_registry) _registry->release(_target.ptr(), this);
}

bool ShootsEffectsElectro::init(Unit* target, const Vec2& offset, bool manSize, float scale) {
    if (!target || !Sprite::init()) return false;
    _target = target;
    _offset = offset;
    setPosition(target->getPosition() + offset);
    // A target that is already gone, immune or free of the effect makes init fail, so nothing is
    // booked for it.
    if (isFinished()) return false;
    initWithAnimation(manSize);
    setLocalZOrder(kOnTopZOrder);
    setScale(scale);
    scheduleUpdate();
    return true;
}

void ShootsEffectsElectro::initWithAnimation(bool manSize) {
    const std::vector<std::string> frames =
        frameNames(std::string("electro::electro_") + (manSize ? "man" : "tank") + "_", 4);
    SpriteFrame* pframe = ImageManager::shared()->spriteFrame(frames.front());
    // Sparks need their first frame, unlike the other frame animations here.
    ENGINE_ASSERT(pframe);
    setSpriteFrame(pframe);
    runFrames(this, frames, kElectroCycle, true);
}

bool ShootsEffectsElectro::targetGone() const {
    // A target no longer in the running scene, or with no health left, counts as gone.
    return !_target->isRunning() || _target->getHealth() <= 0.0f;
}

bool ShootsEffectsElectro::isFinished() const {
    const UnitEffects& effects = _target->getEffects();
    // A resistance of 1.5 exceeds 1.01 and ends the effect at once, and so does an amount of
    // 0.0005.
    return targetGone() || static_cast<double>(effects.electroResist) > kImmuneResistance ||
           static_cast<double>(effects.electroAmount) <= kEffectEpsilon;
}

void ShootsEffectsElectro::update(float) {
    if (isFinished()) {
        removeSelf(this);
        return;
    }
    // The effect follows the target at its fixed offset.
    setPosition(_target->getPosition() + _offset);
}

// Flames.

IntrusivePtr<ShootsEffectsFire> ShootsEffectsFire::create(Unit* target, const Vec2& offset, bool manSize,
                                                          float scale) {
    return createBooked<ShootsEffectsFire>(&registries().fire, target, offset, manSize, scale);
}

bool ShootsEffectsFire::init(Unit* target, const Vec2& offset, bool manSize, float scale) {
    if (!ShootsEffectsElectro::init(target, offset, manSize, scale)) return false;
    setAnchorPoint(Vec2(0.5f, 0.0f));
    return true;
}

void ShootsEffectsFire::initWithAnimation(bool) {
    const std::vector<std::string> frames = frameNames("fire2::fire2_", 10);
    SpriteFrame* pframe = ImageManager::shared()->spriteFrame(frames.front());
    ENGINE_ASSERT(pframe);
    setSpriteFrame(pframe);
    runFrames(this, frames, kFireCycle, true);
}

bool ShootsEffectsFire::isFinished() const {
    const UnitEffects& effects = _target->getEffects();
    return targetGone() || static_cast<double>(effects.fireResist) > kImmuneResistance ||
           static_cast<double>(effects.fireAmount) <= kEffectEpsilon;
}

void ShootsEffectsFire::update(float dt) {
    // The z order is reset every frame so the flames stay just behind a moving target: a target at
    // z 10 puts them at 8.
    setLocalZOrder(_target->getLocalZOrder() + kFireDepth);
    ShootsEffectsElectro::update(dt);
}

// The ice block.

IntrusivePtr<ShootsEffectsFreezing> ShootsEffectsFreezing::create(Unit* target, const Vec2& offset,
                                                                  bool manSize, float scale) {
    // With no registry, ice blocks are never booked, so create does not refuse a target that
    // already has one.
    return createBooked<ShootsEffectsFreezing>(nullptr, target, offset, manSize, scale);
}

ShootsEffectsFreezing::~ShootsEffectsFreezing() {
    // The skin is shown again only when init got far enough to hide it.
    if (!_skinHidden) return;
    if (Node* skin = _target->getChildByName("skin")) skin->setVisible(true);
}

bool ShootsEffectsFreezing::init(Unit* target, const Vec2& offset, bool manSize, float scale) {
    if (!ShootsEffectsElectro::init(target, offset, manSize, scale)) return false;
    setAnchorPoint(Vec2(0.5f, 0.0f));
    // The block replaces the unit's skin while it stands.
    if (Node* skin = target->getChildByName("skin")) skin->setVisible(false);
    _skinHidden = true;
    return true;
}

void ShootsEffectsFreezing::initWithAnimation(bool) {
    showPicture(this, kIceBlockImage);
}

bool ShootsEffectsFreezing::isFinished() const {
    const UnitEffects& effects = _target->getEffects();
    // The block ends when the slowing rate or its remaining time drops below the epsilon.
    return targetGone() || effects.velocityRate < kEffectEpsilon ||
           effects.velocityMoveTimeLeft <= kEffectEpsilon;
}

void ShootsEffectsFreezing::update(float dt) {
    // Kept just in front of the target: a target at z 10 puts the block at 12.
    setLocalZOrder(_target->getLocalZOrder() + kFreezingDepth);
    ShootsEffectsElectro::update(dt);
}

// Ice pieces.

bool ShootsEffectsIce::init(const Vec2& position, float duration) {
    if (!Sprite::init()) return false;
    // Picks one of the three pieces, ice1 to ice3.
    showPicture(this, kIcePiecePrefix + std::to_string(std::rand() % 3 + 1) + ".png");
    _duration = duration;
    _timer = 0.0f;
    setLocalZOrder(kUnderAllZOrder);
    setPosition(position);
    setOpacity(0);
    runAction(FadeTo::create(kIceFadeIn, kIceOpacity));
    scheduleUpdate();
    return true;
}

void ShootsEffectsIce::renew(float duration) {
    _duration = duration;
    _timer = 0.0f;
}

void ShootsEffectsIce::update(float dt) {
    _timer += dt;
    // The fade-in action handles the first 0.2 s on its own.
    if (_timer <= kIceFadeIn) return;
    const float left = _duration - _timer;
    if (left > 1.0f) {
        setOpacity(kIceOpacity);
    } else {
        // Full opacity holds until the last second, then falls in a straight line: 0.5 s left
        // gives 100.
        setOpacity(left <= 0.0f ? 0 : static_cast<std::uint8_t>(static_cast<int>(left * kIceOpacity)));
    }
    if (_timer <= _duration) return;
    // The registry and the parent hold references that are about to go, so this keeps the piece
    // alive until the function returns.
    const IntrusivePtr<Node> keep(this);
    auto& ice = registries().ice;
    for (auto entry = ice.begin(); entry != ice.end(); ++entry) {
        auto& pieces = entry->second;
        const auto found = std::find(pieces.begin(), pieces.end(), IntrusivePtr<ShootsEffectsIce>(this));
        if (found == pieces.end()) continue;
        pieces.erase(found);
        // Once a shooter's last piece is gone its entry goes too, so its next shot strews a new
        // set.
        if (pieces.empty()) ice.erase(entry);
        break;
    }
    removeFromParent();
}

// Heals.

bool ShootsEffectHealing::init(Unit* target, const std::string& image, const std::string& animation) {
    if (!target || !Sprite::init()) return false;
    if (!image.empty()) showPicture(this, image);
    // Only "blue" and "red" run frames; any other value leaves the static picture alone.
    if (animation == "blue" || animation == "red") {
        const std::string prefix =
            animation == "blue" ? "healing.blue::hill_blue_00" : "healing.red::hill_red00";
        // Without its frames the heal still rises and goes on time.
        if (Animation* frames = createAnimation(prefix, 1, kHealingFrames, ".png", kHealingDuration))
            runAction(Animate::create(frames));
        // A bottom anchor makes the heal rise from the target's feet.
        setAnchorPoint(Vec2(0.5f, 0.0f));
    }
    setPosition(target->getPosition());
    // The rise takes 1 s before removal, and the fade in 0.2 s, hold 0.6 s and fade out 0.2 s add
    // up to the same 1 s.
    runAction(Spawn::createWithTwoActions(
        Sequence::create(EaseInOut::create(MoveBy::create(kHealingDuration, Vec2(0.0f, kHealingRise)), 1.0f),
                         RemoveSelf::create(true)),
        Sequence::create(FadeIn::create(kHealingFade), DelayTime::create(kHealingHold),
                         FadeOut::create(kHealingFade))));
    setLocalZOrder(kHealingZOrder);
    return true;
}

}  // namespace engine
