// The medic's pulses: whom it heals (listed, hurt, within the ellipse, up to
// its count), how it holds its owner still through the active phase, and
// that it needs a level in play.
#include "Classes/game/unit/UnitSkillMedic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::Unit;
using engine::Vec2;
using unittest::notes;
using unittest::TestUnit;
using Notes = std::vector<std::string>;

// A skill that is busy while a test says so.
class BusySkill : public engine::UnitSkill {
public:
    // Busy from the start, so its owner is held back until a test clears the flag.
    QK_CREATE_FUNC(BusySkill)
    bool init(const pugi::xml_node& element, Unit* unit) { return UnitSkill::init(element, unit); }
    void update(Unit&, float) override {}
    // A non-empty answer here tells the owner to stop running its other skills.
    bool isBusy() const override { return busy; }
    bool busy = true;
};

// Knows the skill "busy" beside the real kinds.
class BusyUnit : public TestUnit {
public:
    QK_CREATE_FUNC(BusyUnit)
    IntrusivePtr<engine::UnitSkill> createSkill(const pugi::xml_node& element) override {
        // Every tag except "busy" is left to the test unit, so the medic element is still made by
        // the real kind.
        if (std::string(element.name()) != "busy") return TestUnit::createSkill(element);
        return BusySkill::create(element, this);
    }
    // This relies on the busy skill being first. medicFile puts the extra skills before the medic
    // for that reason.
    BusySkill* busySkill() const { return static_cast<BusySkill*>(getSkills().front().ptr()); }

protected:
    BusyUnit() = default;
};

class UnitSkillMedicTest : public unittest::UnitFixture {
protected:
    // The board is made through the host, and the medic's pulse finds its targets through the
    // level the host provides.
    UnitSkillMedicTest() {
        host = std::make_unique<unittest::RecordingHost>();
        board = &host->makeBoard();
        unitFile("creep", R"(<unit name="creep" health="20"/>)");
        unitFile("tank", R"(<unit name="tank" health="20"/>)");
    }

    // A walking medic at (0, 0) with the skill element given; its hooks and
    // "on_healing" write notes.
    void medicFile(const std::string& skill, const std::string& extra = "") {
        // The extra skills come before the skill under test, so they hold index 0 in the owner's
        // list.
        unitFile("medic", R"(<unit name="medic" health="10"><machine_unit start_state="move"><transitions>
            <move stop="stop"/><stop move="move"/></transitions></machine_unit>
            <skills>)" + extra +
                              skill + R"(</skills><events>
            <event name="on_healing"><note text="healing"/></event>
            <event name="on_move"><note text="move"/></event>
            <event name="on_stop"><note text="stop"/></event></events></unit>)");
    }

    template <class Kind = TestUnit>
    IntrusivePtr<Kind> medic() {
        // Creating the unit writes to stdout. The output is captured and dropped to keep the test
        // log quiet.
        testing::internal::CaptureStdout();
        // The unit is created through Kind rather than make, so a test can ask for a subclass such
        // as BusyUnit.
        IntrusivePtr<Kind> unit = Kind::create("ini/units", "medic.xml");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(unit);
        notes().clear();
        return unit;
    }

    // A unit on the board at the point with that health.
    IntrusivePtr<TestUnit> place(const std::string& name, const Vec2& at, float health) {
        // Health is set after the unit is made, so the file's health of 20 stays its full health
        // and the tests can start a unit already hurt.
        IntrusivePtr<TestUnit> unit = make(name);
        unit->setPosition(at);
        unit->setHealth(health);
        board->addUnit(unit);
        return unit;
    }

    std::unique_ptr<unittest::RecordingHost> host;
    engine::GameBoard* board = nullptr;
};

// Traced with frequence 1: after 0.6 s nothing has happened. At 1.2 s the period has passed, so
// the medic stops and heals. The creep at 50 goes from 10 to 15. The creep at 40 below and the
// unlisted tank are left alone. After 0.6 s more, the 0.5 s duration is over and the medic walks
// on. Two frames later the next pulse brings the creep from 15 to 20. Later pulses find it full
// and record no further shot.
TEST_F(UnitSkillMedicTest, APulseHealsListedHurtUnitsInTheEllipseAndHoldsTheMedicMeanwhile) {
    medicFile(R"(<medic radius="60" frequence="1" health="5" duration="0.5" maxtargets="-1"
                        units="creep" effect_description="type:medic"/>)");
    const IntrusivePtr<TestUnit> healer = medic();
    const IntrusivePtr<TestUnit> near = place("creep", Vec2(50, 0), 10);
    const IntrusivePtr<TestUnit> below = place("creep", Vec2(0, 40), 10);
    const IntrusivePtr<TestUnit> tank = place("tank", Vec2(10, 0), 10);

    healer->update(0.6f);
    EXPECT_TRUE(notes().empty()) << "waiting for its period";
    healer->update(0.6f);
    EXPECT_EQ(notes(), (Notes{"stop", "healing"}));
    EXPECT_EQ(healer->state(), "stop");
    EXPECT_FLOAT_EQ(near->getHealth(), 15);
    EXPECT_FLOAT_EQ(below->getHealth(), 10) << "40 below is nearer than 60 but outside the ellipse";
    EXPECT_FLOAT_EQ(tank->getHealth(), 10) << "not listed";
    // The host records one shot per healed unit, written as owner>target followed by the effect
    // description.
    EXPECT_EQ(host->shots, Notes{"medic>creep type:medic"});

    healer->update(0.6f);
    EXPECT_EQ(notes(), (Notes{"stop", "healing", "move"})) << "the active phase is over";
    EXPECT_EQ(healer->state(), "move");

    healer->update(0.6f);
    healer->update(0.6f);
    EXPECT_FLOAT_EQ(near->getHealth(), 20) << "the next pulse, up to the full health";
    healer->update(0.6f);
    healer->update(0.6f);
    healer->update(0.6f);
    EXPECT_FLOAT_EQ(near->getHealth(), 20) << "never past it";
    // Two shots in total, one for each heal; the later pulses met only a full unit.
    EXPECT_EQ(host->shots.size(), 2u) << "a unit at full health is not healed";
}

TEST_F(UnitSkillMedicTest, TheCountOfAPulse) {
    // The creeps stand at x = 0, 10, 20 and 30 on the medic's line, all inside radius 100, and the
    // lists give their health in that order.
    const struct {
        const char* name;
        int maxTargets;
        std::vector<float> before;
        std::vector<float> after;
    } cases[] = {
        {"2 heals the first two hurt", 2, {10, 20, 10, 10}, {15, 20, 15, 10}},
        {"1 heals one", 1, {20, 10, 10, 10}, {20, 15, 10, 10}},
        {"negative heals all", -1, {10, 20, 10, 10}, {15, 20, 15, 15}},
        {"0 ends at a full one before any heal", 0, {20, 10, 10, 10}, {20, 10, 10, 10}},
        {"0 never ends once one is healed", 0, {10, 20, 10, 10}, {15, 20, 15, 15}},
        {"a heal stops at the full health", 3, {18, 20, 20, 20}, {20, 20, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old host goes first: it clears the current host as it goes.
        host.reset();
        // A fresh host and board for every case, so no creep from an earlier case is in range.
        host = std::make_unique<unittest::RecordingHost>();
        board = &host->makeBoard();
        medicFile(R"(<medic radius="100" health="5" units="creep" maxtargets=")" +
                  std::to_string(c.maxTargets) + R"("/>)");
        const IntrusivePtr<TestUnit> healer = medic();
        std::vector<IntrusivePtr<TestUnit>> creeps;
        for (std::size_t i = 0; i < c.before.size(); ++i)
            creeps.push_back(place("creep", Vec2(10.0f * static_cast<float>(i), 0), c.before[i]));

        // No frequence is given, so this first frame of 0.1 s already brings a pulse.
        healer->update(0.1f);
        std::vector<float> after;
        for (const IntrusivePtr<TestUnit>& creep : creeps)
            after.push_back(creep->getHealth());
        EXPECT_EQ(after, c.after);
        // A case counts as healed when any health changed. Only then does the medic write its
        // three notes, all in this one frame.
        const bool healed = after != c.before;
        EXPECT_EQ(notes(), healed ? (Notes{"stop", "healing", "move"}) : Notes{})
            << "duration 0: the heal and the walk on in one frame";
    }
}

// The medic is stopped by hand before the frames start. Three frames of 0.6 s pass one pulse and
// its 0.5 s active phase. With nothing to heal, no healing note is written and no shot is
// recorded. The end of the phase still sets the medic walking.
TEST_F(UnitSkillMedicTest, WithNoUnitsListedItNeverHealsYetWalksOnAfterEachActivePhase) {
    medicFile(R"(<medic radius="100" frequence="1" health="5" duration="0.5" units=""/>)");
    const IntrusivePtr<TestUnit> healer = medic();
    const IntrusivePtr<TestUnit> creep = place("creep", Vec2(10, 0), 10);
    healer->stop();
    notes().clear();
    for (int frame = 0; frame < 3; ++frame)
        healer->update(0.6f);
    EXPECT_EQ(notes(), Notes{"move"});
    EXPECT_FLOAT_EQ(creep->getHealth(), 10);
    EXPECT_TRUE(host->shots.empty());
}

// The "busy" skill sits before the medic. While it reports busy, the owner does not run the medic,
// so the first frame heals nothing. Once the flag is cleared, the next frame heals 10 to 15.
TEST_F(UnitSkillMedicTest, ABusySkillOfTheOwnerHoldsTheMedicBack) {
    medicFile(R"(<medic radius="100" health="5" units="creep"/>)", "<busy/>");
    const IntrusivePtr<BusyUnit> healer = medic<BusyUnit>();
    const IntrusivePtr<TestUnit> creep = place("creep", Vec2(10, 0), 10);
    healer->update(0.1f);
    EXPECT_FLOAT_EQ(creep->getHealth(), 10);
    healer->busySkill()->busy = false;
    healer->update(0.1f);
    EXPECT_FLOAT_EQ(creep->getHealth(), 15);
}

TEST_F(UnitSkillMedicTest, APulseWithoutALevelInPlayStopsTheProgram) {
    medicFile(R"(<medic radius="100" health="5" units="creep"/>)");
    const IntrusivePtr<TestUnit> healer = medic();
    // Dropping the host leaves no level in play. The next pulse ends the program, and the message
    // names GameGS::getInstance().
    host.reset();
    EXPECT_DEATH(healer->update(0.1f), "GameGS::getInstance\\(\\)");
}

}  // namespace
