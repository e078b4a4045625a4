// A paratrooper: landing infantry that guards a home point. It takes as
// targets only enemies within its reach of both itself and home, holds every
// enemy it engages (they stop walking), walks up to the first and fights it
// at arm's length ("handradius"), and walks home when none is left. The
// enemies it holds walk on when it dies, leaves the map or lets them go.
// Heroes build on it.
//
//   <unit unittype="desant" radius="120" handradius="40" maxtargets="2" ...>
#pragma once

#include <string>
#include <vector>

#include "Classes/game/unit/Unit.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class UnitDesant : public Unit {
public:
    QK_CREATE_FUNC(UnitDesant)
    ~UnitDesant() override = default;

    using Unit::init;

    // Also within its reach of home.
    bool checkTargetByRadius(Unit* target) override;
    // Keeps hold of the candidates, stops them, and walks to the first or
    // fights it; with none it walks home.
    void capture_targets(const std::vector<IntrusivePtr<Unit>>& targets) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    void on_die() override;
    // Stands and faces its target while it fires.
    void on_rotate(const Vec2& position, const Vec2& direction) override;
    void onLeaveBoard() override;
    void dropUnitReferences() override;

    virtual const Vec2 getHomePosition() const { return _homePosition; }
    virtual void setHomePosition(const Vec2& position) { _homePosition = position; }
    const std::vector<IntrusivePtr<Unit>>& getHeldTargets() const { return _heldTargets; }

protected:
    UnitDesant() = default;

    // Every held enemy loses its targets and walks on; none is held after.
    void releaseHeldTargets();
    // Each loses its targets and walks on.
    static void sendOn(const std::vector<IntrusivePtr<Unit>>& units);

    // Melee reach: it fights from here and walks up to one point inside it.
    float _handRadius = 60.0f;
    // Read from the file for the heroes' files; no rule uses it.
    float _handRadiusSector = 30.0f;
    // The enemies it engages, in order; the first is fought.
    std::vector<IntrusivePtr<Unit>> _heldTargets;
    Vec2 _homePosition;
};

}  // namespace engine
