// States, events, the machine's switching and event queue, and the XML form
// of a machine's transitions.
#include "qk/FiniteStateMachine.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "qk/DataFault.h"

namespace {

// Ids from 0 up to this are found through a table, others by a search.
constexpr int kIndexedIds = 64;

}  // namespace

namespace FiniteState {

// Event ------------------------------------------------------------------------

void Event::set_name(int name) {
    // Renaming to its own id returns before the duplicate check, which would otherwise find the
    // event itself.
    if (name == _id) return;
    ENGINE_ASSERT(_machine.is_exist_event(name) == false);
    // An event is renamed before the machine holds it, when it is added.
    const bool held = _machine._event(_id) == this;
    if (held) _machine._noteEvent(_id, false, false);
    // The new id is not put in the table, so from now on it is found by search.
    _id = name;
    if (held) _machine._noteEvent(_id, true, _leadsAnywhere);
    _machine._forgetAnswers();
}

void Event::set_string_name(const std::string& name) {
    if (name == _stringName) return;
    ENGINE_ASSERT(_machine.is_exist_event(name) == false);
    _stringName = name;
}

// State ------------------------------------------------------------------------

void State::set_name(int name) {
    ENGINE_ASSERT(name != -1);
    if (name == _id) return;
    ENGINE_ASSERT(_machine.is_exist_state(name) == false);
    // As with events, the table is not updated; the old slot fails the id check and the new id is
    // found by search.
    _id = name;
    // Parents are found by id.
    _machine._forgetAnswers();
}

void State::set_string_name(const std::string& name) {
    if (name == _stringName) return;
    ENGINE_ASSERT(_machine.is_exist_state(name) == false);
    _stringName = name;
}

void State::add_transition(int event, int target) {
    // Both lookups assert that the ids exist. The target is stored by id, so renaming the target
    // state later leaves the transition on its old id.
    Event* key = &_machine.event(event);
    const int targetId = _machine.state(target).get_name();
    // Inserted as a map would be: (where, whether it is new).
    const auto insertRes = [&]() -> std::pair<std::size_t, bool> {
        for (std::size_t i = 0; i < _transitions.size(); ++i)
            if (_transitions[i].first == key) return {i, false};
        _transitions.emplace_back(key, targetId);
        return {_transitions.size() - 1, true};
    }();
    // A second transition for the same event inserts nothing and stops here.
    ENGINE_ASSERT(insertRes.second == true);
    // Never cleared: no transition is ever removed.
    key->_leadsAnywhere = true;
    _machine._noteEvent(key->get_name(), true, true);
    _machine._forgetAnswers();
}

void State::add_parent(int state) {
    _parents.push_back(state);
    _machine._forgetAnswers();
}

int State::get_own_transition(const Event* event) const {
    for (const auto& [key, target] : _transitions)
        if (key == event) return target;
    return -1;
}

int State::get_transition(const Event* event) const {
    const int own = get_own_transition(event);
    // A state's own transition overrides any that its parents give for the same event.
    if (own != -1) return own;
    if (_parents.empty()) return -1;

    // Example: A has parent B and B has parent A. Asking A sets A's flag; B then asks A again,
    // which finds the flag set and reports the loop. A state whose own table answers returns
    // before this check.
    ENGINE_ASSERT_MSG(!_searchingParents, "the parents of a state lead back to it");
    _searchingParents = true;
    int target = -1;
    for (const int parent : _parents) {
        target = _machine.state(parent).get_transition(event);
        if (target != -1) break;
    }
    _searchingParents = false;
    return target;
}

void State::add_enter_callback(const std::function<void()>& callback) {
    if (callback) _onEnter.push_back(callback);
}

void State::add_leave_callback(const std::function<void()>& callback) {
    if (callback) _onLeave.push_back(callback);
}

void State::update(void* argument) {
    if (_update) _update(argument);
}

void State::execute_enter() {
    _execute(_onEnter);
}

void State::execute_leave() {
    _execute(_onLeave);
}

void State::_execute(const std::vector<std::function<void()>>& callbacks) {
    // The size is read on each pass, so callbacks added during the run also run in it.
    for (std::size_t i = 0; i < callbacks.size(); ++i) {
        // A copy, since an addition may reallocate the vector and invalidate a reference into it.
        const std::function<void()> callback = callbacks[i];
        ENGINE_ASSERT(callback);
        callback();
    }
}

// Machine ----------------------------------------------------------------------

// States and events refer to each other only by pointer and id, so the order
// of destruction does not matter.
Machine::~Machine() = default;

State& Machine::add_state(int nameState, const std::function<void()>& onEnter) {
    ENGINE_ASSERT(_isvalid(_state(nameState)) == false);
    auto state = std::make_unique<State>(*this);
    State& result = *state;
    _add_state(std::move(state), nameState, onEnter);
    return result;
}

void Machine::_add_state(std::unique_ptr<State> state, int nameState, const std::function<void()>& onEnter) {
    // Named before indexing, since the table slot is the id.
    state->set_name(nameState);
    state->add_enter_callback(onEnter);
    _addToIndex(_stateIndex, state.get());
    _states.push_back(std::move(state));
    // A parent named before its state was added is found from now on.
    _forgetAnswers();
}

Event& Machine::add_event(int nameEvent) {
    ENGINE_ASSERT(_isvalid(_event(nameEvent)) == false);
    auto event = std::make_unique<Event>(*this);
    event->set_name(nameEvent);
    _addToIndex(_eventIndex, event.get());
    // Held, but leading nowhere until a state adds a transition on it.
    _noteEvent(nameEvent, true, false);
    _events.push_back(std::move(event));
    return *_events.back();
}

template <class T>
T* Machine::_search(const std::vector<std::unique_ptr<T>>& objects, int name) {
    for (const auto& object : objects)
        if (object->get_name() == name) return object.get();
    return nullptr;
}

template <class T>
T* Machine::_indexed(const std::vector<T*>& index, const std::vector<std::unique_ptr<T>>& objects, int name) {
    // Ids 0 to 63 may sit in the table; an empty slot, or one whose object now carries another id,
    // falls back to the search.
    if (name >= 0 && name < static_cast<int>(index.size())) {
        T* object = index[static_cast<std::size_t>(name)];
        if (object && object->get_name() == name) return object;
    }
    return _search(objects, name);
}

template <class T>
void Machine::_addToIndex(std::vector<T*>& index, T* object) {
    const int name = object->get_name();
    // Negative ids and ids from 64 up are found only by search.
    if (name < 0 || name >= kIndexedIds) return;
    // Grows to fit: adding id 5 to an empty table gives six slots, with 0 to 4 empty.
    if (static_cast<int>(index.size()) <= name) index.resize(static_cast<std::size_t>(name) + 1, nullptr);
    index[static_cast<std::size_t>(name)] = object;
}

State* Machine::_state(int name) const {
    return _indexed(_stateIndex, _states, name);
}

Event* Machine::_event(int name) const {
    return _indexed(_eventIndex, _events, name);
}

State& Machine::state(int name) {
    State* i = _state(name);
    ENGINE_ASSERT(_isvalid(i));
    return *i;
}

Event& Machine::event(int name) {
    Event* i = _event(name);
    ENGINE_ASSERT(_isvalid(i));
    return *i;
}

State& Machine::state(const std::string& name) {
    if (!name.empty())
        for (const auto& state : _states)
            if (state->get_string_name() == name) return *state;
    const std::string message = "no state named \"" + name + "\"";
    ENGINE_ASSERT_MSG(0, message.c_str());
}

Event& Machine::event(const std::string& name) {
    if (!name.empty())
        for (const auto& event : _events)
            if (event->get_string_name() == name) return *event;
    const std::string message = "no event named \"" + name + "\"";
    ENGINE_ASSERT_MSG(0, message.c_str());
}

bool Machine::is_exist_state(const std::string& name) const {
    if (name.empty()) return false;
    for (const auto& state : _states)
        if (state->get_string_name() == name) return true;
    return false;
}

bool Machine::is_exist_event(const std::string& name) const {
    if (name.empty()) return false;
    for (const auto& event : _events)
        if (event->get_string_name() == name) return true;
    return false;
}

void Machine::set_state(int name) {
    _set_state(&state(name));
}

void Machine::_set_state(State* state) {
    ENGINE_ASSERT(state);
    // There are no leave callbacks on the first switch, when there is no current state.
    if (_currentState) _currentState->execute_leave();
    _currentState = state;
    // Answers cached for the previous state are dropped before the enter callbacks run, since
    // those callbacks may ask would_act_on.
    _forgetAnswers();
    _currentState->execute_enter();
}

void Machine::_noteEvent(int name, bool held, bool leads) {
    // Ids outside 0 to 63 have no bit; leads_anywhere and would_act_on then reach the event
    // itself.
    if (name < 0 || name >= kIndexedIds) return;
    const std::uint64_t bit = std::uint64_t{1} << name;
    _heldEvents = held ? _heldEvents | bit : _heldEvents & ~bit;
    _leadingEvents = leads ? _leadingEvents | bit : _leadingEvents & ~bit;
}

bool Machine::leads_anywhere(int name) const {
    // Only a held bit makes the leading bit trustworthy; otherwise the event is looked up, which
    // asserts that it exists.
    if (name >= 0 && name < kIndexedIds && (_heldEvents >> name & 1u) != 0)
        return (_leadingEvents >> name & 1u) != 0;
    const Event* held = _event(name);
    ENGINE_ASSERT(_isvalid(held));
    return held->leads_anywhere();
}

void Machine::push_event(int name) {
    // Looked up, and asserted to exist, on the pushing thread before the lock is taken.
    Event* pushed = &event(name);
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(pushed);
    // The release store pairs with the acquire load in process_events, so a thread that sees the
    // flag also sees the queued event.
    _queued.store(true, std::memory_order_release);
}

bool Machine::would_act_on(int name) const {
    // With events waiting, the state may change before this event is applied, and with no state
    // nothing is known, so both cases answer true.
    if (_queued.load(std::memory_order_acquire) || !_currentState) return true;
    const bool indexed = name >= 0 && name < kIndexedIds;
    // Ids outside 0 to 63 get an empty bit: they are never found answered, and the writes below
    // leave both masks unchanged, so each call recomputes.
    const std::uint64_t bit = indexed ? std::uint64_t{1} << name : 0;
    // Example: id 3, answered earlier as taken, has bit 3 set in both masks and returns true
    // without reaching the state's table.
    if ((_answeredEvents & bit) != 0) return (_takenEvents & bit) != 0;
    const Event* told = _event(name);
    ENGINE_ASSERT(_isvalid(told));
    const bool takes = _currentState->get_transition(told) != -1;
    _answeredEvents |= bit;
    _takenEvents = takes ? _takenEvents | bit : _takenEvents & ~bit;
    return takes;
}

void Machine::process_events() {
    if (!_queued.load(std::memory_order_acquire)) return;
    // A callback may call process_events again; the inner call then finds no
    // spare buffer and makes its own.
    std::vector<Event*> events = std::move(_spare);
    // Cleared but keeps its capacity, which the swap hands to the queue.
    events.clear();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.swap(events);
        // Cleared under the lock, so a push after the swap sets it again and is not lost.
        _queued.store(false, std::memory_order_relaxed);
    }
    for (const Event* event : events) {
        ENGINE_ASSERT(_currentState);
        // -1, no transition, names no state.
        const int target = _currentState->get_transition(event);
        if (target == -1) continue;
        // A target id that no state carries any more, after a rename, is skipped.
        if (State* next = _state(target)) _set_state(next);
    }
    events.clear();
    _spare = std::move(events);
}

}  // namespace FiniteState

namespace engine {

void MachineExt::loadRow(const pugi::xml_node& row) {
    // Read once for the data places of all three checks and for the log line.
    const std::string file = currentDataFile();
    const pugi::xml_attribute first = row.first_attribute();
    DATA_ASSERT(is_exist_state(row.name()),
                dataPlace(file, row.path('/'), first.name(),
                          std::string("a row of no state \"") + row.name() + "\""));
    // A row with no attribute has an empty first name, which names no event, so it stops here too.
    DATA_ASSERT(is_exist_event(first.name()), dataPlace(file, row, first.name()));
    DATA_ASSERT(is_exist_state(first.value()), dataPlace(file, row, first.name()));
    FiniteState::State& from = state(row.name());
    const FiniteState::Event& on = event(first.name());
    const int target = state(first.value()).get_name();
    // Own table only: a transition that a parent gives on the same event does not count, so a row
    // may override a parent's.
    const int kept = from.get_own_transition(&on);
    if (kept != -1) {
        // A copied row edited in one place only: the first one is what the
        // file meant before the copy.
        log("%s: state \"%s\" has a second transition on \"%s\"; the one to \"%s\" is kept, the one to "
            "\"%s\" ignored",
            file.c_str(), row.name(), first.name(), state(kept).get_string_name().c_str(), first.value());
        return;
    }
    from.add_transition(on.get_name(), target);
}

void MachineExt::load(const pugi::xml_node& element) {
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "transitions") == 0) {
            for (const pugi::xml_node row : child.children()) {
                if (row.type() == pugi::node_element) loadRow(row);
            }
        } else if (std::strcmp(child.name(), "params") == 0) {
            loadParams(child);
        } else {
            loadChild(child);
        }
    }
    // Read after all children, so the start state's enter callbacks run with every transition in
    // place.
    const std::string start = element.attribute("start_state").as_string();
    if (start.empty()) return;
    DATA_ASSERT(is_exist_state(start), dataPlace(currentDataFile(), element, "start_state"));
    set_state(state(start).get_name());
}

}  // namespace engine
