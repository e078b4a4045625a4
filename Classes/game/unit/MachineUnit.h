// The behaviour machine of every unit: when it sleeps, cocks, fires a volley,
// reloads, waits, walks, stops and dies. The ten states, the nine events and
// the timing of each state are fixed here; which event leads from which state
// to which comes from the "machine_unit" element of the unit file.
//
//   <machine_unit start_state="sleep">
//     <transitions>
//       <sleep seetarget="cocking"/>
//       <cocking ready="readyfire"/>
//     </transitions>
//     <params>
//       <state_readyfire charge_volume="3" delay="0.5" havetarget="yes"/>
//       <state_cocking duration="0.4"/>
//     </params>
//   </machine_unit>
//
// Each state calls a hook on entry ("death" also on exit) and some call one
// every frame; the hooks do nothing here and the unit overrides them to play
// its event lists, walk and shoot. Events pushed between frames wait for the
// next `update`; `move`, `stop` and `die` take effect inside the call.
#pragma once

#include <pugixml.hpp>

#include "qk/FiniteStateMachine.h"

namespace engine {

class MachineUnit : public MachineExt {
public:
    // Ids of the states; their names ("enter", "sleep", ...) are the ones the
    // unit file uses.
    enum StateId : int {
        state_enter = 1,
        state_sleep = 2,
        state_cocking = 3,
        state_relaxation = 4,
        state_readyfire = 5,
        state_charging = 6,
        state_waittarget = 7,
        state_move = 8,
        state_stop = 9,
        state_death = 10,
    };
    // Ids of the events, named "seetarget", "ready", ... in the unit file.
    enum EventId : int {
        event_seetarget = 1,
        event_ready = 2,
        event_charge = 3,
        event_notarget = 4,
        event_relax = 5,
        event_sleep = 6,
        event_move = 7,
        event_stop = 8,
        event_die = 9,
    };

    MachineUnit() = default;
    ~MachineUnit() override = default;

    // The durations, the volley and "havetarget" from the "params" children;
    // what is missing keeps its default. A duration or delay that is not a
    // finite number is logged and keeps its default: the countdown would
    // never end.
    void loadParams(const pugi::xml_node& params) override;
    // Other children of "machine_unit" mean nothing to the machine.
    void loadChild(const pugi::xml_node&) override {}

    // Pushes "seetarget", or "notarget" for null, and keeps the target. The
    // machine never follows the pointer: it only tells whether a volley has
    // something to shoot at. The unit owns its targets.
    virtual void setTarget(void* target);
    // Always null: the board does not ask a machine what it aims at, and the
    // next target refresh clears a target that has died.
    virtual void* getTarget() { return nullptr; }

    // One shot of a volley; indexes run from 0 in a full volley.
    virtual void on_shoot(int) {}
    virtual void on_sleep() {}
    virtual void on_cocking(float) {}
    virtual void on_relaxation(float) {}
    // Handed the delay between two shots.
    virtual void on_readyfire(float) {}
    virtual void on_charging(float) {}
    virtual void on_waittarget(float) {}
    virtual void on_move() {}
    virtual void on_stop() {}
    virtual void on_die() {}
    // Leaving "death": the death has run its course.
    virtual void on_die_finish() {}
    virtual void on_enter() {}
    // Called every frame in "move", "stop", "death" and "enter".
    virtual void updateMove(float) {}
    virtual void updateStop(float) {}
    virtual void updateDeath(float) {}
    virtual void updateEnter(float) {}

    // Adds the states, the events and their callbacks, then enters "sleep"
    // (its hook runs at once). Call once, before the unit file is loaded.
    bool init();
    // Applies the queued events, then runs the current state's frame work.
    void update(float dt);
    // Push "move", "stop" or "die" and apply the queue at once, so the
    // transition and its hooks happen inside the call.
    void move();
    void stop();
    void die();

    // A tower replacing another goes on where the old one was: its state
    // (entered only when it differs from this machine's), its state timer and
    // its shots left. The durations and the volley size stay this machine's,
    // so the shots left are cut to the volley: an index must not go below 0.
    void takeOverState(const MachineUnit& replaced);

protected:
    float _cockingDuration = 0.0f;
    float _relaxationDuration = 0.0f;
    float _chargingDuration = 0.0f;
    float _waittargetDuration = 0.0f;
    // Between two shots of a volley.
    float _delay = 0.0f;
    // Whether "readyfire" needs a target to shoot.
    bool _haveTarget = true;
    // Shots left in the current volley; only "charging" refills it, so a
    // volley broken off goes on where it stopped.
    int _charges = 0;
    int _chargeVolume = 0;
    float _deathDuration = 0.0f;
    float _enterDuration = 0.0f;
    // Countdown of the current state; the overshoot of a shot carries over.
    float _timer = 0.0f;
    void* _target = nullptr;

private:
    void addStates();
    // Counts `_timer` down by dt and pushes `event` once it has run out, every
    // frame until a transition leaves the state. True when it has run out.
    bool countDown(float dt, EventId event);
    void updateReadyFire(float dt);
};

}  // namespace engine
