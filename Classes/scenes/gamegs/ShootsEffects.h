// The look of shots and heals on the battle map: short-lived sprites built
// from the shooter's shot-effect description (its "effect_on_shoot", a
// medic's "effect_description"), a parameter list whose "type" picks what
// shows:
//
//   bullet    a splash at the target
//   laser     a red beam from the shooter's turret ("position0" to
//             "position3", one offset per facing) to the target
//   lighting  a beam from the shooter ("offset") that follows both units,
//             and sparks on the target while it is being shocked
//   fire      flames on the target while it burns
//   freezing  an ice block round the target while it is slowed
//   ice       ice pieces on the roads round the shooter while its slow lasts
//   medic     a rising heal ("image", "animation" blue or red)
//
// The factory only builds nodes; the level scene puts them on its objects
// layer. A unit carries at most one set of sparks and one of flames at a
// time: registries of the units that carry them say so, and another shot
// adds none until they end. Each shooter strews one set of ice pieces, which
// a further shot renews. The registries hold units, so the level empties
// them (`resetShootsEffects`) whenever it goes.
#pragma once

#include <string>
#include <vector>

#include "Classes/game/unit/Unit.h"
#include "engine/2d/Sprite.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

// The units that carry one kind of effect, each with the effect it carries.
struct BookedUnits;

// The nodes of the shot's look, in order; none for an unknown or empty type.
std::vector<IntrusivePtr<Node>> createShootsEffects(Unit* shooter, Unit* target,
                                                    const std::string& description);
// Empties the spark, flame and ice registries.
void resetShootsEffects();
// Where an ice tower strews its pieces: rings 30 points apart from a random
// first radius below 30 up to `radius`, squashed to the map's ellipse, each
// point kept when it lies within `limit` of a sea route or, failing that,
// an earth route. There must be a level in play.
std::vector<Vec2> placeIcePieces(const Vec2& centre, float radius, float limit);

// A splash within 25 points left or right and 6 up or down of the point.
class ShootsEffectsBullet : public Sprite {
public:
    QK_CREATE_FUNC(ShootsEffectsBullet)
    using Sprite::init;
    bool init(const Vec2& position);

protected:
    ShootsEffectsBullet() = default;
};

// A red beam flashing for 0.2 s from the shooter's position plus `offset` to
// just above the target.
class ShootsEffectLaser : public Sprite {
public:
    QK_CREATE_FUNC(ShootsEffectLaser)
    using Sprite::init;
    bool init(Unit* shooter, Unit* target, const Vec2& offset);

protected:
    ShootsEffectLaser() = default;
};

// A beam stretched from the shooter to the target for at most 0.5 s; it goes
// early when the target dies or leaves the map.
class ShootsEffectsLighting : public Sprite {
public:
    QK_CREATE_FUNC(ShootsEffectsLighting)
    using Sprite::init;
    bool init(Unit* shooter, Unit* target, const Vec2& offset);
    void update(float dt) override;

protected:
    ShootsEffectsLighting() = default;

private:
    IntrusivePtr<Unit> _shooter;
    IntrusivePtr<Unit> _target;
    Vec2 _offset;
    float _life = 0.0f;
};

// Sparks that follow the target while it is being shocked; the base of the
// flames and the ice block, which follow the target the same way.
class ShootsEffectsElectro : public Sprite {
public:
    // Empty when the target already carries sparks, or is not being shocked.
    static IntrusivePtr<ShootsEffectsElectro> create(Unit* target, const Vec2& offset, bool manSize,
                                                     float scale);
    ~ShootsEffectsElectro() override;

    using Sprite::init;
    bool init(Unit* target, const Vec2& offset, bool manSize, float scale);
    // Sets the picture. The spark and flame frames must be registered.
    virtual void initWithAnimation(bool manSize);
    // The target's effect has ended, or the target is dead or gone.
    virtual bool isFinished() const;
    void update(float dt) override;

    Unit* getTarget() const { return _target.ptr(); }

protected:
    ShootsEffectsElectro() = default;
    // The target is gone or dead: the end of every kind.
    bool targetGone() const;
    // Builds one of kind T and books it in the registry of its kind (none
    // for a null registry); empty when the target is booked there already.
    template <class T>
    static IntrusivePtr<T> createBooked(BookedUnits* registry, Unit* target, const Vec2& offset, bool manSize,
                                        float scale);

    IntrusivePtr<Unit> _target;
    Vec2 _offset;

private:
    // The registry this effect is booked in, null when none.
    BookedUnits* _registry = nullptr;
};

// Flames behind the target while it burns.
class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    // Empty when the target already burns with flames, or is not burning.
    static IntrusivePtr<ShootsEffectsFire> create(Unit* target, const Vec2& offset, bool manSize,
                                                  float scale);

    bool init(Unit* target, const Vec2& offset, bool manSize, float scale);
    void initWithAnimation(bool manSize) override;
    bool isFinished() const override;
    void update(float dt) override;

protected:
    ShootsEffectsFire() = default;
    friend class ShootsEffectsElectro;
};

// An ice block in front of the target while it is slowed; the target's
// "skin" child hides under it and shows again when a block ends.
class ShootsEffectsFreezing : public ShootsEffectsElectro {
public:
    static IntrusivePtr<ShootsEffectsFreezing> create(Unit* target, const Vec2& offset, bool manSize,
                                                      float scale);
    ~ShootsEffectsFreezing() override;

    bool init(Unit* target, const Vec2& offset, bool manSize, float scale);
    void initWithAnimation(bool manSize) override;
    bool isFinished() const override;
    void update(float dt) override;

protected:
    ShootsEffectsFreezing() = default;
    friend class ShootsEffectsElectro;

private:
    // Only a block that stood hid the skin.
    bool _skinHidden = false;
};

// An ice piece on the road: fades in, stays, fades out over its last second.
class ShootsEffectsIce : public Sprite {
public:
    QK_CREATE_FUNC(ShootsEffectsIce)
    using Sprite::init;
    bool init(const Vec2& position, float duration);
    void update(float dt) override;

    // A further shot of its shooter: the piece lasts `duration` from now.
    void renew(float duration);
    float getDuration() const { return _duration; }
    float getTimer() const { return _timer; }

protected:
    ShootsEffectsIce() = default;

private:
    float _duration = 0.0f;
    float _timer = 0.0f;
};

// A heal rising from the target for a second: the image, then the blue or
// red healing animation.
class ShootsEffectHealing : public Sprite {
public:
    QK_CREATE_FUNC(ShootsEffectHealing)
    using Sprite::init;
    bool init(Unit* target, const std::string& image, const std::string& animation);

protected:
    ShootsEffectHealing() = default;
};

}  // namespace engine
