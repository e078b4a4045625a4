// Reading a unit's effects, the hit and damage rules, and the timers.
#include "Classes/game/UnitEffects.h"

#include <algorithm>
#include <cmath>

#include "Classes/game/unit/Unit.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/Common.h"

namespace engine {

namespace {

// An infinite time or rate would slow or burn a unit for ever, and NaN
// spreads into every position and health it touches.
float readFloat(const pugi::xml_node& element, const char* name, float defaultValue,
                const std::string& unitFile) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A missing attribute, or any attribute of a missing element, gives the default silently; only
    // a value that is present but not finite is logged.
    if (!attribute) return defaultValue;
    const float value = strToFloat(attribute.value());
    if (std::isfinite(value)) return value;
    log("unit file [%s]: %s [%s] is not a finite number, read as %g", unitFile.c_str(), name,
        attribute.value(), static_cast<double>(defaultValue));
    return defaultValue;
}

float readResist(const pugi::xml_node& element, const char* name, const std::string& unitFile) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return 1.0f;
    const float value = strToFloat(attribute.value());
    // Zero and negatives are refused as well as inf and NaN: a resist of -2 would turn a received
    // rate of 4 into -2, which positive() clamps to 0, leaving the unit unhurt by that kind.
    if (value > 0.0f && std::isfinite(value)) return value;
    log("unit file [%s]: %s [%s] is not a positive number, read as 1", unitFile.c_str(), name,
        attribute.value());
    return 1.0f;
}

// Also maps NaN to 0, because std::max returns its first argument when the comparison with NaN is
// false.
float positive(float value) {
    return std::max(0.0f, value);
}

// One kind of burn taken from a hit: the amount grows by what the hit brings,
// the time becomes the longer one and the rate the stronger one.
void takeBurn(float rate, float time, float resist, float& amount, float& timeLeft, float& damageRate) {
    // For example rate 4, time 3 and resist 2: the amount grows by 6, the time left becomes at
    // least 3 and the damage rate at least 2.
    amount += positive(rate * time / resist);
    timeLeft = positive(std::max(timeLeft, time));
    damageRate = positive(std::max(damageRate, rate / resist));
}

float burnOfFrame(float damageRate, float timeLeft, float dt) {
    return damageRate * positive(std::min(timeLeft, dt));
}

}  // namespace

// A missing "negative" or "positive" child leaves every figure of it at its default, since pugixml
// attributes of a null node are null.
void UnitEffects::load(const pugi::xml_node& element, const std::string& unitFile) {
    const pugi::xml_node negative = element.child("negative");
    velocityMoveRate = readFloat(negative, "velocityMoveRate", 1.0f, unitFile);
    velocityMoveTimeLeft = readFloat(negative, "velocityMoveTimeLeft", 0.0f, unitFile);
    armorLowRate = readFloat(negative, "armorLowRate", 0.0f, unitFile);
    armorLowTimeLeft = readFloat(negative, "armorLowTimeLeft", 0.0f, unitFile);

    const pugi::xml_node positive = element.child("positive");
    damage = readFloat(positive, "damage", 0.0f, unitFile);
    fireRate = readFloat(positive, "fireRate", 0.0f, unitFile);
    iceRate = readFloat(positive, "iceRate", 0.0f, unitFile);
    electroRate = readFloat(positive, "electroRate", 0.0f, unitFile);
    velocityRate = readFloat(positive, "velocityRate", 1.0f, unitFile);
    fireTime = readFloat(positive, "fireTime", 0.0f, unitFile);
    iceTime = readFloat(positive, "iceTime", 0.0f, unitFile);
    electroTime = readFloat(positive, "electroTime", 0.0f, unitFile);
    velocityTime = readFloat(positive, "velocityTime", 0.0f, unitFile);
    const pugi::xml_attribute stops = positive.attribute("isCanStoppedMove");
    isCanStoppedMove = stops && strToBool(stops.value());
    armor = readFloat(positive, "armor", 0.0f, unitFile);
    fireResist = readResist(positive, "fireResist", unitFile);
    electroResist = readResist(positive, "electroResist", unitFile);
    iceResist = readResist(positive, "iceResist", unitFile);
}

void UnitEffects::update(float dt) {
    // Each timer stops at 0 rather than going negative: 0.5 left with dt 0.8 gives 0.
    for (float* timeLeft :
         {&fireTimeLeft, &iceTimeLeft, &electroTimeLeft, &velocityMoveTimeLeft, &armorLowTimeLeft})
        *timeLeft = positive(*timeLeft - dt);
    // Tested after the countdown, so an amount clears in the very frame its timer reaches 0.
    if (fireTimeLeft <= 0.0f) fireAmount = 0.0f;
    if (iceTimeLeft <= 0.0f) iceAmount = 0.0f;
    if (electroTimeLeft <= 0.0f) electroAmount = 0.0f;
}

void UnitEffects::applyEffects(Unit* damager) {
    ENGINE_ASSERT(damager);
    applyEffects(damager->getEffects());
}

void UnitEffects::applyEffects(const UnitEffects& damager) {
    // Each burn uses the damager's rate and time but this unit's resistance of that kind; the
    // three calls touch separate fields, so their order does not matter.
    takeBurn(damager.iceRate, damager.iceTime, iceResist, iceAmount, iceTimeLeft, iceDamageRate);
    takeBurn(damager.fireRate, damager.fireTime, fireResist, fireAmount, fireTimeLeft, fireDamageRate);
    takeBurn(damager.electroRate, damager.electroTime, electroResist, electroAmount, electroTimeLeft,
             electroDamageRate);
    // The slow ignores resistance: the longer time and the smaller factor win, so a 0.5 slow is
    // not weakened by a later 0.8 hit.
    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, damager.velocityTime);
    velocityMoveRate = positive(std::min(velocityMoveRate, damager.velocityRate));
}

float UnitEffects::computeDamage(Unit* damager) const {
    ENGINE_ASSERT(damager);
    return computeDamage(damager->getEffects());
}

float UnitEffects::computeDamage(const UnitEffects& damager) const {
    // Armour is subtracted, not divided: damage 10 against armour 3 deals 7, against armour 12
    // deals 0.
    return positive(damager.damage - armor);
}

float UnitEffects::getVelocityRate() const {
    // positive() keeps a negative stored factor from reversing movement; it reads 0, a full stop.
    return velocityMoveTimeLeft > 0.0f ? positive(velocityMoveRate) : 1.0f;
}

float UnitEffects::computeDamageOverTime(float dt) const {
    // A burn whose timer is 0 adds nothing, since min(0, dt) is 0.
    return positive(burnOfFrame(fireDamageRate, fireTimeLeft, dt) +
                    burnOfFrame(iceDamageRate, iceTimeLeft, dt) +
                    burnOfFrame(electroDamageRate, electroTimeLeft, dt));
}

}  // namespace engine
