// Targets and deaths on the board. Every step each unit on the map keeps the
// targets still worth shooting and takes new ones in the order units came,
// looked up through the target grid; a unit whose health has run out is
// booked dead, pays its award and plays its death, then leaves the map.
#include <algorithm>
#include <climits>
#include <utility>

#include "Classes/game/GameBoard.h"
#include "Classes/game/LevelHost.h"
#include "Classes/game/TargetRules.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/BattleGeometry.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Assert.h"

namespace engine {

namespace {

bool holds(const std::vector<IntrusivePtr<Unit>>& units, const Unit* unit) {
    return std::any_of(units.begin(), units.end(),
                       [unit](const IntrusivePtr<Unit>& held) { return held.ptr() == unit; });
}

// Awards come from data files; a sum past the int range stays at its edge.
int addSaturating(int sum, int value) {
    if (value > 0 && sum > INT_MAX - value) return INT_MAX;
    if (value < 0 && sum < INT_MIN - value) return INT_MIN;
    return sum + value;
}

void dropReferences(const auto& units) {
    for (const IntrusivePtr<Unit>& unit : units)
        unit->dropUnitReferences();
}

}  // namespace

void GameBoard::refreshTargetsForTowers() {
    std::uint64_t revision = 0;
    std::size_t indexed = 0;
    const auto index = [&] {
        m_targetGrid.build(m_units);
        revision = Unit::placementRevision();
        indexed = m_units.size();
    };
    if (!m_plainTargetScan) index();

    std::vector<IntrusivePtr<Unit>>& targets = m_refreshTargets;
    // By index: a shooter's hooks may bring units onto the map, and they are
    // refreshed in this walk too.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const IntrusivePtr<Unit> shooter = m_units[i];
        const int most = shooter->getMaxTargets();
        shooter->getTargets(targets);
        for (std::size_t t = 0; t < targets.size();) {
            ENGINE_ASSERT_MSG(targets[t], "targets[i]");
            if (isValidTarget(targets[t].ptr(), shooter.ptr())) {
                ++t;
            } else {
                targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(t));
            }
        }
        if (std::cmp_less(targets.size(), most))
            addTargets(shooter.ptr(), targets, static_cast<std::size_t>(most));
        shooter->capture_targets(targets);
        targets.clear();
        // Taking its targets may have moved or made units: the grid must
        // show every unit where it stands, or it would miss some.
        if (!m_plainTargetScan && (revision != Unit::placementRevision() || indexed != m_units.size()))
            index();
    }
}

void GameBoard::addTargets(Unit* shooter, std::vector<IntrusivePtr<Unit>>& targets, std::size_t most) {
    // False once the list is full.
    const auto offer = [&](const IntrusivePtr<Unit>& unit) {
        if (!holds(targets, unit.ptr()) && isValidTarget(unit.ptr(), shooter)) targets.push_back(unit);
        return targets.size() < most;
    };
    if (m_plainTargetScan) {
        for (const IntrusivePtr<Unit>& unit : m_units) {
            if (!offer(unit)) return;
        }
        return;
    }
    const unsigned types = TargetGrid::attackableTypes(shooter->getUnitType());
    if (types == 0) return;
    // Every valid target is among the candidates, which come in board order.
    m_targetGrid.query(shooter->getPosition(), shooter->getRadius(), types, m_candidates);
    for (const std::uint32_t candidate : m_candidates) {
        if (!offer(m_units[candidate])) return;
    }
}

bool GameBoard::isValidTarget(Unit* target, Unit* shooter) const {
    if (!target || !shooter || target == shooter) return false;
    if (!(target->getHealth() > 0.0f)) return false;
    if (target->current_state()->get_name() == MachineUnit::state_enter) return false;
    if (!TargetGrid::inside(target->getPosition())) return false;
    if (!mayAttackType(shooter->getUnitType(), target->getUnitType())) return false;
    if (!mayAttackLayer(shooter->getAllowTargets(), target->getUnitLayer())) return false;
    if (!shooter->checkTargetByRadius(target)) return false;
    return checkTargetByRadius(target, shooter->getPosition(), shooter->getRadius());
}

bool GameBoard::checkTargetByRadius(Unit* target, const Vec2& centre, float radius) const {
    ENGINE_ASSERT(target);
    return checkRadiusByEllipse(centre, target->getPosition(), radius);
}

void GameBoard::getUnitsInRadius(std::vector<Unit*>& out, const Vec2& centre, float radius) const {
    for (const IntrusivePtr<Unit>& unit : m_units) {
        if (checkTargetByRadius(unit.ptr(), centre, radius)) out.push_back(unit.ptr());
    }
}

void GameBoard::killUnit(IntrusivePtr<Unit> unit) {
    ENGINE_ASSERT(unit);
    const int award = unit->getCost();
    ScoreCounter::shared()->add(ScoreCounter::kGear, award, false);
    // Once the level has ended its result is recorded: later kills count
    // towards no achievement.
    if (!m_finished) {
        Achievements::shared()->process("collect_gold", award);
        if (unit->getUnitType() == static_cast<int>(UnitType::creep))
            Achievements::shared()->process("kill_enemies", 1);
    }
    LevelHost::running().onUnitKilled(unit.ptr());
    m_finishParams.gearEarned = addSaturating(m_finishParams.gearEarned, award);

    const auto timed = std::find_if(m_timedUnits.begin(), m_timedUnits.end(),
                                    [&](const auto& entry) { return entry.first == unit; });
    if (timed != m_timedUnits.end()) m_timedUnits.erase(timed);

    // Before it lets go of what it holds, so it can release it properly.
    unit->onLeaveBoard();
    unit->capture_targets({});
    unit->dropUnitReferences();
    unit->push_event(MachineUnit::event_stop);
    unit->push_event(MachineUnit::event_die);
    m_dyingUnits.insert(unit);
}

void GameBoard::removeUnit(IntrusivePtr<Unit> unit) {
    if (!unit) return;
    const auto dying = m_dyingUnits.find(unit);
    if (dying == m_dyingUnits.end()) return;
    LevelHost::running().removeObject(unit.ptr());
    unit->removeFromParent();
    m_removedUnits.push_back(unit);
    m_dyingUnits.erase(dying);
}

void GameBoard::releaseUnits() {
    dropReferences(m_units);
    dropReferences(m_dyingUnits);
    dropReferences(m_removedUnits);
    if (m_hero) m_hero->dropUnitReferences();
    m_kills.clear();
}

}  // namespace engine
