// The periodic event list: how often it runs, how many times, how it stops
// and restarts a walking owner, and the commands a list may name.
#include "Classes/game/unit/UnitSkillRunTasksByTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using unittest::notes;
using unittest::TestUnit;
using Notes = std::vector<std::string>;

// Each test builds a walking smoker whose one skill runs an event list. The list writes "run", and
// the smoker's move and stop hooks write their own notes, so the notes show both the runs and what
// they did to the owner.
class UnitSkillRunTasksByTimeTest : public unittest::UnitFixture {
protected:
    // A walking smoker whose list writes "run"; its hooks write notes.
    IntrusivePtr<TestUnit> smoker(const std::string& attributes) {
        // The attributes under test are spliced into the runeventsbytime element. The event list
        // inside it is fixed.
        unitFile("smoker", R"(<unit name="smoker"><machine_unit start_state="move"><transitions>
            <move stop="stop"/><stop move="move"/></transitions></machine_unit>
            <skills><runeventsbytime )" +
                               attributes + R"(><eventlist><note text="run"/></eventlist>
            </runeventsbytime></skills><events>
            <event name="on_move"><note text="move"/></event>
            <event name="on_stop"><note text="stop"/></event></events></unit>)");
        IntrusivePtr<TestUnit> unit = make("smoker");
        // Somewhere to walk, so it does not stop at the end of no route.
        unit->getMover().setRoute({engine::Vec2(0, 0), engine::Vec2(1e6f, 0)});
        // Making the unit and setting its route can write notes, so the list starts empty for the
        // test.
        notes().clear();
        return unit;
    }

    // Counts only the list's own notes, leaving out the move and stop notes.
    static int runs() { return static_cast<int>(std::count(notes().begin(), notes().end(), "run")); }
};

// A frame runs the list at most once: ten frames of 1.5 s with a period of 1 give ten runs, not
// fifteen. With a period of 2, a frame of 2.5 s runs once and carries 0.5 s. The next 1.5 s bring
// that to exactly 2, which is not enough. A further 0.01 s passes it.
TEST_F(UnitSkillRunTasksByTimeTest, HowOftenItRuns) {
    const struct {
        const char* name;
        const char* attributes;
        std::vector<float> frames;
        int runs;
    } cases[] = {
        {"count 3 runs three times", R"(frequence="1" count="3")", std::vector<float>(10, 1.5f), 3},
        {"no count runs for ever", R"(frequence="1")", std::vector<float>(10, 1.5f), 10},
        {"count 0 never runs", R"(frequence="1" count="0")", std::vector<float>(10, 1.5f), 0},
        {"a frame of 2.5 leaves 0.5 towards the next", R"(frequence="2")", {2.5f, 1.5f}, 1},
        {"which the next frame passes", R"(frequence="2")", {2.5f, 1.5f, 0.01f}, 2},
        {"the period must be passed, not met", R"(frequence="2")", {2.0f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntrusivePtr<TestUnit> unit = smoker(c.attributes);
        for (const float frame : c.frames)
            unit->update(frame);
        EXPECT_EQ(runs(), c.runs);
        EXPECT_EQ(unit->state(), "move") << "without stopunit it never stops its owner";
    }
}

// Traced: 0.6 s brings nothing. At 1.2 s the list runs and the smoker stops. Another 0.6 s counts
// towards the 1 s stop, and the next 0.6 s completes it, so the smoker walks again. Then, stopped
// by hand, four frames of 0.6 s give one run. The smoker is left standing and no move note is
// written.
TEST_F(UnitSkillRunTasksByTimeTest, ARunStopsAWalkingOwnerForItsStopDuration) {
    const IntrusivePtr<TestUnit> unit = smoker(R"(frequence="1" stopunit="yes" stopduration="1")");
    unit->update(0.6f);
    EXPECT_TRUE(notes().empty());
    unit->update(0.6f);
    EXPECT_EQ(notes(), (Notes{"run", "stop"}));
    unit->update(0.6f);
    EXPECT_EQ(unit->state(), "stop") << "0.6 s of the stop counted";
    unit->update(0.6f);
    EXPECT_EQ(notes(), (Notes{"run", "stop", "move"}));
    EXPECT_EQ(unit->state(), "move");

    notes().clear();
    unit->stop();
    for (int frame = 0; frame < 4; ++frame)
        unit->update(0.6f);
    EXPECT_EQ(notes(), (Notes{"stop", "run"})) << "an owner already standing is not set walking";
    EXPECT_EQ(unit->state(), "stop");
}

// The event list is checked while the unit file is read. A command that is not registered ends the
// program during create, and the message names that command.
TEST_F(UnitSkillRunTasksByTimeTest, AnUnbookedCommandStopsTheProgram) {
    unitFile("smoker", R"(<unit><skills><runeventsbytime frequence="1"><eventlist><nosuchcommand/>
        </eventlist></runeventsbytime></skills></unit>)");
    EXPECT_DEATH(TestUnit::create("ini/units", "smoker.xml"), "nosuchcommand");
}

}  // namespace
