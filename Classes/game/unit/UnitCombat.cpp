// A unit's combat: its targets and shots, the hits it takes and deals, its
// burns, health and bar, its facing, and the shield and rage its skills
// switch. Kills are booked with the board of the level in play, and shot
// effects are asked of its host; outside a level a unit fights on alone.
#include <utility>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

namespace {

// The board of the level in play; null outside a level.
GameBoard* boardInPlay() {
    LevelHost* host = LevelHost::current();
    return host ? host->gameBoard() : nullptr;
}

}  // namespace

void Unit::setHealth(float health) {
    _health = health;
    const float full = fullHealth();
    const float rate = health / (_maxHealth != 0.0f ? _maxHealth : 1.0f);
    const bool visible = health > 0.0f && health < full;
    if (_healthIndicator && (!(rate == _shownHealthRate) || visible != _shownHealthVisible)) {
        _healthIndicator->setProgress(rate);
        _healthIndicator->setVisible(visible);
        _shownHealthRate = rate;
        _shownHealthVisible = visible;
    }
    _healthObservers.pushevent(health, full);
}

void Unit::applyDamageToTarget(const IntrusivePtr<Unit>& target) {
    ENGINE_ASSERT(target);
    // Held here: the hit may take the target out of the list it came from.
    const IntrusivePtr<Unit> hit = target;
    if (_damageBySector) {
        // Outside a level there is no area to damage.
        if (GameBoard* board = boardInPlay()) board->applyDamageBySector(this);
        return;
    }
    hit->applyDamage(this, 1.0f);
    if (LevelHost* host = LevelHost::current()) host->createShootEffect(this, hit.ptr(), _effectOnShoot);
}

void Unit::applyDamage(Unit* attacker, float rate) {
    ENGINE_ASSERT(attacker);
    const bool wasAlive = _health > 0.0f;
    _lastDamager = attacker;
    _effects.applyEffects(attacker);
    const float damage =
        _effects.computeDamage(attacker) * rate * _damageTakenRate * attacker->_damageDealtRate;
    setHealth(_health - damage);
    if (damage != 0.0f) onDamageReceived(damage);
    // By index: a skill told of the hit may switch and run event lists that
    // change the skill list.
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        const IntrusivePtr<UnitSkill> skill = _skills[i];
        skill->onDamage(damage);
    }
    // Only the killing hit books: hits on the dead would count a kill again.
    if (wasAlive && _health <= 0.0f) {
        if (GameBoard* board = boardInPlay()) board->addKill(attacker, this);
    }
}

void Unit::applyDamageDot(float dt) {
    const float damage = _effects.computeDamageOverTime(dt) * _damageTakenRate;
    setHealth(_health - damage);
    if (damage != 0.0f) onDamageReceived(damage);
}

void Unit::shootTarget(Unit* target, const UnitEffects& effects) {
    std::vector<IntrusivePtr<Unit>> targets{IntrusivePtr<Unit>(target)};
    targets.swap(_targets);
    const UnitEffects own = _effects;
    _effects = effects;
    // The figures are the shot's; the record is still this unit's.
    _effects.setOwner(this);
    on_shoot(0);
    _targets.swap(targets);
    _effects = own;
}

void Unit::turnToTarget() {
    if (_targets.empty()) return;
    Vec2 direction = _targets.front()->getPosition() - getPosition();
    direction.normalize();
    _mover.computeDirection(direction);
    on_rotate(getPosition(), direction);
}

void Unit::capture_targets(const std::vector<IntrusivePtr<Unit>>& targets) {
    ENGINE_ASSERT_MSG(std::cmp_less_equal(targets.size(), _maxTargets), "targets.size() <= _maxTargets");
    if (&targets != &_targets) _targets = targets;
    setTarget(_targets.empty() ? nullptr : _targets.front().ptr());
}

void Unit::on_shoot(int index) {
    const std::string shot = "on_shoot" + toStr(index);
    const std::string byAngle = "_byangle" + toStr(_direction);
    runEvent("on_shoot");
    runEvent(shot);
    runEvent(shot + byAngle);
    runEvent("on_shoot" + byAngle);
    // By index: a hit may change the list (a target's death, a skill's
    // event list), and each target is held while it is hit.
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        const IntrusivePtr<Unit> target = _targets[i];
        applyDamageToTarget(target);
    }
}

void Unit::onSkillActivated(UnitSkill* skill) {
    if (!skill) return;
    const std::string& type = skill->getSkillType();
    if (type == "shield") {
        _damageTakenRate = skill->getSkillValue();
        runEvent("skill_activated_shield");
    } else if (type == "rage") {
        _damageDealtRate = skill->getSkillValue();
        runEvent("skill_activated_rage");
    }
}

void Unit::onSkillDeactivated(UnitSkill* skill) {
    if (!skill) return;
    const std::string& type = skill->getSkillType();
    if (type == "shield") {
        _damageTakenRate = 1.0f;
        runEvent("skill_deactivated_shield");
    } else if (type == "rage") {
        _damageDealtRate = 1.0f;
        runEvent("skill_deactivated_rage");
    }
}

}  // namespace engine
