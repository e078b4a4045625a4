/*
 * Lets the second hero's file list a "sniper" skill, and resets each such skill when the hero dies
 * or drops its unit references.
 */
#include "Classes/game/unit/Hero2.h"

#include <string>

#include "Classes/game/unit/UnitSniper.h"

namespace engine {

IntrusivePtr<UnitSkill> Hero2::createSkill(const pugi::xml_node& element) {
    // Any other element name goes to Hero, so every unit's usual skills still load.
    if (std::string(element.name()) == "sniper") return UnitSniper::create(element, this);
    return Hero::createSkill(element);
}

void Hero2::on_die() {
    Hero::on_die();
    resetSnipers();
}

void Hero2::dropUnitReferences() {
    Hero::dropUnitReferences();
    resetSnipers();
}

void Hero2::resetSnipers() {
    for (const IntrusivePtr<UnitSkill>& skill : _skills) {
        if (auto* sniper = dynamic_cast<UnitSniper*>(skill.ptr())) sniper->reset();
    }
}

}  // namespace engine
