// The second hero's sniper shot: it waits, then, whenever the hero stands,
// marks the last creep in reach with its aim node, holds still for a moment,
// fires one shot of its own figures at that creep alone and cools down.
// From the mark to the end of the cooling down it is busy: the hero does
// nothing else, except while it walks, which holds the aim where it is.
//
//   <sniper delay="10" prepare="2" colling="0.5" radius="300">
//     <aim type="sprite" image="aim::aim_0001.png"/>
//     <aim_action value="RepeatForever[Animate[0.5, [folder:aim::, indexes:aim_.png, 0001:0008]]]"/>
//     <effects><positive damage="120"/></effects>
//   </sniper>
#pragma once

#include <pugixml.hpp>

#include "Classes/game/UnitEffects.h"
#include "Classes/game/unit/UnitSkill.h"
#include "engine/2d/Action.h"
#include "engine/2d/Node.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Hero2;

class UnitSniper : public UnitSkill {
public:
    QK_CREATE_FUNC(UnitSniper)

    // Without "aim" or "aim_action" (or with one that makes nothing) the
    // program stops, naming the file.
    bool init(const pugi::xml_node& element, Hero2* hero);
    void update(Unit& context, float dt) override;
    // Holding a target, unless the hero walks.
    bool isBusy() const override;

    // Drops the target and the mark and starts waiting again: the hero died.
    void reset();
    Unit* getTarget() const { return _target.ptr(); }
    Node* getAimNode() const { return _aimNode.ptr(); }

protected:
    UnitSniper() = default;

    // The last creep in reach, in board order, marked.
    void findTarget(Unit& context);
    void releaseTarget();

private:
    enum Phase { waiting = 0, aiming = 1, cooling = 2 };

    IntrusivePtr<Unit> _target;
    IntrusivePtr<Node> _aimNode;
    IntrusivePtr<Action> _aimAction;
    int _phase = waiting;
    float _timer = 0.0f;
    float _delay = 0.0f;
    float _prepare = 0.0f;
    float _colling = 0.0f;
    float _radius = 0.0f;
    UnitEffects _shotEffects;
};

}  // namespace engine
