// What every skill of a unit shares: an ability listed under "skills" in the
// unit file, made when the unit is loaded and driven by its owner's frame
// update and by the hits the owner takes. The kinds (healing, periodic event
// lists, counters, rates) derive from it.
//
//   <skills>
//     <medic onlystate="move" unitskill="2" unitskilllevel="1" .../>
//   </skills>
//
// While any skill of a unit is busy, only busy skills run and the unit itself
// stands still for the frame.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Unit;

class UnitSkill : public Ref {
public:
    // One frame of the skill; `context` is the owner.
    virtual void update(Unit& context, float dt) = 0;
    // Every hit the owner takes, whatever its amount, 0 included.
    virtual void onDamage(float) {}
    virtual bool isBusy() const { return false; }
    // The name of the only state of the owner's machine in which the skill is
    // updated; empty for every state.
    virtual std::string getOnlyState() const { return _onlyState; }
    // The hero skill this one belongs to, as decimal text; empty when the
    // skill is not tied to the hero's progression.
    virtual std::string getUnitSkill() const { return _unitSkill; }
    // The level of that hero skill from which a hero keeps this skill.
    virtual int getUnitSkillLevel() const { return _unitSkillLevel; }
    // A skill that switches its owner's shield or rage on and off names it
    // ("shield", "rage") and gives its factor; the owner reads them when told
    // of the switch. Other skills have no type, which the owner ignores.
    virtual float getSkillValue() const { return 0.0f; }
    virtual const std::string& getSkillType() const;

protected:
    UnitSkill() = default;

    // Reads "onlystate", "unitskill" and "unitskilllevel" (missing ones give
    // "", "" and 0) and keeps the owner. False without an owner; a kind that
    // cannot work without one fails its own init on it.
    bool init(const pugi::xml_node& element, Unit* unit);

    // The element's attribute as a number: `fallback` when it is missing,
    // and, logged, when its text is no finite number in range.
    static float readFloat(const pugi::xml_node& element, const char* name, float fallback);
    static int readInt(const pugi::xml_node& element, const char* name, int fallback);

    // The owner holds its skills, never the reverse.
    Unit* _unit = nullptr;

private:
    std::string _onlyState;
    std::string _unitSkill;
    int _unitSkillLevel = 0;
};

}  // namespace engine
