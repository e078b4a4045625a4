// The player's hero: a paratrooper the player sends anywhere along and across
// the roads by tapping the map. It regenerates while it stands, and it never
// leaves the board: killed, it lies dead for its death state while whoever
// watches its health sees it recover, then stands again at full health. Of
// the skills its file ties to the hero's progression ("unitskill" and
// "unitskilllevel") it keeps those of the level the player has reached.
//
//   <unit type="hero" unittype="hero" regeneration="5" skill="landmine" ...>
//     <machine_unit> ... <death stop="stop"/> <stop live="stop"/> ...
//
// The machine has an event "live", which the file's transitions may use.
#pragma once

#include <string>
#include <vector>

#include "Classes/game/TripleRoute.h"
#include "Classes/game/unit/UnitDesant.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Hero : public UnitDesant {
public:
    // The revival's event, beside the machine's own.
    static constexpr int event_live = 100;

    QK_CREATE_FUNC(Hero)
    ~Hero() override = default;

    // Through the factory the hero has no file yet: the loader applies it.
    bool init() override;
    using UnitDesant::init;

    bool setProperty(const std::string& name, const std::string& value) override;
    void on_die() override;
    void on_die_finish() override;
    void updateStop(float dt) override;
    void updateDeath(float dt) override;

    // Once, after the file is read: of the skills tied to the hero's
    // progression only those of the player's levels stay; the rate
    // parameters among them multiply its health, armour and damage.
    void applySkillLevels();
    // Sends the hero along and across the roads to `target`, which becomes
    // its home. False, with nothing changed, when no road leads there.
    bool moveTo(const Vec2& target);
    // The skill of the HUD's hero-skill button: "landmine", "swat" or
    // "hero3_bot".
    virtual const std::string& getSkill() const { return _skill; }

protected:
    Hero() = default;

    void onMachineReady() override;

    // Appends the way along the route's main lane from the lane point
    // nearest `from` towards the one nearest `to`, when `from` is within 100
    // and `to` within 50 of the route.
    void checkRoute(const TripleRoute& route, const Vec2& from, const Vec2& to,
                    std::vector<Vec2>& path) const;
    // Along the first route that leads from the hero to the target.
    void findPathOnRoute(const Vec2& target, std::vector<Vec2>& path) const;
    // From the hero's route onto another that leads to the target, the
    // cheapest such way.
    void findPathAcrossRoutes(const Vec2& target, std::vector<Vec2>& path) const;
    // Ends the path at the target, starts it where the hero stands and drops
    // first points that lie behind the hero.
    void trimPath(const Vec2& target, std::vector<Vec2>& path) const;

private:
    float _deathTimer = 0.0f;
    float _regeneration = 0.0f;
    std::string _skill;
};

}  // namespace engine
