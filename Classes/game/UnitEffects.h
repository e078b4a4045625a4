// A unit's status effects. The record plays two parts at once: its "positive"
// figures say what the unit does to whatever it hits (direct damage, fire,
// ice and electric burns, a slow) and how it defends itself (armour,
// resistances); its running figures say what others have done to it (how
// long and how hard it still burns, freezes or is shocked, how slow it is).
// When unit A hits unit B, B's record takes A's positive figures.
//
// Effects do not stack: a hit extends an effect to the longer duration and
// keeps the stronger rate and the stronger slow. Rates and the slow factor
// are never reset when their timers run out, so the strongest one received
// comes back with the next hit of that kind, however weak.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace engine {

class Unit;

class UnitEffects {
public:
    explicit UnitEffects(Unit* owner = nullptr) : owner(owner) {}

    void setOwner(Unit* unit) { owner = unit; }

    // Reads the "effects" element of a unit file: every figure of "negative"
    // and "positive" takes its value there or its default. A resistance that
    // is not a positive number would divide into inf or NaN: it is logged
    // with `unitFile` and read as 1.
    void load(const pugi::xml_node& element, const std::string& unitFile);

    // Counts the timers down by dt; an effect whose time ran out is no longer
    // being inflicted.
    void update(float dt);

    // This record takes the damager's positive figures; the damager must not
    // be null.
    void applyEffects(Unit* damager);
    void applyEffects(const UnitEffects& damager);
    // The direct damage of one hit: the damager's damage less this armour,
    // never below 0.
    float computeDamage(Unit* damager) const;
    float computeDamage(const UnitEffects& damager) const;

    // The current speed factor; exactly 1 once the slow has run out.
    float getVelocityRate() const;
    // The burns of one frame. Called after `update` in the same frame, so
    // the frame an effect runs out in deals nothing for it.
    float computeDamageOverTime(float dt) const;

    // What others inflict on this unit.
    float velocityMoveRate = 1.0f;
    float velocityMoveTimeLeft = 0.0f;
    float armorLowRate = 0.0f;
    float armorLowTimeLeft = 0.0f;
    float fireTimeLeft = 0.0f;
    float fireDamageRate = 0.0f;
    float iceTimeLeft = 0.0f;
    float iceDamageRate = 0.0f;
    float electroTimeLeft = 0.0f;
    float electroDamageRate = 0.0f;
    // Rate times time over resistance received since the effect last ended;
    // above 0 while the effect is being inflicted.
    float fireAmount = 0.0f;
    float iceAmount = 0.0f;
    float electroAmount = 0.0f;

    // What this unit does to others, and its defences.
    float damage = 0.0f;
    float armor = 0.0f;
    bool isCanStoppedMove = false;
    float fireRate = 0.0f;
    float iceRate = 0.0f;
    float electroRate = 0.0f;
    float velocityRate = 1.0f;
    float fireTime = 0.0f;
    float iceTime = 0.0f;
    float electroTime = 0.0f;
    // 1 without an "effects" element, 0 when the element leaves it out.
    float velocityTime = 1.0f;
    // Divisors of the rates received: above 1 resists, below 1 weakens.
    float fireResist = 1.0f;
    float electroResist = 1.0f;
    float iceResist = 1.0f;

    Unit* owner = nullptr;
};

}  // namespace engine
