/*
 * Drives the unit state machine through a subclass whose hooks only write lines to a log, so each
 * test compares the states entered, shots fired and countdown updates with an expected list.
 * machineFrom builds a machine in a fixed order: init enters sleep, load reads the transition rows
 * and the params, and the log is cleared, so a log starts at the first thing a test causes. Tests
 * move time with update or run and give a target through a non-null pointer. They read the timer,
 * charges and loaded parameters through accessors and the friend Fields. Events pushed by the
 * machine wait for the next update, while move, stop and die are applied at once.
 */
#include "Classes/game/unit/MachineUnit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::MachineUnit;
using Log = std::vector<std::string>;

// %g drops trailing zeros, so 1.0f prints "1" and 0.0625f prints "0.0625"; the expected logs are
// written in this form.
std::string num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Every hook writes a line, stamped with the test's clock where a test sets
// one. "waittarget" ends in move() as the unit's hook does.
class Recording : public MachineUnit {
public:
    void on_shoot(int index) override { record("shoot " + std::to_string(index)); }
    void on_sleep() override { record("sleep"); }
    void on_cocking(float duration) override { record("cocking " + num(duration)); }
    void on_relaxation(float duration) override { record("relaxation " + num(duration)); }
    void on_readyfire(float delay) override { record("readyfire " + num(delay)); }
    void on_charging(float duration) override { record("charging " + num(duration)); }
    // Calling move() from inside its own entry hook lets tests see whether a row for move is
    // applied during the entry itself.
    void on_waittarget(float duration) override {
        record("waittarget " + num(duration));
        move();
    }
    void on_move() override { record("move"); }
    void on_stop() override { record("stop"); }
    void on_die() override { record("die"); }
    void on_die_finish() override { record("die_finish"); }
    void on_enter() override { record("enter"); }
    // Logs the countdown after the frame's dt has already been taken off. A death of 1 s run in
    // 0.25 s frames logs 0.75, 0.5, 0.25 and 0.
    void updateDeath(float) override { record("updateDeath " + num(_timer)); }
    void updateEnter(float) override { record("updateEnter " + num(_timer)); }

    // Returns the state id, which tests compare with the MachineUnit state constants.
    int current() const { return current_state()->get_name(); }
    float timer() const { return _timer; }
    int charges() const { return _charges; }

    // Frames of dt, the clock moved to each frame's end before it runs.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            // The clock is moved before update, so every line a frame logs carries that frame's
            // end time. With 1/16 s frames, the 16th frame's lines read 1.
            clock += dt;
            update(dt);
        }
    }

    // Holds the hook lines in order. machineFrom clears it after loading, so the sleep entered by
    // init and any start state are not kept.
    Log log;
    // Lines carry the clock once a test asks for it.
    bool stamped = false;
    float clock = 0.0f;

    // Lets Fields read the loaded parameter fields through a Recording.
    friend struct Fields;

private:
    // The clock is prefixed only when stamped is set, so most tests compare bare hook lines.
    void record(const std::string& line) { log.push_back(stamped ? num(clock) + " " + line : line); }
};

// A machine after init and the load of `machineUnit`, the log cleared.
std::unique_ptr<Recording> machineFrom(const std::string& machineUnit) {
    pugi::xml_document document;
    // The fixture text is streamed with the failure, so a malformed case names itself.
    EXPECT_TRUE(document.load_string(machineUnit.c_str())) << machineUnit;
    auto machine = std::make_unique<Recording>();
    // init must come before load: it enters sleep, and a start_state read by load then replaces
    // that state.
    EXPECT_TRUE(machine->init());
    machine->load(document.document_element());
    // Clearing here drops the lines written while the machine was built.
    machine->log.clear();
    return machine;
}

// Wraps the rows and the params in the machine_unit layout that load reads; an empty string leaves
// that section empty.
std::unique_ptr<Recording> machineFrom(const std::string& transitions, const std::string& params) {
    return machineFrom("<machine_unit><transitions>" + transitions + "</transitions><params>" + params +
                       "</params></machine_unit>");
}

// The address of a plain int gives a non-null target for setTarget; the tests never read through
// it, and nullptr means no target.
int target = 0;
void* const kTarget = &target;

TEST(MachineUnit, InitNamesTheStatesAndEventsAndEntersSleep) {
    Recording machine;
    EXPECT_TRUE(machine.init());
    EXPECT_EQ(machine.log, (Log{"sleep"})) << "sleep is entered inside init, hook included";
    EXPECT_EQ(machine.current(), MachineUnit::state_sleep);

    // The ids count from 1 for enter. state(name) and event(name) must map each name used in the
    // files to its id.
    const std::pair<const char*, int> states[] = {
        {"enter", 1},    {"sleep", 2},      {"cocking", 3}, {"relaxation", 4}, {"readyfire", 5},
        {"charging", 6}, {"waittarget", 7}, {"move", 8},    {"stop", 9},       {"death", 10},
    };
    for (const auto& [name, id] : states)
        EXPECT_EQ(machine.state(name).get_name(), id) << name;
    const std::pair<const char*, int> events[] = {
        {"seetarget", 1}, {"ready", 2}, {"charge", 3}, {"notarget", 4}, {"relax", 5},
        {"sleep", 6},     {"move", 7},  {"stop", 8},   {"die", 9},
    };
    for (const auto& [name, id] : events)
        EXPECT_EQ(machine.event(name).get_name(), id) << name;
}

// What loadParams left in the fields.
struct Fields {
    float cocking, relaxation, charging, waittarget, delay;
    bool haveTarget;
    int charges, volume;
    float death, enter;

    // Copies the fields in declaration order, so the braces of each expected value read: cocking,
    // relaxation, charging, waittarget, delay, havetarget, charges, volume, death, enter.
    static Fields of(const Recording& m) {
        return {m._cockingDuration, m._relaxationDuration, m._chargingDuration, m._waittargetDuration,
                m._delay,           m._haveTarget,         m._charges,          m._chargeVolume,
                m._deathDuration,   m._enterDuration};
    }
    bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "cocking " << f.cocking << " relaxation " << f.relaxation << " charging " << f.charging
               << " waittarget " << f.waittarget << " delay " << f.delay << " havetarget " << f.haveTarget
               << " charges " << f.charges << " volume " << f.volume << " death " << f.death << " enter "
               << f.enter;
}

TEST(MachineUnit, ParamsSetTheTimersAndTheVolley) {
    // havetarget defaults to true and every other field to 0.
    const Fields defaults{0, 0, 0, 0, 0, true, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const char* params;
        Fields expected;
        const char* logged;
    };
    // In the every-child case charge_volume sets both the shots left and the volume (5, 5). "True"
    // leaves havetarget at its default of true. A nan delay or an infinite duration prints a line
    // and keeps the old value, while the rest of the element still loads, as volume 2 shows.
    const Case cases[] = {
        {"nothing given keeps the defaults", "", defaults, ""},
        {"every child",
         R"(<state_readyfire charge_volume="5" delay="0.25" havetarget="no"/>
            <state_waittarget duration="1.5"/><state_cocking duration="0.5"/>
            <state_charging duration="2"/><state_relaxation duration="3"/>
            <state_death duration="0.75"/><state_enter duration="4"/>)",
         {0.5f, 3, 2, 1.5f, 0.25f, false, 5, 5, 0.75f, 4},
         ""},
        {"havetarget reads the game's booleans", R"(<state_readyfire havetarget="True"/>)", defaults, ""},
        {"a duration under the wrong child is not read", R"(<state_readyfire duration="9"/>)", defaults, ""},
        {"a delay that is no number keeps its value",
         R"(<state_readyfire delay="nan" charge_volume="2"/>)",
         {0, 0, 0, 0, 0, true, 2, 2, 0, 0},
         "state_readyfire delay=\"nan\" is not a time in seconds"},
        {"an endless countdown is refused", R"(<state_death duration="inf"/>)", defaults,
         "state_death duration=\"inf\" is not a time in seconds"},
    };
    for (const Case& c : cases) {
        // Output is captured per case: a bad value must print its line, and a good one must print
        // nothing at all.
        testing::internal::CaptureStdout();
        const auto machine = machineFrom("", c.params);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Fields::of(*machine), c.expected) << c.name;
        if (*c.logged) {
            EXPECT_NE(output.find(c.logged), std::string::npos) << c.name << ": " << output;
        } else {
            EXPECT_EQ(output, "") << c.name;
        }
    }
}

TEST(MachineUnit, AFileOnATemplateKeepsTheTemplatesParamsItDoesNotGive) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<params><state_readyfire delay="0.5" charge_volume="3"/></params>)"));
    Recording machine;
    machine.init();
    // Loading params a second time changes only what the new element names: cocking becomes 2,
    // while the delay of 0.5 and the volume of 3 from the first file stay.
    machine.loadParams(document.first_child());
    ASSERT_TRUE(document.load_string(R"(<params><state_cocking duration="2"/></params>)"));
    machine.loadParams(document.first_child());
    EXPECT_EQ(Fields::of(machine), (Fields{2, 0, 0, 0, 0.5f, true, 3, 3, 0, 0}));
}

TEST(MachineUnit, TheStartStateIsEnteredWhenTheFileIsLoaded) {
    const auto machine = machineFrom(R"(<machine_unit start_state="move"/>)");
    EXPECT_EQ(machine->current(), MachineUnit::state_move);
    EXPECT_EQ(machineFrom("<machine_unit/>")->current(), MachineUnit::state_sleep) << "without one it sleeps";
}

TEST(MachineUnit, QueuedEventsWaitForTheNextUpdateWhileMoveStopAndDieActAtOnce) {
    const auto machine = machineFrom(R"(<sleep seetarget="cocking"/><cocking move="move"/>
        <move stop="stop"/><stop die="death"/>)",
                                     R"(<state_cocking duration="1"/>)");
    // setTarget pushes seetarget but applies nothing. The next update enters cocking and starts
    // its countdown within that same frame.
    machine->setTarget(kTarget);
    EXPECT_EQ(machine->current(), MachineUnit::state_sleep) << "pushed, not yet applied";
    machine->update(0.25f);
    EXPECT_EQ(machine->log, (Log{"cocking 1"}));
    EXPECT_FLOAT_EQ(machine->timer(), 0.75f) << "the new state's countdown runs in the frame that entered it";

    machine->move();
    EXPECT_EQ(machine->current(), MachineUnit::state_move);
    // The queued stop is not applied by push_event. die then applies the queue before itself, so
    // move, stop and die are logged in that order.
    machine->push_event(MachineUnit::event_stop);
    machine->die();
    EXPECT_EQ(machine->current(), MachineUnit::state_death)
        << "the queue before die is applied first, in order";
    EXPECT_EQ(machine->log, (Log{"cocking 1", "move", "stop", "die"}));
}

TEST(MachineUnit, AVolleyFiresOnItsDelayAndChargesOneDelayAfterTheLastShot) {
    const auto machine = machineFrom(R"(<sleep seetarget="readyfire"/><readyfire charge="charging"/>)",
                                     R"(<state_readyfire charge_volume="3" delay="0.5"/>
                                        <state_charging duration="1"/>)");
    machine->setTarget(kTarget);
    machine->stamped = true;
    const float frame = 1.0f / 16;  // exact in binary, so the shots land on their frames
    // Frame 1 enters readyfire and fires shot 0. Shots 1 and 2 follow one delay apart on frames 8
    // and 16. At 1.5 s, one delay after the last shot, charge is pushed, and frame 25 at 1.5625
    // enters charging.
    machine->run(32, frame);
    EXPECT_EQ(machine->log, (Log{"0.0625 readyfire 0.5", "0.0625 shoot 0", "0.5 shoot 1", "1 shoot 2",
                                 "1.5625 charging 1"}))
        << "the first frame shoots; charge is pushed at 1.5 and taken by the next frame";
    EXPECT_EQ(machine->charges(), 0) << "only the end of charging refills";
}

TEST(MachineUnit, OneFrameFiresAtMostOneShotAndTheOvershootCarriesOver) {
    const auto machine = machineFrom("", R"(<state_readyfire charge_volume="3" delay="0.5"/>)");
    machine->setTarget(kTarget);
    machine->set_state(MachineUnit::state_readyfire);
    // The countdown goes 0 - 0.7 = -0.7. One shot adds the 0.5 delay back, leaving -0.2, and no
    // second shot is fired in this frame.
    machine->update(0.7f);
    EXPECT_EQ(machine->log, (Log{"readyfire 0.5", "shoot 0"}));
    EXPECT_NEAR(machine->timer(), -0.2f, 1e-6f);
    // -0.2 - 0.01 = -0.21 is below zero, so shot 1 fires at once, and adding 0.5 leaves 0.29.
    machine->update(0.01f);
    EXPECT_EQ(machine->log.back(), "shoot 1") << "the late shot leaves on the very next frame";
    EXPECT_NEAR(machine->timer(), 0.29f, 1e-6f);
}

TEST(MachineUnit, ABrokenVolleyGoesOnWhereItStoppedUntilChargingRefillsIt) {
    const auto machine = machineFrom(R"(<sleep seetarget="readyfire"/><readyfire notarget="sleep"/>
        <readyfire charge="charging"/><charging ready="readyfire"/>)",
                                     R"(<state_readyfire charge_volume="5" delay="0.5"/>
                                        <state_charging duration="1"/>)");
    machine->setTarget(kTarget);
    // Three half-second frames fire shots 0, 1 and 2, leaving 2 of the 5 shots.
    machine->run(3, 0.5f);
    machine->setTarget(nullptr);
    // Without a target, readyfire pushes notarget, and this frame's row takes the machine to sleep
    // with the 2 shots kept.
    machine->run(1, 0.5f);
    EXPECT_EQ(machine->current(), MachineUnit::state_sleep);
    machine->log.clear();
    machine->setTarget(kTarget);
    // Over six frames: seetarget enters readyfire with shot 3, then shot 4. Charge is pushed one
    // delay later and charging is entered. Its second runs out over two frames, ready returns to
    // readyfire, and shot 0 fires.
    machine->run(6, 0.5f);
    EXPECT_EQ(machine->log,
              (Log{"readyfire 0.5", "shoot 3", "shoot 4", "charging 1", "readyfire 0.5", "shoot 0"}))
        << "indexes go on after the break; the refill starts again from 0";
}

TEST(MachineUnit, TheVolleyWaitsForATargetUnlessHaveTargetIsOff) {
    const auto waiting = machineFrom("", R"(<state_readyfire charge_volume="2" delay="0.5"/>)");
    waiting->set_state(MachineUnit::state_readyfire);
    waiting->run(3, 0.5f);
    EXPECT_EQ(waiting->log, (Log{"readyfire 0.5"})) << "no shot without a target";
    EXPECT_EQ(waiting->timer(), 0.0f) << "and the timer does not run";

    // havetarget="no" lets the volley run with no target set at all, one shot per half-second
    // frame.
    const auto blind = machineFrom("", R"(<state_readyfire charge_volume="2" delay="0.5" havetarget="no"/>)");
    blind->set_state(MachineUnit::state_readyfire);
    blind->run(2, 0.5f);
    EXPECT_EQ(blind->log, (Log{"readyfire 0.5", "shoot 0", "shoot 1"}));

    // With no charge_volume the volume is 0, so readyfire, logging its delay of 0, has no shot to
    // fire and pushes charge at once.
    const auto empty =
        machineFrom(R"(<readyfire charge="charging"/>)", R"(<state_readyfire havetarget="no"/>)");
    empty->set_state(MachineUnit::state_readyfire);
    empty->run(2, 0.5f);
    EXPECT_EQ(empty->log, (Log{"readyfire 0", "charging 0"})) << "a volume of 0 charges at the first frame";
}

// Each countdown state, entered with a duration of 1, pushes its event at
// the frame that reaches 0; the row taking it is applied the frame after.
TEST(MachineUnit, CountdownsPushTheirEventOnceTheTimeIsUp) {
    struct Case {
        const char* state;
        const char* event;
        Log entered;
    };
    const Case cases[] = {
        {"cocking", "ready", {"cocking 1"}},
        {"relaxation", "sleep", {"relaxation 1"}},
        {"charging", "ready", {"charging 1"}},
        {"waittarget", "relax", {"waittarget 1"}},
        {"enter",
         "stop",
         {"enter", "updateEnter 0.75", "updateEnter 0.5", "updateEnter 0.25", "updateEnter 0"}},
        {"death",
         "stop",
         {"die", "updateDeath 0.75", "updateDeath 0.5", "updateDeath 0.25", "updateDeath 0", "die_finish"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.state;
        const auto machine =
            machineFrom("<" + name + " " + c.event + "=\"stop\"/>", "<state_" + name + " duration=\"1\"/>");
        // set_state enters the state immediately with its hook, so each expected log starts with
        // that entry. enter and death also log their timer on every frame through their update
        // hooks.
        machine->set_state(machine->state(name).get_name());
        // Four frames of 0.25 bring the duration of 1 to 0, which pushes the event. Only the fifth
        // frame's update applies the row to stop, and leaving death logs die_finish first.
        machine->run(4, 0.25f);
        EXPECT_EQ(machine->current(), machine->state(name).get_name()) << name << ": pushed, not yet applied";
        machine->run(1, 0.25f);
        Log expected = c.entered;
        expected.push_back("stop");
        EXPECT_EQ(machine->log, expected) << name;
    }
}

TEST(MachineUnit, ACountdownWithoutARowStaysAndPushesItsEventEveryFrame) {
    const auto machine = machineFrom("", R"(<state_relaxation duration="0.5"/>)");
    machine->set_state(MachineUnit::state_relaxation);
    // The 0.5 countdown reaches 0 on the second frame. With no row for sleep, each push is
    // dropped, and the state never changes or re-enters.
    machine->run(10, 0.25f);
    EXPECT_EQ(machine->current(), MachineUnit::state_relaxation);
    EXPECT_EQ(machine->log, (Log{"relaxation 0.5"})) << "the dropped event re-enters nothing";
    // A row added afterwards is taken within two frames, which shows that the pushes continued
    // after the time ran out.
    machine->state(MachineUnit::state_relaxation)
        .add_transition(MachineUnit::event_sleep, MachineUnit::state_sleep);
    machine->run(2, 0.25f);
    EXPECT_EQ(machine->current(), MachineUnit::state_sleep)
        << "sleep was pushed again long after the time was up";
}

TEST(MachineUnit, DeathOfDurationZeroEndsAtTheNextFrame) {
    const auto machine = machineFrom(R"(<move die="death"/><death stop="stop"/>)", "");
    machine->set_state(MachineUnit::state_move);
    machine->log.clear();
    // die() enters death at once. With no state_death element its duration stays 0.
    machine->die();
    EXPECT_EQ(machine->log, (Log{"die"}));
    machine->update(0.016f);
    EXPECT_EQ(machine->log, (Log{"die", "updateDeath -0.016"})) << "the first frame pushes stop";
    machine->update(0.016f);
    EXPECT_EQ(machine->log, (Log{"die", "updateDeath -0.016", "die_finish", "stop"}))
        << "leaving death finishes it before stop is entered";
}

TEST(MachineUnit, WaitTargetEndsInAMoveTakenAtOnce) {
    const auto walking = machineFrom(R"(<sleep seetarget="waittarget"/><waittarget move="move"/>)",
                                     R"(<state_waittarget duration="2"/>)");
    walking->setTarget(kTarget);
    walking->update(0.25f);
    EXPECT_EQ(walking->log, (Log{"waittarget 2", "move"})) << "the hook's move() is applied inside the entry";
    EXPECT_EQ(walking->current(), MachineUnit::state_move);

    // With no row for move, the move() called inside on_waittarget changes nothing. The countdown
    // of 0.5 then pushes relax into relaxation, whose duration of 0 is logged.
    const auto staying =
        machineFrom(R"(<waittarget relax="relaxation"/>)", R"(<state_waittarget duration="0.5"/>)");
    staying->set_state(MachineUnit::state_waittarget);
    EXPECT_EQ(staying->current(), MachineUnit::state_waittarget) << "no row takes move: the wait goes on";
    staying->run(3, 0.25f);
    EXPECT_EQ(staying->log, (Log{"waittarget 0.5", "relaxation 0"}));
}

TEST(MachineUnit, AReplacingTowerGoesOnWithTheOldStateTimerAndShots) {
    const char* rows = R"(<sleep seetarget="readyfire"/>)";
    const auto old = machineFrom(rows, R"(<state_readyfire charge_volume="5" delay="0.5"/>)");
    old->setTarget(kTarget);
    // Each 0.4 frame takes the timer below zero and fires once: 0 - 0.4 + 0.5 = 0.1, then 0.1 -
    // 0.4 + 0.5 = 0.2, then 0.2 - 0.4 + 0.5 = 0.3. Three shots leave 2 of 5.
    old->run(3, 0.4f);
    ASSERT_EQ(old->charges(), 2);
    ASSERT_NEAR(old->timer(), 0.3f, 1e-6f);

    const auto upgraded = machineFrom(rows, R"(<state_readyfire charge_volume="8" delay="1"/>)");
    // takeOverState enters the old machine's state under the new params, then copies its timer and
    // shots left.
    upgraded->takeOverState(*old);
    EXPECT_EQ(upgraded->log, (Log{"readyfire 1"})) << "the old state is entered";
    EXPECT_NEAR(upgraded->timer(), 0.3f, 1e-6f);
    EXPECT_EQ(upgraded->charges(), 2);
    upgraded->setTarget(kTarget);
    // 0.3 - 0.5 is below zero, so the first frame fires. The index 6 is the new volume of 8 less
    // the 2 shots left.
    upgraded->run(1, 0.5f);
    EXPECT_EQ(upgraded->log.back(), "shoot 6") << "the last two of the new volume of 8";

    const auto same = machineFrom(rows, R"(<state_readyfire charge_volume="8"/>)");
    same->set_state(MachineUnit::state_readyfire);
    same->log.clear();
    same->takeOverState(*old);
    EXPECT_TRUE(same->log.empty()) << "already in the state: not entered again";

    const auto smaller = machineFrom(rows, R"(<state_readyfire charge_volume="1"/>)");
    smaller->takeOverState(*old);
    // The 2 shots left from the old machine are cut to the new volume of 1, so the next shot is
    // index 1 - 1 = 0.
    EXPECT_EQ(smaller->charges(), 1) << "never more shots left than the volley holds";
    smaller->setTarget(kTarget);
    smaller->run(1, 0.5f);
    EXPECT_EQ(smaller->log.back(), "shoot 0");
}

// A row written twice keeps its first target (logged); names the machine
// does not know stop, naming the row, the attribute and the value.
TEST(MachineUnitDeathTest, UnknownNamesInTheUnitFileStopTheProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(<machine_unit><transitions><sleeping move="move"/></transitions></machine_unit>)",
         R"(/machine_unit/transitions/sleeping, attribute "move" = a row of no state "sleeping")"},
        {R"(<machine_unit><transitions><sleep move="walk"/></transitions></machine_unit>)",
         R"(/machine_unit/transitions/sleep, attribute "move" = "walk")"},
        {R"(<machine_unit><transitions><sleep walk="move"/></transitions></machine_unit>)",
         R"(/machine_unit/transitions/sleep, attribute "walk" = "move")"},
        {R"(<machine_unit start_state="firing"/>)", R"(/machine_unit, attribute "start_state" = "firing")"},
    };
    // EXPECT_DEATH runs each load in a child process and matches its dying output against the
    // report as a regular expression.
    for (const auto& [text, report] : cases)
        EXPECT_DEATH(machineFrom(text), report) << text;
}

}  // namespace
