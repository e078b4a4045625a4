// The battle model's event commands on a board with a recording host: units
// made round a holder, sent back along a route, and area damage as another
// kind of unit.
#include "Classes/support/EventCreateUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/support/EventAreaDamage.h"
#include "Classes/support/GameEventCommands.h"
#include "qk/Common.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/support/RegexLiteral.h"

namespace {

using engine::EventAreaDamage;
using engine::EventCreateUnit;
using engine::EventCreateUnitReverseRoute;
using engine::Unit;
using engine::UnitLayer;
using engine::Vec2;

// An earth road along y = 300 from x = 0 to x = 1000, walked left to right.
const std::vector<engine::TripleRoute> kRoad = {
    {UnitLayer::earth,
     {Vec2(0, 300), Vec2(250, 300), Vec2(500, 300), Vec2(750, 300), Vec2(1000, 300)},
     {},
     {}},
};

// Each pair goes through setParam in the order given, so a name repeated in the list is set twice;
// the test of appended names depends on that.
template <class Command>
IntrusivePtr<Command> command(const std::vector<std::pair<std::string, std::string>>& params) {
    IntrusivePtr<Command> made = Command::create();
    for (const auto& [name, value] : params)
        made->setParam(name, value);
    return made;
}

// Writes a creep, a paratrooper and a tower unit file, registers the event commands before any
// unit file is read, builds a board with the single earth road, and seeds std::rand so any use of
// it repeats from run to run.
class EventCommandsTest : public testsupport::BoardFixture {
protected:
    EventCommandsTest() {
        files.write("ini/units/walker.xml",
                    R"(<unit name="walker" unittype="creep" health="100" velocity="40"/>)");
        files.write("ini/units/trooper.xml", R"(<unit name="trooper" unittype="desant" health="50"/>)");
        files.write("ini/units/post.xml", R"(<unit name="post" unittype="tower" health="100"/>)");
        // Unit files name the commands by their tags.
        engine::bookGameEventCommands();
        makeBoard();
        // The board must exist first: makeBoard creates it.
        board->setRoutes(kRoad);
        std::srand(3);
    }

    // A creep of the road at x = 400, walking on toward x = 500, worth 12 gear
    // at twice its health.
    IntrusivePtr<Unit> holder() {
        // Whatever creating the creep prints is captured and thrown away to keep the test's output
        // clean.
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit =
            board->createCreep("walker", {Vec2(500, 300), Vec2(750, 300), Vec2(1000, 300)}, Vec2(400, 300));
        testing::internal::GetCapturedStdout();
        // Cost 12 and health rate 2 are the values the made creeps must carry over from their
        // holder.
        unit->setCost(12);
        unit->setHealthRate(2);
        return unit;
    }

    // Loads the unit from its file, names and places it, and appends it to the board; the returned
    // pointer keeps it alive for the test.
    IntrusivePtr<Unit> unitAt(const std::string& name, const Vec2& at) {
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = Unit::create("ini/units", name + ".xml");
        testing::internal::GetCapturedStdout();
        unit->setName(name);
        unit->setPosition(at);
        board->addUnit(unit);
        return unit;
    }

    // The units the command made: those on the board after the first `before`.
    std::vector<Unit*> madeSince(std::size_t before) const {
        // This relies on the board appending new units at the end of its list.
        std::vector<Unit*> out;
        for (std::size_t i = before; i < board->getUnits().size(); ++i)
            out.push_back(board->getUnits()[i].ptr());
        return out;
    }
};

// Three names with radius 40: every creep sits 40 from the holder, and the angles measured from
// the first creep are 120 and 240 degrees. Adding 720 before fmod keeps its argument positive,
// since a difference of two atan2 angles lies between -360 and 360.
TEST_F(EventCommandsTest, CreepsLandOnACircleRoundTheHolderAndWalkItsRoadForItsAward) {
    const IntrusivePtr<Unit> source = holder();
    const std::size_t before = board->getUnits().size();
    command<EventCreateUnit>({{"units", "walker,walker,walker"}, {"radius", "40"}})->execute(source.ptr());
    const std::vector<Unit*> made = madeSince(before);
    ASSERT_EQ(made.size(), 3u);
    std::vector<float> angles;
    for (Unit* creep : made) {
        const Vec2 offset = creep->getPosition() - source->getPosition();
        EXPECT_NEAR(offset.length(), 40.0f, 1e-3);
        angles.push_back(std::atan2(offset.y, offset.x) * 180.0f / 3.14159265f);
        // The holder's route here is what is left of the road ahead of it, (500,300) to
        // (1000,300).
        EXPECT_EQ(creep->getMover().getRoute(), source->getMover().getRoute())
            << "the rest of the holder's road";
        EXPECT_EQ(creep->getCost(), 12) << "the holder's award";
        EXPECT_EQ(creep->getHealthRate(), 2.0f);
    }
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(std::fmod(angles[i] - angles[0] + 720.0f, 360.0f), 120.0f * i, 1e-2);

    const std::size_t after = board->getUnits().size();
    // A single name with no radius places the creep on the holder itself.
    command<EventCreateUnit>({{"units", "walker"}})->execute(source.ptr());
    ASSERT_EQ(madeSince(after).size(), 1u);
    EXPECT_EQ(madeSince(after)[0]->getPosition(), source->getPosition())
        << "one name, no radius: on the holder";
}

TEST_F(EventCommandsTest, NamesAppendAndTheUnitTypeChoosesWhatIsMade) {
    // Each call makes a fresh walker at the given spot as the holder, runs the command with its
    // output muted, and lists the names of the units made.
    const auto created = [this](const std::vector<std::pair<std::string, std::string>>& params,
                                const Vec2& at) {
        const IntrusivePtr<Unit> source = unitAt("walker", at);
        const std::size_t before = board->getUnits().size();
        testing::internal::CaptureStdout();
        command<EventCreateUnit>(params)->execute(source.ptr());
        testing::internal::GetCapturedStdout();
        std::string names;
        for (Unit* unit : madeSince(before))
            names += unit->getName() + " ";
        return names;
    };
    // One walker from the first "units" plus two from the second gives three, so a repeated name
    // appends rather than replaces.
    EXPECT_EQ(created({{"units", "walker"}, {"units", "walker,walker"}, {"radius", "10"}}, Vec2(400, 300)),
              "walker walker walker ");
    // The same tower name yields nothing, and a paratrooper is made at y = 300 on the road but not
    // at y = 600, 300 points off it.
    EXPECT_EQ(created({{"units", "post"}, {"unittype", "tower"}}, Vec2(400, 300)), "")
        << "towers are not made";
    EXPECT_EQ(created({{"units", "trooper"}, {"unittype", "desant"}}, Vec2(400, 300)), "trooper ");
    EXPECT_EQ(created({{"units", "trooper"}, {"unittype", "desant"}}, Vec2(400, 600)), "")
        << "a paratrooper away from the earth roads is skipped";
}

// The holder stands at (400, 300) on the road. The copy's route starts there, goes back through
// the lane's point at 250 and ends at the road's start, 0.
TEST_F(EventCommandsTest, AReversedUnitWalksTheNearestMainLaneBackFromWhereItStands) {
    const IntrusivePtr<Unit> source = holder();
    std::size_t before = board->getUnits().size();
    command<EventCreateUnitReverseRoute>({{"units", "walker"}})->execute(source.ptr());
    ASSERT_EQ(madeSince(before).size(), 1u);
    EXPECT_EQ(madeSince(before)[0]->getMover().getRoute(),
              (std::vector<Vec2>{Vec2(400, 300), Vec2(250, 300), Vec2(0, 300)}))
        << "from where it stands, past the lane's nearest point, to the road's start";

    // This holder stands 200 points below the road, beyond the 100-point search, so the made unit
    // keeps the holder's own path and the log says so.
    const IntrusivePtr<Unit> lost = unitAt("walker", Vec2(400, 500));
    lost->getMover().setRoute({Vec2(400, 500), Vec2(900, 500)});
    before = board->getUnits().size();
    testing::internal::CaptureStdout();
    command<EventCreateUnitReverseRoute>({{"units", "walker"}})->execute(lost.ptr());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(madeSince(before).size(), 1u);
    EXPECT_EQ(madeSince(before)[0]->getMover().getRoute(), lost->getMover().getRoute())
        << "no lane within 100 points: it keeps the path it was given";
    EXPECT_NE(log.find("no route within 100 points"), std::string::npos) << log;
}

TEST_F(EventCommandsTest, AreaDamageHitsWhatTheAssumedKindMayAttackAndRestoresTheHolder) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> params;
        // Near walker at (370, 310) is 30 away, behind the holder; far walker at (600, 300) is 200
        // away; the tower at (430, 300) is 30 away.
        std::vector<float> health;  // near creep, far creep, near tower
    } cases[] = {
        {"as a tower, by default", {{"radius", "60"}}, {90, 100, 100}},
        {"a sector without damage by sector", {{"radius", "60"}, {"sector", "90"}}, {90, 100, 100}},
        {"as a creep", {{"radius", "60"}, {"asunittype", "creep"}}, {100, 100, 100}},
        {"no radius", {}, {100, 100, 100}},
    };
    // Expected health: by default the holder is treated as a tower, so the near creep drops from
    // 100 to 90 and the tower, not a target for a tower, keeps 100. A 90-degree sector still hits
    // the near creep behind it. Treated as a creep it hits nothing, and with no radius nothing at
    // all.
    for (const auto& c : cases) {
        for (const bool dying : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(dying ? "a dying holder, off the board's list as every dying unit is"
                               : "a living holder");
            // A fresh board each round so health lost in one case does not carry into the next.
            makeBoard();
            board->setRoutes(kRoad);
            files.write("ini/units/crasher.xml",
                        "<unit name=\"crasher\" radius=\"5\" sectorangle=\"30\">"
                        "<effects><positive damage=\"10\"/></effects></unit>");
            testing::internal::CaptureStdout();
            const IntrusivePtr<Unit> source = Unit::create("ini/units", "crasher.xml");
            testing::internal::GetCapturedStdout();
            source->setPosition(Vec2(400, 300));
            // On the board it is among the units its assumed kind is tried on.
            if (!dying) board->addUnit(source);
            // Behind the holder's facing: a sector would leave it out.
            const IntrusivePtr<Unit> near = unitAt("walker", Vec2(370, 310));
            const IntrusivePtr<Unit> far = unitAt("walker", Vec2(600, 300));
            const IntrusivePtr<Unit> tower = unitAt("post", Vec2(430, 300));
            // The holder's own radius 5, sector 30 and unit type must come back unchanged after
            // the command borrows them.
            command<EventAreaDamage>(c.params)->execute(source.ptr());
            EXPECT_EQ((std::vector<float>{near->getHealth(), far->getHealth(), tower->getHealth()}),
                      c.health);
            EXPECT_EQ(source->getHealth(), 1.0f) << "never itself";
            EXPECT_EQ(source->getRadius(), 5.0f);
            EXPECT_EQ(source->getSectorAngle(), 30.0f);
            EXPECT_EQ(source->getUnitType(), 0);
        }
    }
}

TEST_F(EventCommandsTest, ACommandWithoutItsHolderOrItsNamesStopsTheProgram) {
    // A plain NodeExt_ is not a unit, so it fails the holder check below just as a null context
    // fails the context check.
    const IntrusivePtr<Unit> source = holder();
    const IntrusivePtr<engine::NodeExt_> plain = engine::NodeExt_::create();
    const auto create = [](const std::vector<std::pair<std::string, std::string>>& params) {
        return command<EventCreateUnit>(params);
    };
    EXPECT_DEATH(create({{"units", "walker"}})->execute(nullptr), "context");
    // Both a missing "units" and several names without a radius are reported as an unsound
    // parameter when the command runs.
    EXPECT_DEATH(create({})->execute(source.ptr()), "unsoundParam\\(\\) == nullptr");
    EXPECT_DEATH(create({{"units", "walker,walker"}})->execute(source.ptr()),
                 "unsoundParam\\(\\) == nullptr");
    EXPECT_DEATH(create({{"units", "walker"}})->execute(plain.ptr()), "holder");
    EXPECT_DEATH(command<EventAreaDamage>({})->execute(nullptr), "context");
    EXPECT_DEATH(command<EventAreaDamage>({})->execute(plain.ptr()), "holder");
    // A name without a unit file stops only when the command runs, naming the missing file.
    EXPECT_DEATH(create({{"units", "ghost"}})->execute(source.ptr()), "no creep file ini/units/ghost.xml");
}

// A split that could not be made stops when the unit's file is read, not
// when the creep dies mid-level, naming the file and the attribute.
TEST_F(EventCommandsTest, ASplitThatCannotBeMadeStopsWhenTheUnitFileIsRead) {
    // Each case writes a splitter whose on_die event holds one bad command; loading the file must
    // stop with the file name, the path to the event and the attribute with its value.
    // regexLiteral escapes the literal parts and ".*" skips whatever lies between them.
    struct Case {
        const char* command;
        const char* report;
    };
    const Case cases[] = {
        {R"(<createunit radius="22"/>)", R"(attribute "units" = (none))"},
        {R"(<createunit units="" radius="22"/>)", R"(attribute "units" = "")"},
        {R"(<createunit units="walker,,walker" radius="22"/>)", R"(attribute "units" = "walker,,walker")"},
        {R"(<createunit units="walker,walker"/>)", R"(attribute "radius" = (none))"},
        {R"(<createunit units="walker,walker" radius="0"/>)", R"(attribute "radius" = "0")"},
        {R"(<createunit units="walker,walker" radius="-5"/>)", R"(attribute "radius" = "-5")"},
        {R"(<createunit_reverseroute units="walker,walker" radius="nan"/>)", R"(attribute "radius" = "nan")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        files.write(
            "ini/units/splitter.xml",
            std::string(
                R"(<unit name="splitter" unittype="creep" health="10"><events><event name="on_die">)") +
                c.command + "</event></events></unit>");
        EXPECT_DEATH(Unit::create("ini/units", "splitter.xml"),
                     testsupport::regexLiteral("ini/units/splitter.xml: /unit/events/event/") + ".*" +
                         testsupport::regexLiteral(c.report));
    }
    // One name with radius 0 is accepted, since a single unit needs no circle.
    files.write("ini/units/splitter.xml",
                R"(<unit name="splitter" unittype="creep" health="10"><events><event name="on_die">)"
                R"(<createunit units="walker" radius="0"/></event></events></unit>)");
    EXPECT_TRUE(Unit::create("ini/units", "splitter.xml")) << "a single unit stands on the holder's own spot";
}

// A creep the split names without a file stops naming the unit file too.
TEST_F(EventCommandsTest, ASplitIntoACreepWithoutAFileNamesTheFileThatAskedForIt) {
    // The file itself loads, as the names are not checked against unit files until the event runs;
    // the later failure names both files and the attribute.
    files.write("ini/units/splitter.xml",
                R"(<unit name="splitter" unittype="creep" health="10"><events><event name="on_die">)"
                R"(<createunit units="ghost"/></event></events></unit>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<Unit> splitter = Unit::create("ini/units", "splitter.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(splitter);
    EXPECT_DEATH(
        splitter->runEvent("on_die"),
        testsupport::regexLiteral(
            R"(no creep file ini/units/ghost.xml for ini/units/splitter.xml: createunit, attribute "units" = "ghost")"));
}

}  // namespace
