// The unit machine's states, their timers and the volley.
#include "Classes/game/unit/MachineUnit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/base/Log.h"
#include "qk/Common.h"

namespace engine {

namespace {

// A time in seconds from params/child[attribute]; `current` when absent or
// not finite, so a unit file building on a template keeps the template's.
float readSeconds(const pugi::xml_node& params, const char* child, const char* attribute, float current) {
    const pugi::xml_attribute text = params.child(child).attribute(attribute);
    if (!text) return current;
    const float value = text.as_float(current);
    if (std::isfinite(value)) return value;
    log("MachineUnit: %s %s=\"%s\" is not a time in seconds; %g is kept", child, attribute, text.value(),
        current);
    return current;
}

}  // namespace

void MachineUnit::loadParams(const pugi::xml_node& params) {
    const pugi::xml_node readyfire = params.child("state_readyfire");
    if (const pugi::xml_attribute volume = readyfire.attribute("charge_volume")) {
        _chargeVolume = volume.as_int(0);
        _charges = _chargeVolume;
    }
    if (const pugi::xml_attribute haveTarget = readyfire.attribute("havetarget"))
        _haveTarget = strToBool(haveTarget.value());
    _delay = readSeconds(params, "state_readyfire", "delay", _delay);
    _waittargetDuration = readSeconds(params, "state_waittarget", "duration", _waittargetDuration);
    _cockingDuration = readSeconds(params, "state_cocking", "duration", _cockingDuration);
    _chargingDuration = readSeconds(params, "state_charging", "duration", _chargingDuration);
    _relaxationDuration = readSeconds(params, "state_relaxation", "duration", _relaxationDuration);
    _deathDuration = readSeconds(params, "state_death", "duration", _deathDuration);
    _enterDuration = readSeconds(params, "state_enter", "duration", _enterDuration);
}

void MachineUnit::setTarget(void* target) {
    const EventId told = target ? event_seetarget : event_notarget;
    // The board tells every unit whether it has a target every step; a
    // machine without a transition on it (every creep's) has no use for it,
    // nor has a tower in a state that would drop it (firing, charging).
    if (leads_anywhere(told) && would_act_on(told)) push_event(told);
    _target = target;
}

bool MachineUnit::init() {
    addStates();
    set_state(state_sleep);
    return true;
}

void MachineUnit::addStates() {
    // A state's frame work takes the machine it runs in: with `this` alone
    // captured, the callback fits inside the std::function, and a unit's
    // frame is not one more trip to the heap.
    using Frame = void (*)(MachineUnit&, float);
    struct Row {
        StateId id;
        const char* name;
        std::function<void()> enter;
        Frame frame;
    };
    const Row rows[] = {
        {state_sleep, "sleep",
         [this] {
             _timer = 0.0f;
             on_sleep();
         },
         nullptr},
        {state_enter, "enter",
         [this] {
             _timer = _enterDuration;
             on_enter();
         },
         [](MachineUnit& unit, float dt) {
             unit._timer -= dt;
             unit.updateEnter(dt);
             if (unit._timer <= 0.0f) unit.push_event(event_stop);
         }},
        {state_cocking, "cocking",
         [this] {
             _timer = _cockingDuration;
             on_cocking(_cockingDuration);
         },
         [](MachineUnit& unit, float dt) { unit.countDown(dt, event_ready); }},
        {state_relaxation, "relaxation",
         [this] {
             _timer = _relaxationDuration;
             on_relaxation(_relaxationDuration);
         },
         [](MachineUnit& unit, float dt) { unit.countDown(dt, event_sleep); }},
        {state_readyfire, "readyfire",
         [this] {
             _timer = 0.0f;
             on_readyfire(_delay);
         },
         [](MachineUnit& unit, float dt) { unit.updateReadyFire(dt); }},
        {state_charging, "charging",
         [this] {
             _timer = _chargingDuration;
             on_charging(_chargingDuration);
         },
         [](MachineUnit& unit, float dt) {
             if (unit.countDown(dt, event_ready)) unit._charges = unit._chargeVolume;
         }},
        {state_waittarget, "waittarget",
         [this] {
             _timer = _waittargetDuration;
             on_waittarget(_waittargetDuration);
         },
         [](MachineUnit& unit, float dt) { unit.countDown(dt, event_relax); }},
        {state_move, "move", [this] { on_move(); }, [](MachineUnit& unit, float dt) { unit.updateMove(dt); }},
        {state_stop, "stop", [this] { on_stop(); }, [](MachineUnit& unit, float dt) { unit.updateStop(dt); }},
        {state_death, "death",
         [this] {
             _timer = _deathDuration;
             on_die();
         },
         [](MachineUnit& unit, float dt) {
             unit._timer -= dt;
             unit.updateDeath(dt);
             if (unit._timer <= 0.0f) unit.push_event(event_stop);
         }},
    };
    for (const Row& row : rows) {
        FiniteState::State& state = add_state(row.id, row.enter);
        state.set_string_name(row.name);
        if (row.frame)
            state.set_update_callback(
                [this, frame = row.frame](void* dt) { frame(*this, *static_cast<const float*>(dt)); });
    }
    state(state_death).add_leave_callback([this] { on_die_finish(); });

    const std::pair<EventId, const char*> events[] = {
        {event_seetarget, "seetarget"}, {event_ready, "ready"}, {event_charge, "charge"},
        {event_notarget, "notarget"},   {event_relax, "relax"}, {event_sleep, "sleep"},
        {event_move, "move"},           {event_stop, "stop"},   {event_die, "die"},
    };
    for (const auto& [id, name] : events)
        add_event(id).set_string_name(name);
}

bool MachineUnit::countDown(float dt, EventId event) {
    _timer -= dt;
    if (_timer > 0.0f) return false;
    push_event(event);
    return true;
}

// At most one shot a frame: a long frame leaves the timer below 0, and the
// next shot leaves on the next frame, so the cadence holds on average.
void MachineUnit::updateReadyFire(float dt) {
    if (_haveTarget && _target == nullptr) {
        push_event(event_notarget);
        return;
    }
    _timer -= dt;
    if (_timer > 0.0f) return;
    if (_charges > 0) {
        _timer += _delay;
        on_shoot(_chargeVolume - _charges);
        --_charges;
    } else {
        push_event(event_charge);
    }
}

void MachineUnit::update(float dt) {
    process_events();
    if (FiniteState::State* current = current_state()) current->update(&dt);
}

void MachineUnit::move() {
    push_event(event_move);
    process_events();
}

void MachineUnit::stop() {
    push_event(event_stop);
    process_events();
}

void MachineUnit::die() {
    push_event(event_die);
    process_events();
}

void MachineUnit::takeOverState(const MachineUnit& replaced) {
    const FiniteState::State* theirs = replaced.current_state();
    ENGINE_ASSERT(theirs);
    if (current_state() == nullptr || current_state()->get_name() != theirs->get_name())
        set_state(theirs->get_name());
    _timer = replaced._timer;
    _charges = std::min(replaced._charges, _chargeVolume);
}

}  // namespace engine
