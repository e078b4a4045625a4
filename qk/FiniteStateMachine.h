// The framework's state machine: states and events numbered by their owner,
// optionally named, and a transition table per state that parent states
// extend. Events may be pushed from any thread; they wait in a locked queue
// until the owner's thread applies them with process_events, once per frame.
// Units drive their behaviour through it, and MachineExt lets a unit file
// describe which event leads from which state to which.
//
// Misuse (a duplicate or unknown id or name, a second transition for one
// event, events applied with no current state) stops the program.
#pragma once

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Assert.h"

namespace FiniteState {

class Machine;

class Event {
public:
    explicit Event(Machine& machine) : _machine(machine) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set_name(int name);
    int get_name() const { return _id; }
    // The empty name may repeat; any other must be new to the machine.
    void set_string_name(const std::string& name);
    const std::string& get_string_name() const { return _stringName; }
    // Whether some state of the machine has a transition on this event:
    // one that none has changes nothing when it is processed.
    bool leads_anywhere() const { return _leadsAnywhere; }

private:
    friend class State;

    Machine& _machine;
    std::string _stringName;
    std::int32_t _id = -1;
    bool _leadsAnywhere = false;
};

class State {
public:
    explicit State(Machine& machine) : _machine(machine) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    // -1 is the "no transition" answer of get_transition, so it names no state.
    void set_name(int name);
    int get_name() const { return _id; }
    // The empty name may repeat; any other must be new to the machine.
    void set_string_name(const std::string& name);
    const std::string& get_string_name() const { return _stringName; }

    // Both ids must exist; one transition per event.
    virtual void add_transition(int event, int target);
    // The id is checked at the first lookup through the parent.
    virtual void add_parent(int state);
    // The target of `event` in this state's own table; -1 for none.
    int get_own_transition(const Event* event) const;
    // The target of `event` from this state's own table, else from its
    // parents in the order added, each searched depth first; -1 for none.
    virtual int get_transition(const Event* event) const;

    // Empty functions are ignored.
    void add_enter_callback(const std::function<void()>& callback);
    void add_leave_callback(const std::function<void()>& callback);
    void set_update_callback(const std::function<void(void*)>& callback) { _update = callback; }

    // The owner passes a pointer to the frame time.
    virtual void update(void* argument);
    virtual void execute_enter();
    virtual void execute_leave();

protected:
    Machine& _machine;

private:
    // Copies each callback before the call: a callback may add to the list
    // it is run from.
    static void _execute(const std::vector<std::function<void()>>& callbacks);

    std::string _stringName;
    std::int32_t _id = -1;
    // A handful per state: a search of a short array beats a tree.
    std::vector<std::pair<const Event*, std::int32_t>> _transitions;
    std::vector<std::int32_t> _parents;
    std::vector<std::function<void()>> _onEnter;
    std::vector<std::function<void()>> _onLeave;
    std::function<void(void*)> _update;
    // Set while the parents are searched, so that a parent chain leading back
    // here stops with a report instead of recursing until the stack runs out.
    mutable bool _searchingParents = false;
};

class Machine {
public:
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine();

    // A non-empty onEnter becomes the state's first enter callback.
    State& add_state(int nameState, const std::function<void()>& onEnter = {});
    // T derives from State and is constructed from the machine.
    template <class T>
    T& add_state(int nameState, const std::function<void()>& onEnter = {}) {
        const State* i = _state(nameState);
        ENGINE_ASSERT(_isvalid(i) == false);
        auto state = std::make_unique<T>(*this);
        T& result = *state;
        _add_state(std::move(state), nameState, onEnter);
        return result;
    }
    Event& add_event(int nameEvent);

    State& state(int name);
    State& state(const std::string& name);
    Event& event(int name);
    Event& event(const std::string& name);

    bool is_exist_state(int name) const { return _state(name) != nullptr; }
    bool is_exist_event(int name) const { return _event(name) != nullptr; }
    // Always false for the empty name, which any number of states may share.
    bool is_exist_state(const std::string& name) const;
    bool is_exist_event(const std::string& name) const;

    // Switches at once: the current state's leave callbacks, then the new
    // state's enter callbacks. Switching to the current state re-enters it.
    void set_state(int name);
    State* current_state() { return _currentState; }
    const State* current_state() const { return _currentState; }

    // Whether some state has a transition on the event `name`, which must
    // exist: the answer of its leads_anywhere, without reaching the event.
    bool leads_anywhere(int name) const;

    // Thread-safe; the event takes effect at the next process_events.
    void push_event(int name);
    // Whether the event `name`, which must exist, pushed now could change
    // the state: false when no event waits and the current state has no
    // transition on it, so process_events would drop it. On the thread that
    // processes the events, which alone switches states.
    bool would_act_on(int name) const;
    // Applies the events queued so far, in order, each against the state the
    // previous one left current; events without a transition are dropped.
    // Events pushed meanwhile (by callbacks, or other threads) wait for the
    // next call. The queue must be empty while there is no current state.
    void process_events();

protected:
    void _set_state(State* state);

private:
    friend class Event;
    friend class State;

    template <class T>
    static bool _isvalid(const T* object) {
        return object != nullptr;
    }
    State* _state(int name) const;
    Event* _event(int name) const;
    // Searches the owned objects; the tables below stand in front of it.
    template <class T>
    static T* _search(const std::vector<std::unique_ptr<T>>& objects, int name);
    template <class T>
    static T* _indexed(const std::vector<T*>& index, const std::vector<std::unique_ptr<T>>& objects,
                       int name);
    template <class T>
    static void _addToIndex(std::vector<T*>& index, T* object);
    void _add_state(std::unique_ptr<State> state, int nameState, const std::function<void()>& onEnter);
    void _noteEvent(int name, bool held, bool leads);
    void _forgetAnswers() { _answeredEvents = 0; }

    State* _currentState = nullptr;
    std::vector<std::unique_ptr<State>> _states;
    std::vector<std::unique_ptr<Event>> _events;
    // States and events by small id, filled as they are added: events are
    // pushed and states switched to many times a frame. An entry whose
    // object was renamed since is not used.
    std::vector<State*> _stateIndex;
    std::vector<Event*> _eventIndex;
    // Bit n: the machine holds an event of id n (below 64), and whether it
    // leads anywhere. Units ask this of a target report every step, and most
    // have no transition on it: the answer then costs no trip to the event.
    std::uint64_t _heldEvents = 0;
    std::uint64_t _leadingEvents = 0;
    // Bit n: whether the current state takes the event of id n (below 64) is
    // known, and its answer. Towers ask it of every target report every step;
    // the state and its table would be two more trips through memory. Any
    // switch, new transition, parent or id forgets the answers.
    mutable std::uint64_t _answeredEvents = 0;
    mutable std::uint64_t _takenEvents = 0;
    std::mutex _mutex;
    // Whether _queue may hold events: lets a frame without events skip the
    // lock.
    std::atomic<bool> _queued{false};
    // First in, first out; process_events takes it whole by swapping it with
    // _spare, so a steady stream of events allocates nothing.
    std::vector<Event*> _queue;
    std::vector<Event*> _spare;
};

}  // namespace FiniteState

namespace engine {

// A machine whose transitions and start state come from an XML element:
//
//   <machine_unit start_state="sleep">
//     <transitions>
//       <sleep seetarget="cocking"/>
//       <sleep move="move"/>
//     </transitions>
//     <params>...</params>
//   </machine_unit>
//
// Each row of "transitions" is one transition: the tag names the source state,
// the first attribute the event, its value the target state; further
// attributes are ignored. States and events must be registered with their
// string names before the load.
class MachineExt : public FiniteState::Machine {
public:
    // Reads the children in document order, then switches to "start_state"
    // when the attribute is present and not empty.
    void load(const pugi::xml_node& element);

    // Receives the "params" child.
    virtual void loadParams(const pugi::xml_node& params) = 0;
    // Receives every child other than "transitions" and "params".
    virtual void loadChild(const pugi::xml_node& child) = 0;

private:
    // A row naming a state or event the machine does not have stops the
    // program naming the data file, the row and the value; a second row for
    // the same state and event is logged and the first one kept.
    void loadRow(const pugi::xml_node& row);
};

}  // namespace engine
