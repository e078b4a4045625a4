#include "Classes/game/unit/UnitDesant.h"

#include <algorithm>
#include <utility>

#include "Classes/support/BattleGeometry.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

// How far from home a paratrooper without an enemy may stand.
constexpr float kHomeTolerance = 10.0f;

bool contains(const std::vector<IntrusivePtr<Unit>>& units, const IntrusivePtr<Unit>& unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

bool UnitDesant::checkTargetByRadius(Unit* target) {
    ENGINE_ASSERT(target);
    return checkRadiusByEllipse(_homePosition, target->getPosition(), getRadius());
}

void UnitDesant::capture_targets(const std::vector<IntrusivePtr<Unit>>& targets) {
    // A living enemy it lets go of stopped at its word: sent on, or it
    // would stand where it was held for good.
    std::vector<IntrusivePtr<Unit>> letGo;
    std::erase_if(_heldTargets, [&](const IntrusivePtr<Unit>& held) {
        if (held->isMoveFinished() || held->getHealth() <= 0.0f) return true;
        if (contains(targets, held)) return false;
        letGo.push_back(held);
        return true;
    });
    sendOn(letGo);
    if (std::cmp_less(_heldTargets.size(), getMaxTargets())) {
        for (const IntrusivePtr<Unit>& candidate : targets) {
            if (!contains(_heldTargets, candidate)) _heldTargets.push_back(candidate);
        }
    }

    const int state = current_state()->get_name();
    if (!_heldTargets.empty()) {
        // By index: a held enemy's hooks may run event lists of their own.
        for (std::size_t i = 0; i < _heldTargets.size(); ++i) {
            const IntrusivePtr<Unit> held = _heldTargets[i];
            held->stop();
        }
        const IntrusivePtr<Unit> first = _heldTargets.front();
        if (state == state_move || (getPosition() - first->getPosition()).length() <= _handRadius) {
            Unit::capture_targets({first});
            return;
        }
        const float reach = _handRadius - 1.0f;
        const Vec2 at = first->getPosition();
        const Vec2 beside(at.x < getPositionX() ? at.x + reach : at.x - reach, at.y);
        _mover.setRoute({getPosition(), beside});
        move();
        return;
    }

    Unit::capture_targets({});
    // The dead do not walk: the board lets go of a dying unit's targets too.
    if (getHealth() <= 0.0f) return;
    if ((getPosition() - _homePosition).length() >= kHomeTolerance && state != state_move) {
        _mover.setRoute({getPosition(), _homePosition});
        move();
    }
}

bool UnitDesant::setProperty(const std::string& name, const std::string& value) {
    if (name == "handradius") {
        _handRadius = strToFloat(xmlLoader::apply_macros(value));
    } else if (name == "handradiussector") {
        _handRadiusSector = strToFloat(xmlLoader::apply_macros(value));
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

void UnitDesant::on_die() {
    Unit::on_die();
    releaseHeldTargets();
}

void UnitDesant::on_rotate(const Vec2& position, const Vec2& direction) {
    if (current_state()->get_name() == state_readyfire) return;
    Unit::on_rotate(position, direction);
}

void UnitDesant::onLeaveBoard() {
    releaseHeldTargets();
}

void UnitDesant::dropUnitReferences() {
    Unit::dropUnitReferences();
    _heldTargets.clear();
}

void UnitDesant::releaseHeldTargets() {
    // Taken out first: a released enemy's hooks may reach back here.
    sendOn(std::exchange(_heldTargets, {}));
}

void UnitDesant::sendOn(const std::vector<IntrusivePtr<Unit>>& units) {
    for (const IntrusivePtr<Unit>& unit : units) {
        unit->capture_targets({});
        unit->move();
    }
}

}  // namespace engine
