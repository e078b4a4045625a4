/*
 * Checks FiniteState::Machine and MachineExt, the form of it that loads from XML. States and
 * events are registered by integer id and may carry unique text names. The machine switches state
 * through set_state, or through events that push_event queues and process_events applies in order.
 * Each event is looked up first in the current state's own transitions, then in its parents
 * depth-first. Enter and leave callbacks run around every switch, and the Recording machine logs
 * them so tests can compare their order. would_act_on and leads_anywhere keep answers between
 * calls that must follow later edits, and misuse is checked by death tests that match each
 * assertion's report.
 */
#include "qk/FiniteStateMachine.h"

#include "qk/DataFault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using FiniteState::Machine;
using FiniteState::State;

// The same number may name a state and an event, as state 20 and event 20 below show, so these two
// enums need distinct values only within each.
enum StateId { Idle = 1, Walk = 2, Fire = 3, Dead = 4 };
enum EventId { Go = 10, Shoot = 11, Stop = 12, Die = 13 };

// Four named states and four named events, every enter and leave recorded.
class Recording : public Machine {
public:
    // Each state logs its enter and leave under its text name, and every event gets a name too, so
    // name lookups and logs work in every test.
    Recording() {
        const std::pair<int, const char*> states[] = {
            {Idle, "idle"}, {Walk, "walk"}, {Fire, "fire"}, {Dead, "dead"}};
        for (const auto& [id, name] : states) {
            const std::string text = name;
            // The name is copied into each lambda, which outlives this loop.
            State& state = add_state(id, [this, text] { log.push_back("enter " + text); });
            state.set_string_name(text);
            state.add_leave_callback([this, text] { log.push_back("leave " + text); });
        }
        const std::pair<int, const char*> events[] = {
            {Go, "go"}, {Shoot, "shoot"}, {Stop, "stop"}, {Die, "die"}};
        for (const auto& [id, name] : events)
            add_event(id).set_string_name(name);
    }

    // -1 when no state is current, the same value get_transition gives for no transition.
    int current() const { return current_state() ? current_state()->get_name() : -1; }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A switch runs the old state's leave callbacks before the new one's enter callbacks; the first
// switch has nothing to leave.
TEST(FiniteStateMachine, SetStateLeavesTheOldStateThenEntersTheNewOne) {
    Recording machine;
    EXPECT_EQ(machine.current_state(), nullptr) << "no state before the first switch";
    machine.set_state(Idle);
    machine.set_state(Walk);
    machine.set_state(Walk);
    EXPECT_EQ(machine.log, (Log{"enter idle", "leave idle", "enter walk", "leave walk", "enter walk"}))
        << "switching to the current state leaves and re-enters it";
    EXPECT_EQ(machine.current(), Walk);
}

// Traced from Idle: go moves to Walk, and shoot has no transition from Walk, so it is dropped. The
// second go is looked up from Walk and moves to Fire.
TEST(FiniteStateMachine, QueuedEventsApplyInOrderEachFromTheStateTheLastOneReached) {
    Recording machine;
    machine.state(Idle).add_transition(Go, Walk);
    machine.state(Walk).add_transition(Go, Fire);
    machine.state(Walk).add_transition(Stop, Idle);
    machine.set_state(Idle);
    machine.log.clear();

    machine.push_event(Go);
    machine.push_event(Shoot);
    machine.push_event(Go);
    EXPECT_EQ(machine.current(), Idle) << "pushing alone changes nothing";
    machine.process_events();
    EXPECT_EQ(machine.log, (Log{"leave idle", "enter walk", "leave walk", "enter fire"}))
        << "shoot has no transition from walk and is dropped; the second go starts from walk";
    EXPECT_EQ(machine.current(), Fire);

    machine.log.clear();
    machine.push_event(Stop);
    machine.process_events();
    EXPECT_TRUE(machine.log.empty()) << "fire has no transition for stop";
}

// With no current state the answer is true. Otherwise it asks whether the state reached after the
// queued events, itself or through its parents, has a transition for the event.
TEST(FiniteStateMachine, AnEventWouldActOnlyWhenSomethingWaitsOrTheCurrentStateTakesIt) {
    Recording machine;
    EXPECT_TRUE(machine.would_act_on(Go)) << "without a state nothing can be ruled out";
    machine.state(Idle).add_transition(Go, Walk);
    machine.state(Walk).add_parent(Fire);
    machine.state(Fire).add_transition(Stop, Idle);
    machine.set_state(Idle);
    EXPECT_TRUE(machine.would_act_on(Go));
    EXPECT_FALSE(machine.would_act_on(Stop)) << "idle would drop it";

    machine.push_event(Go);
    EXPECT_TRUE(machine.would_act_on(Stop)) << "the queued go reaches walk first, which takes stop";
    machine.process_events();
    EXPECT_EQ(machine.current(), Walk);
    EXPECT_TRUE(machine.would_act_on(Stop)) << "through its parent";
    EXPECT_FALSE(machine.would_act_on(Go));
}

// The machine keeps its answers between calls: each of these changes must
// reach an answer already given.
TEST(FiniteStateMachine, AnAnswerGivenFollowsLaterTransitionsParentsIdsAndSwitches) {
    Recording machine;
    machine.set_state(Idle);
    ASSERT_FALSE(machine.would_act_on(Shoot));
    machine.state(Idle).add_transition(Shoot, Fire);
    EXPECT_TRUE(machine.would_act_on(Shoot)) << "a transition added to the current state";

    ASSERT_FALSE(machine.would_act_on(Stop));
    machine.state(Idle).add_parent(Walk);
    machine.state(Walk).add_transition(Stop, Dead);
    EXPECT_TRUE(machine.would_act_on(Stop)) << "a parent added, then given a transition";

    machine.set_state(Fire);
    EXPECT_FALSE(machine.would_act_on(Shoot)) << "fire takes no shoot";
    machine.set_state(Idle);
    EXPECT_TRUE(machine.would_act_on(Shoot)) << "idle again";

    // Shoot becomes 20 and go takes 11, so idle's transition follows event 20, and 11 now names
    // go. Walk renumbered to 5 leaves idle's parent stored as 2, which now names no state.
    machine.event(Shoot).set_name(20);
    EXPECT_FALSE(machine.would_act_on(Go)) << "before go takes shoot's old id";
    machine.event(Go).set_name(Shoot);
    EXPECT_FALSE(machine.would_act_on(Shoot)) << "the id now names go, which idle does not take";
    EXPECT_TRUE(machine.would_act_on(20));

    ASSERT_TRUE(machine.would_act_on(Stop));
    machine.state(Walk).set_name(5);
    EXPECT_DEATH(machine.would_act_on(Stop), "_isvalid\\(i\\), function state")
        << "idle's parent is looked up by the id it had";
}

// An event pushed by an enter callback joins the queue but is not handled in the pass already
// running; the next process_events takes it.
TEST(FiniteStateMachine, AnEventPushedByACallbackWaitsForTheNextCall) {
    Recording machine;
    machine.state(Idle).add_transition(Go, Walk);
    machine.state(Walk).add_transition(Shoot, Fire);
    machine.state(Walk).add_enter_callback([&] { machine.push_event(Shoot); });
    machine.set_state(Idle);

    machine.push_event(Go);
    machine.process_events();
    EXPECT_EQ(machine.current(), Walk);
    machine.process_events();
    EXPECT_EQ(machine.current(), Fire);
}

TEST(FiniteStateMachine, ACallbackMayProcessEventsAtOnce) {
    // A unit's move() pushes and processes inside another state's hook; the
    // outer call then goes on from wherever the inner one left the machine.
    Recording machine;
    machine.state(Idle).add_transition(Go, Walk);
    machine.state(Walk).add_transition(Shoot, Fire);
    machine.state(Fire).add_transition(Stop, Dead);
    // The inner call handles shoot at once, moving to Fire. The outer call then takes its queued
    // stop from Fire and reaches Dead. A later go finds no transition from Dead.
    machine.state(Walk).add_enter_callback([&] {
        machine.push_event(Shoot);
        machine.process_events();
    });
    machine.set_state(Idle);

    machine.push_event(Go);
    machine.push_event(Stop);
    machine.process_events();
    EXPECT_EQ(machine.current(), Dead);
    machine.push_event(Go);
    machine.process_events();
    EXPECT_EQ(machine.current(), Dead) << "the queue still works after the nested call";
}

// An empty queue is accepted without a current state; a non-empty one is a death case below.
TEST(FiniteStateMachine, AnEmptyQueueChangesNothingEvenWithoutAState) {
    Recording machine;
    machine.process_events();
    EXPECT_EQ(machine.current_state(), nullptr);
    machine.set_state(Idle);
    machine.log.clear();
    machine.process_events();
    EXPECT_TRUE(machine.log.empty());
}

// A transition back to the state it starts from runs leave and enter like any other switch.
TEST(FiniteStateMachine, ASelfTransitionLeavesAndReentersTheState) {
    Recording machine;
    machine.state(Fire).add_transition(Shoot, Fire);
    machine.set_state(Fire);
    machine.log.clear();
    machine.push_event(Shoot);
    machine.process_events();
    EXPECT_EQ(machine.log, (Log{"leave fire", "enter fire"}));
}

// Walk inherits from Fire, then Idle; Fire inherits from Dead.
struct ParentCase {
    // Printed when the case fails.
    const char* name;
    // Adds the case's transitions to a fresh machine whose parents are already set.
    std::function<void(Recording&)> table;
    // The state go leads Walk to, or -1 when no state in the chain takes it.
    int expected;
};

// Lookup order from Walk is Walk's own table, then Fire and its ancestor Dead, then Idle. The
// first parent's whole line comes before the second parent, so Dead's entry beats Idle's.
TEST(FiniteStateMachine, ParentsExtendTheTableOwnEntriesFirstThenParentsInOrderDepthFirst) {
    const ParentCase cases[] = {
        {"no entry anywhere", [](Recording&) {}, -1},
        {"own entry wins over the parents'",
         [](Recording& m) {
             m.state(Walk).add_transition(Go, Walk);
             m.state(Fire).add_transition(Go, Fire);
         },
         Walk},
        {"first parent", [](Recording& m) { m.state(Fire).add_transition(Go, Fire); }, Fire},
        {"earlier parent wins over a later one",
         [](Recording& m) {
             m.state(Fire).add_transition(Go, Fire);
             m.state(Idle).add_transition(Go, Idle);
         },
         Fire},
        {"a grandparent through the first parent wins over the second parent",
         [](Recording& m) {
             m.state(Dead).add_transition(Go, Dead);
             m.state(Idle).add_transition(Go, Idle);
         },
         Dead},
        {"second parent when the first line has none",
         [](Recording& m) { m.state(Idle).add_transition(Go, Idle); }, Idle},
    };
    for (const ParentCase& c : cases) {
        Recording machine;
        machine.state(Walk).add_parent(Fire);
        machine.state(Walk).add_parent(Idle);
        machine.state(Fire).add_parent(Dead);
        c.table(machine);
        // get_transition gives the target id from the tables. The second check shows that
        // process_events follows the same answer and stays in Walk when it is -1.
        EXPECT_EQ(machine.state(Walk).get_transition(&machine.event(Go)), c.expected) << c.name;

        machine.set_state(Walk);
        machine.push_event(Go);
        machine.process_events();
        EXPECT_EQ(machine.current(), c.expected == -1 ? Walk : c.expected) << c.name;
    }
}

// Dead is reached through both Fire and Idle. Visiting it twice is not taken as a cycle: the
// lookup still finds Idle's entry and still misses stop.
TEST(FiniteStateMachine, ParentsSharingAnAncestorAreNoCycle) {
    Recording machine;
    machine.state(Walk).add_parent(Fire);
    machine.state(Walk).add_parent(Idle);
    machine.state(Fire).add_parent(Dead);
    machine.state(Idle).add_parent(Dead);
    machine.state(Idle).add_transition(Go, Idle);
    EXPECT_EQ(machine.state(Walk).get_transition(&machine.event(Go)), Idle);
    EXPECT_EQ(machine.state(Walk).get_transition(&machine.event(Stop)), -1);
}

// Null callbacks are skipped. The second enter callback adds seventeen more during the pass, and
// the last of them still runs in that pass.
TEST(FiniteStateMachine, CallbacksRunInOrderAndEmptyOnesAreIgnored) {
    Machine machine;
    Log log;
    State& state = machine.add_state(1);
    state.add_enter_callback(nullptr);
    state.add_leave_callback(nullptr);
    state.add_enter_callback([&] { log.push_back("enter 1"); });
    state.add_enter_callback([&] {
        log.push_back("enter 2");
        // Grows the list being run: the vector reallocates under the loop.
        for (int i = 0; i < 16; ++i)
            state.add_enter_callback([] {});
        state.add_enter_callback([&] { log.push_back("added"); });
    });
    state.add_leave_callback([&] { log.push_back("leave"); });
    machine.set_state(1);
    EXPECT_EQ(log, (Log{"enter 1", "enter 2", "added"}))
        << "a callback added while the list runs runs in that pass";

    float dt = 0.25f;
    // This update runs with no update callback set.
    state.update(&dt);
    float seen = 0;
    // The update callback receives the pointer passed to update, here the float 0.25.
    state.set_update_callback([&](void* argument) { seen = *static_cast<float*>(argument); });
    state.update(&dt);
    EXPECT_EQ(seen, 0.25f);
}

// Names are exact byte strings. The empty name may be given to any number of states and events and
// is never found. A state may be given its own name again, renamed or renumbered, and its name
// lookup follows each change.
TEST(FiniteStateMachine, NamesFindStatesAndEventsAndTheEmptyNameMayRepeat) {
    Recording machine;
    EXPECT_EQ(machine.state("fire").get_name(), Fire);
    EXPECT_EQ(machine.event("die").get_name(), Die);
    EXPECT_TRUE(machine.is_exist_state("walk"));
    EXPECT_FALSE(machine.is_exist_state("Walk")) << "names compare byte for byte";
    EXPECT_FALSE(machine.is_exist_event("walk"));
    EXPECT_TRUE(machine.is_exist_event("go"));

    machine.add_state(20).set_string_name("");
    machine.add_state(21).set_string_name("");
    machine.add_event(20).set_string_name("");
    machine.add_event(21).set_string_name("");
    EXPECT_FALSE(machine.is_exist_state(""));

    machine.state(Fire).set_string_name("fire");
    machine.state(Fire).set_name(Fire);
    machine.state(Fire).set_string_name("shooting");
    EXPECT_EQ(machine.state("shooting").get_name(), Fire)
        << "a state may be renamed, or given its own name again";
    machine.state(Fire).set_name(30);
    EXPECT_EQ(machine.state("shooting").get_name(), 30);
}

// A state type of the owner's, counting the live instances.
struct Counted : State {
    // Counts construction and destruction of the instance the machine owns.
    explicit Counted(Machine& machine) : State(machine) { ++alive; }
    ~Counted() override { --alive; }
    void update(void*) override { ++updates; }
    // Live Counted instances, across all machines.
    static inline int alive = 0;
    int updates = 0;
};

// The machine answers for its events without reaching them: the answer must
// follow transitions added later and events renamed, below the ids it keeps
// bits for and above.
TEST(FiniteStateMachine, TheMachineKnowsWhichEventsLeadAnywhere) {
    Recording machine;
    machine.add_event(200);
    // Compares the machine's answer with the event's own.
    const auto agrees = [&](int id) {
        return machine.leads_anywhere(id) == machine.event(id).leads_anywhere();
    };
    for (const int id : {int{Go}, int{Shoot}, int{Stop}, int{Die}, 200}) {
        EXPECT_FALSE(machine.leads_anywhere(id)) << id;
    }
    machine.state(Idle).add_transition(Go, Walk);
    machine.state(Walk).add_transition(200, Idle);
    EXPECT_TRUE(machine.leads_anywhere(Go));
    EXPECT_TRUE(machine.leads_anywhere(200));
    EXPECT_FALSE(machine.leads_anywhere(Shoot));

    // Renamed across the bits' edge both ways, and onto a freed id.
    machine.event(Go).set_name(300);
    machine.event(200).set_name(Go);
    machine.event(Shoot).set_name(40);
    for (const int id : {int{Go}, 300, 40, int{Stop}, int{Die}}) {
        EXPECT_TRUE(agrees(id)) << id;
    }
    EXPECT_TRUE(machine.leads_anywhere(300));
    EXPECT_TRUE(machine.leads_anywhere(Go));
    EXPECT_FALSE(machine.leads_anywhere(40));
}

TEST(FiniteStateMachine, DerivedStatesAreCreatedAndDestroyedByTheMachine) {
    {
        Machine machine;
        // add_state<T> constructs the state inside the machine with its enter callback. The
        // machine destroys it when the machine goes, bringing alive back to 0.
        Counted& state = machine.add_state<Counted>(5, [] {});
        EXPECT_EQ(Counted::alive, 1);
        machine.set_state(5);
        machine.current_state()->update(nullptr);
        EXPECT_EQ(state.updates, 1);
        EXPECT_EQ(state.get_name(), 5);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(FiniteStateMachine, EventsPushedFromAnotherThreadWhileProcessingAreAllHandled) {
    // Every event re-enters the one state, so the enter count is the number
    // of events handled.
    Machine machine;
    std::atomic<int> entered = 0;
    // Also counts the first entry from set_state, hence kEvents + 1.
    machine.add_state(1, [&] { ++entered; });
    machine.add_event(1);
    machine.state(1).add_transition(1, 1);
    machine.set_state(1);

    constexpr int kEvents = 20000;
    std::thread pusher([&] {
        for (int i = 0; i < kEvents; ++i)
            machine.push_event(1);
    });
    // Processing runs while the other thread is still pushing; if any push were lost, this loop
    // would not end.
    while (entered < kEvents + 1)
        machine.process_events();
    pusher.join();
    // A last pass after the pusher has finished must find nothing left, keeping the count at
    // kEvents + 1.
    machine.process_events();
    EXPECT_EQ(entered, kEvents + 1);
}

// Misuse stops the program, naming the check that failed.
struct MisuseCase {
    const char* name;
    std::function<void(Recording&)> misuse;
    const char* report;
};

// Each case runs in a death-test child on a fresh Recording, and the pattern must match the
// assertion's report. -1 is refused as a state id because get_transition uses it for no
// transition. A cycle of parents is caught during a lookup, once an event needs one.
TEST(FiniteStateMachineDeathTest, MisuseStopsNamingTheCheck) {
    const MisuseCase cases[] = {
        {"state id twice", [](Recording& m) { m.add_state(Idle); },
         "_isvalid\\(_state\\(nameState\\)\\) == false, function add_state, file "
         ".*qk/FiniteStateMachine.cpp"},
        {"derived state id twice", [](Recording& m) { m.add_state<State>(Idle); },
         "_isvalid\\(i\\) == false, function add_state, file .*qk/FiniteStateMachine.h"},
        {"event id twice", [](Recording& m) { m.add_event(Go); },
         "_isvalid\\(_event\\(nameEvent\\)\\) == false, function add_event"},
        {"unknown state id", [](Recording& m) { m.set_state(99); }, "_isvalid\\(i\\), function state"},
        {"unknown event id", [](Recording& m) { m.push_event(99); }, "_isvalid\\(i\\), function event"},
        {"asked of an unknown event id", [](Recording& m) { m.leads_anywhere(5); },
         "_isvalid\\(held\\), function leads_anywhere"},
        {"unknown state name", [](Recording& m) { m.state("run"); },
         "Assertion failed: 0, function state, .*no state named \"run\""},
        {"unknown event name", [](Recording& m) { m.event("GO"); },
         "Assertion failed: 0, function event, .*no event named \"GO\""},
        {"the empty name finds nothing", [](Recording& m) { m.state(""); }, "0, function state"},
        {"second transition for one event",
         [](Recording& m) {
             m.state(Idle).add_transition(Go, Walk);
             m.state(Idle).add_transition(Go, Fire);
         },
         "insertRes.second == true, function add_transition"},
        {"transition to an unknown state", [](Recording& m) { m.state(Idle).add_transition(Go, 99); },
         "_isvalid\\(i\\), function state"},
        {"state renamed to a taken name", [](Recording& m) { m.state(Idle).set_string_name("walk"); },
         "_machine.is_exist_state\\(name\\) == false, function set_string_name"},
        {"state renumbered to a taken id", [](Recording& m) { m.state(Idle).set_name(Walk); },
         "_machine.is_exist_state\\(name\\) == false, function set_name"},
        {"event renamed to a taken name", [](Recording& m) { m.event(Go).set_string_name("stop"); },
         "_machine.is_exist_event\\(name\\) == false, function set_string_name"},
        {"event renumbered to a taken id", [](Recording& m) { m.event(Go).set_name(Stop); },
         "_machine.is_exist_event\\(name\\) == false, function set_name"},
        {"-1 as a state id, the no-transition answer", [](Recording& m) { m.add_state(-1); },
         "name != -1, function set_name"},
        {"events without a current state",
         [](Recording& m) {
             m.push_event(Go);
             m.process_events();
         },
         "_currentState, function process_events"},
        {"a parent id that names no state",
         [](Recording& m) {
             m.state(Idle).add_parent(99);
             m.state(Idle).get_transition(&m.event(Go));
         },
         "_isvalid\\(i\\), function state"},
        {"a parent chain leading back",
         [](Recording& m) {
             m.state(Idle).add_parent(Walk);
             m.state(Walk).add_parent(Fire);
             m.state(Fire).add_parent(Idle);
             m.set_state(Walk);
             m.push_event(Go);
             m.process_events();
         },
         "!_searchingParents, function get_transition, .*the parents of a state lead back to it"},
    };
    for (const MisuseCase& c : cases) {
        EXPECT_DEATH(
            {
                Recording machine;
                c.misuse(machine);
            },
            c.report)
            << c.name;
    }
}

// MachineExt -------------------------------------------------------------------

// The Recording machine with the hooks recording what they were handed.
class Loaded : public engine::MachineExt {
public:
    // Three of Recording's states and events, with enter callbacks only, plus hooks that log what
    // the loader hands them.
    Loaded() {
        for (const auto& [id, name] : {std::pair{Idle, "idle"}, {Walk, "walk"}, {Fire, "fire"}}) {
            const std::string text = name;
            add_state(id, [this, text] { log.push_back("enter " + text); }).set_string_name(text);
        }
        for (const auto& [id, name] : {std::pair{Go, "go"}, {Shoot, "shoot"}, {Stop, "stop"}})
            add_event(id).set_string_name(name);
    }

    // Receives the params child and logs its delay attribute.
    void loadParams(const pugi::xml_node& params) override {
        log.push_back(std::string("params ") + params.attribute("delay").value());
    }
    // Receives the other children, here extra and sounds, in document order.
    void loadChild(const pugi::xml_node& child) override {
        log.push_back(std::string("child ") + child.name());
    }

    // The state that the named event leads to from the given state, or -1.
    int target(int from, const char* event) { return state(from).get_transition(&this->event(event)); }

    std::vector<std::string> log;
};

// Parses the text and returns its first node; a parse failure is reported, but the empty node is
// still returned.
pugi::xml_node parse(pugi::xml_document& document, const char* text) {
    EXPECT_TRUE(document.load_string(text)) << text;
    return document.first_child();
}

// Each row under transitions is named after a state, and its first attribute names an event and
// its target state, so idle's stop is never read. A second idle row adds shoot, and comments are
// not rows. The start state is entered after all the children, which is why enter walk is logged
// last.
TEST(MachineExt, LoadsRowsAndHandsOtherChildrenToTheHooksInDocumentOrder) {
    pugi::xml_document document;
    const pugi::xml_node element = parse(document, R"(
        <machine_unit start_state="walk">
          <extra/>
          <transitions>
            <idle go="walk" stop="fire"/>
            <!-- a comment is no row -->
            <idle shoot="fire"/>
            <walk stop="idle"/>
          </transitions>
          <params delay="0.5"/>
          <sounds/>
        </machine_unit>)");
    Loaded machine;
    machine.load(element);
    EXPECT_EQ(machine.log, (Log{"child extra", "params 0.5", "child sounds", "enter walk"}))
        << "the start state is entered after the children, during the load";
    EXPECT_EQ(machine.current_state()->get_name(), Walk);
    EXPECT_EQ(machine.target(Idle, "go"), Walk);
    EXPECT_EQ(machine.target(Idle, "stop"), -1) << "a second attribute on a row is ignored";
    EXPECT_EQ(machine.target(Idle, "shoot"), Fire) << "a second row with the same tag adds a transition";
    EXPECT_EQ(machine.target(Walk, "stop"), Idle);
}

// A missing start_state and an empty one both leave the machine without a current state and enter
// nothing.
TEST(MachineExt, WithoutAStartStateTheMachineHasNoCurrentState) {
    for (const char* text :
         {"<machine><transitions><idle go='walk'/></transitions></machine>", "<machine start_state=''/>"}) {
        pugi::xml_document document;
        Loaded machine;
        machine.load(parse(document, text));
        EXPECT_EQ(machine.current_state(), nullptr) << text;
        EXPECT_TRUE(machine.log.empty()) << text;
    }
}

// DataFileScope supplies the file name each report starts with, followed by the element path and
// the attribute. Row tags, targets and event names are all matched exactly, so run, Go and walk
// with a trailing blank fail. A row with no attribute reports an empty name and no value.
TEST(MachineExtDeathTest, UnknownNamesStopNamingTheFileTheRowAndTheValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"<m><transitions><run go='walk'/></transitions></m>",
         R"(units/x.xml: /m/transitions/run, attribute "go" = a row of no state "run")"},
        {"<m><transitions><idle go='run'/></transitions></m>",
         R"(is_exist_state\(first.value\(\)\).*units/x.xml: /m/transitions/idle, attribute "go" = "run")"},
        {"<m><transitions><idle Go='walk'/></transitions></m>",
         R"(is_exist_event.*units/x.xml: /m/transitions/idle, attribute "Go" = "walk")"},
        {"<m><transitions><idle/></transitions></m>",
         R"(is_exist_event.*units/x.xml: /m/transitions/idle, attribute "" = \(none\))"},
        {"<m start_state='walk '/>", R"(units/x.xml: /m, attribute "start_state" = "walk ")"},
    };
    for (const auto& [text, report] : cases) {
        EXPECT_DEATH(
            {
                const engine::DataFileScope reading("units/x.xml");
                pugi::xml_document document;
                Loaded machine;
                machine.load(parse(document, text));
            },
            report)
            << text;
    }
}

// add_transition fails on a second transition for one event, but the loader keeps the first and
// logs the one it skips.
TEST(MachineExt, ATransitionWrittenTwiceKeepsTheFirstAndSaysSo) {
    const engine::DataFileScope reading("units/x.xml");
    pugi::xml_document document;
    Loaded machine;
    testing::internal::CaptureStdout();
    machine.load(parse(document, "<m><transitions><idle go='walk'/><idle go='fire'/></transitions></m>"));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "units/x.xml: state \"idle\" has a second transition on \"go\"; the one to \"walk\" is kept, the "
        "one to \"fire\" ignored\n");
    EXPECT_EQ(machine.target(Idle, "go"), Walk);
}

}  // namespace
