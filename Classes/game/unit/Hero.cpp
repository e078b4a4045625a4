/*
 * Implements the hero's file properties, its progression skills, its regeneration, its death with
 * a visible recovery and its tap-to-move path finding. moveTo tries one route from the hero to the
 * target first; only when none leads there does it try to join the hero's route to another route.
 * trimPath then closes the chosen path at both ends before the mover gets it. Around death, the
 * health observers are locked and unlocked in a fixed order: on_die locks them, each death frame
 * briefly unlocks them to show a growing health, and on_die_finish unlocks them only after health
 * is full again.
 */
#include "Classes/game/unit/Hero.h"

#include <algorithm>
#include <cmath>

#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/game/unit/UnitSkillRateParameter.h"
#include "Classes/support/BattleGeometry.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

namespace {

// How far from a route the hero may stand, and a tap may be, to walk it.
constexpr float kHeroNearRoute = 100.0f;
constexpr float kTargetNearRoute = 50.0f;
// The nearest search starts at this distance, so a lane point 9999 or more away is never chosen,
// and nearestIndex then gives -1.
constexpr float kFarther = 9999.0f;
// A first point further round than this from the way ahead lies behind.
constexpr float kBehind = 90.0f;

// Gives the index of the lane point strictly closest to `point`; a tie keeps the earlier one, and
// an empty lane gives -1.
int nearestIndex(const std::vector<Vec2>& lane, const Vec2& point) {
    int index = -1;
    float best = kFarther;
    for (std::size_t i = 0; i < lane.size(); ++i) {
        const float distance = (lane[i] - point).length();
        if (distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}

// Squared segment lengths: cheaper than the lengths, and it favours evenly
// stepped ways as much as short ones.
float cost(const std::vector<Vec2>& path) {
    float sum = 0.0f;
    // A path of one point or none costs 0; for example, (0,0),(3,4),(6,8) costs 25+25=50, against
    // 100 for the direct (0,0),(6,8).
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec2 d = path[i] - path[i - 1];
        sum += d.x * d.x + d.y * d.y;
    }
    return sum;
}

}  // namespace

bool Hero::init() {
    return UnitDesant::init("", "");
}

void Hero::onMachineReady() {
    add_event(event_live).set_string_name("live");
}

// Regeneration is health per second: updateStop multiplies it by the frame time; any other name
// goes to UnitDesant, whose answer is returned.
bool Hero::setProperty(const std::string& name, const std::string& value) {
    if (name == "regeneration") {
        _regeneration = strToFloat(value);
    } else if (name == "skill") {
        _skill = value;
    } else {
        return UnitDesant::setProperty(name, value);
    }
    return true;
}

void Hero::applySkillLevels() {
    std::vector<unsigned> levels;
    HeroExp::shared()->getSkills(getName(), levels);
    // The loop runs over a copy, because removeSkill changes _skills while the loop is still
    // going.
    const std::vector<IntrusivePtr<UnitSkill>> skills = _skills;
    for (const IntrusivePtr<UnitSkill>& skill : skills) {
        const std::string index = skill->getUnitSkill();
        // A skill with no "unitskill" is not tied to progression and always stays.
        if (index.empty()) continue;
        // A skill the player's list does not reach counts as level 0.
        const int at = strToInt(index);
        const unsigned level = at >= 0 && static_cast<std::size_t>(at) < levels.size()
                                   ? levels[static_cast<std::size_t>(at)]
                                   : 0;
        if (static_cast<int>(level) != skill->getUnitSkillLevel()) removeSkill(skill.ptr());
    }
    // A fresh copy after the removals, so only the kept skills scale the hero; two damage rates of
    // 1.1 multiply to 1.21.
    const std::vector<IntrusivePtr<UnitSkill>> kept = _skills;
    for (const IntrusivePtr<UnitSkill>& skill : kept) {
        const auto* rate = dynamic_cast<const UnitSkillRateParameter*>(skill.ptr());
        if (!rate) continue;
        const std::string parameter = rate->getParameter();
        if (parameter == "health") {
            // Health becomes the rate times the max health; for example, rate 1.2 on 200 gives
            // "240".
            setProperty("health", toStr(rate->getRate() * getMaxHealth()));
        } else if (parameter == "armor") {
            _effects.armor *= rate->getRate();
        } else if (parameter == "damage") {
            _effects.damage *= rate->getRate();
            _effects.fireRate *= rate->getRate();
            _effects.iceRate *= rate->getRate();
            _effects.electroRate *= rate->getRate();
        }
    }
}

void Hero::updateStop(float dt) {
    UnitDesant::updateStop(dt);
    // Killed in the frame, it waits for the board to book its death: a
    // regenerated trace of health would keep it standing.
    if (_health <= 0.0f) return;
    // Health 90, regeneration 5 and a frame of 0.5 s give 92.5; the result never goes past
    // fullHealth().
    setHealth(std::min(_health + _regeneration * dt, fullHealth()));
}

void Hero::on_die() {
    UnitDesant::on_die();
    _healthObservers.lock();
    // The recovery shown during death starts from 0 at each death.
    _deathTimer = 0.0f;
}

void Hero::updateDeath(float dt) {
    UnitDesant::updateDeath(dt);
    _deathTimer += dt;
    // The watchers see the recovery while the health itself stays 0.
    _healthObservers.unlock();
    // A death of no length shows the whole recovery at once.
    const float recovered = _deathDuration > 0.0f ? _deathTimer / _deathDuration : 1.0f;
    setHealth(_health + recovered * fullHealth());
    _healthObservers.lock();
    setHealth(0.0f);
}

void Hero::on_die_finish() {
    // Health is full before the "live" event is pushed, and the watchers are unlocked last, so the
    // first value they see after death is full health.
    runEvent("on_die_finish");
    setHealth(fullHealth());
    push_event(event_live);
    _healthObservers.unlock();
}

bool Hero::moveTo(const Vec2& target) {
    std::vector<Vec2> path;
    findPathOnRoute(target, path);
    if (path.empty()) findPathAcrossRoutes(target, path);
    // Returning here, before the home position or the mover is touched, leaves everything as it
    // was.
    if (path.empty()) return false;
    trimPath(target, path);
    setHomePosition(target);
    _mover.setRoute(path);
    move();
    return true;
}

void Hero::checkRoute(const TripleRoute& route, const Vec2& from, const Vec2& to,
                      std::vector<Vec2>& path) const {
    // Both ends must be near the same route: the hero within 100, the other end within 50.
    if (!checkPointNearRoute(from, route, nullptr, kHeroNearRoute) ||
        !checkPointNearRoute(to, route, nullptr, kTargetNearRoute))
        return;
    const int i0 = nearestIndex(route.main, from);
    const int i1 = nearestIndex(route.main, to);
    ENGINE_ASSERT(i0 != -1);
    ENGINE_ASSERT(i1 != -1);
    // When both ends map to the same lane point, the way is that single point.
    if (i0 == i1) {
        path.push_back(route.main[static_cast<std::size_t>(i0)]);
        return;
    }
    // Walks towards i1 without taking it: i0=2 and i1=5 give points 2,3,4, while 5 and 2 give
    // 5,4,3; trimPath adds the target itself.
    const int step = i0 < i1 ? 1 : -1;
    for (int i = i0; i != i1; i += step)
        path.push_back(route.main[static_cast<std::size_t>(i)]);
}

void Hero::findPathOnRoute(const Vec2& target, std::vector<Vec2>& path) const {
    // The first route in level order that gives any way wins, even if a later one is shorter.
    for (const TripleRoute& route : LevelHost::running().getRoutes()) {
        checkRoute(route, getPosition(), target, path);
        if (!path.empty()) return;
    }
}

void Hero::findPathAcrossRoutes(const Vec2& target, std::vector<Vec2>& path) const {
    const std::vector<TripleRoute>& routes = LevelHost::running().getRoutes();
    std::vector<const TripleRoute*> candidates;
    std::vector<Vec2> scratch;
    // Routes by the hero, then routes by the target; one may be both.
    for (const Vec2& end : {getPosition(), target}) {
        for (const TripleRoute& route : routes) {
            if (route.main.empty()) continue;
            scratch.clear();
            checkRoute(route, end, route.main.front(), scratch);
            if (!scratch.empty()) candidates.push_back(&route);
        }
    }
    std::vector<std::vector<Vec2>> partials;
    for (const TripleRoute* candidate : candidates) {
        // Each partial runs from the hero to one lane point of a candidate route and ends on that
        // point, so it is only built for routes near the hero.
        for (const Vec2& point : candidate->main) {
            scratch.clear();
            checkRoute(*candidate, getPosition(), point, scratch);
            if (scratch.empty()) continue;
            scratch.push_back(point);
            partials.push_back(scratch);
        }
    }
    for (std::size_t j = 0; j < partials.size();) {
        bool extended = false;
        for (const TripleRoute* candidate : candidates) {
            scratch.clear();
            // Every candidate that leads from the partial's last point to the target appends its
            // piece, one after another.
            checkRoute(*candidate, partials[j].back(), target, scratch);
            if (scratch.empty()) continue;
            partials[j].insert(partials[j].end(), scratch.begin(), scratch.end());
            extended = true;
        }
        if (extended) {
            ++j;
        } else {
            // A partial that no route extends is erased, and j stays where it is, so the next
            // partial is checked at the same index.
            partials.erase(partials.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    if (partials.empty()) return;
    // The lowest cost wins, and on equal cost the first one in the list.
    path = *std::min_element(partials.begin(), partials.end(),
                             [](const auto& a, const auto& b) { return cost(a) < cost(b); });
}

void Hero::trimPath(const Vec2& target, std::vector<Vec2>& path) const {
    path.push_back(target);
    const Vec2 here = getPosition();
    // Leading points are dropped while the turn from hero→first point to first→second point is
    // more than 90; the target at the end is never dropped.
    while (path.size() >= 2) {
        const Vec2 toFirst = path[0] - here;
        const Vec2 onward = path[1] - path[0];
        if (std::fabs(getAngle(toFirst, onward)) <= kBehind) break;
        // With the hero at (0,0) and points (10,0),(0,0), the turn is 180, so (10,0) is dropped.
        path.erase(path.begin());
    }
    // The path starts where the hero stands, so the mover begins from its current position.
    path.insert(path.begin(), here);
}

}  // namespace engine
