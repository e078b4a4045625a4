// What the battle model, the scene and the screens rely on from the game
// framework and the shared services: clockwise angles and the route geometry,
// the text readers and writers of the data files, macros inside unit
// attributes, machines whose transitions come from XML, node extensions,
// observers, the counters, and the image manager's answers for names it does
// not know. Where the game's design has the image manager stop on an unknown
// name, the framework here logs it and gives an empty sprite; the game is
// written against that.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/FiniteStateMachine.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/ObjectFactory.h"
#include "qk/Observer.h"
#include "qk/ParamCollection.h"
#include "qk/Singlton.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"
#include "qk/loadxml/XmlProperties.h"
#include "tests/Classes/contracts/Contract.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace engine;

class FrameworkContracts : public testing_gl::GLContextTest,
                           public testing::WithParamInterface<contracts::Contract<FrameworkContracts>> {
public:
    // Search paths point at the temporary directory for the whole row, and TearDown clears them
    // before the GL context goes away.
    void SetUp() override {
        GLContextTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({files.path()});
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths({});
        GLContextTest::TearDown();
    }

    // Parses the text; the test fails when it is no XML.
    pugi::xml_node parse(const char* xml) {
        // document is a member and is reloaded by each call, so a returned node stays valid only
        // until the next parse.
        EXPECT_TRUE(document.load_string(xml)) << xml;
        return document.first_child();
    }

    testsupport::TempDirectory files;
    pugi::xml_document document;
};

// A unit-like node: the attributes it books as properties arrive through the
// id hook, as the unit file's "velocity" or "health" do; any other arrives
// through the name hook.
class AttributeSink : public Node, public NodeExt {
public:
    // A property id for the test alone, booked under an attribute name at
    // MacrosExpandInsideBookedAttributes.
    static constexpr int kSpeed = 31337;
    QK_CREATE_FUNC(AttributeSink)
    bool init() override { return Node::init() && NodeExt::init(); }
    // The id hook accepts only kSpeed and returns false for any other id.
    bool setProperty(int property, const std::string& value) override {
        if (property != kSpeed) return false;
        taken.emplace_back("speed", value);
        return true;
    }
    // The name hook accepts every name, which is why none of them is logged as unknown.
    bool setProperty(const std::string& name, const std::string& value) override {
        taken.emplace_back(name, value);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> taken;
};

// States and events as a unit registers them before its file is read; the
// hooks write down what they receive.
class TestMachine : public MachineExt {
public:
    enum { sleep, move, death };
    enum { moveEvent, dieEvent };
    TestMachine() {
        // The string names let the XML name states and events; each state's enter callback records
        // its name, so entered shows every switch, repeats included.
        add_state(sleep, [this] { entered.push_back("sleep"); }).set_string_name("sleep");
        add_state(move, [this] { entered.push_back("move"); }).set_string_name("move");
        add_state(death, [this] { entered.push_back("death"); }).set_string_name("death");
        add_event(moveEvent).set_string_name("move");
        add_event(dieEvent).set_string_name("die");
    }
    void loadParams(const pugi::xml_node& params) override {
        hooks.push_back(std::string("params ") + params.name());
    }
    void loadChild(const pugi::xml_node& child) override {
        hooks.push_back(std::string("child ") + child.name());
    }
    std::vector<std::string> entered;
    std::vector<std::string> hooks;
};

// init fails, so create has to give back an empty pointer.
class FailingInit : public Ref {
public:
    QK_CREATE_FUNC(FailingInit)
    bool init() { return false; }
};

// onCreate counts its own calls; the protected constructor with Singlton as a friend leaves
// shared() as the only way to make one.
class CountedService : public Singlton<CountedService> {
public:
    void onCreate() override { ++created; }
    int created = 0;

protected:
    CountedService() = default;
    friend class Singlton<CountedService>;
};

const contracts::Contract<FrameworkContracts> kFramework[] = {
    {"AnglesAreDegreesClockwiseFromPlusX",
     [](FrameworkContracts&) {
         EXPECT_FLOAT_EQ(getAngle(Vec2(1, 0)), 0);
         // With y up, (0, -1) points down the screen, 90 degrees clockwise from +x.
         EXPECT_FLOAT_EQ(getAngle(Vec2(0, -1)), 90) << "down the screen, y being up";
         EXPECT_FLOAT_EQ(std::fabs(getAngle(Vec2(-1, 0))), 180) << "-180 here: the mover wraps it to 180";
         EXPECT_FLOAT_EQ(getAngle(Vec2(0, 1)), -90);
         EXPECT_FLOAT_EQ(getAngle(Vec2(0, 0)), 0);
         // The two-point form measures the turn from the first vector to the second, clockwise
         // positive.
         EXPECT_FLOAT_EQ(getAngle(Vec2(1, 0), Vec2(0, -1)), 90);
         EXPECT_FLOAT_EQ(getAngle(Vec2(1, 0), Vec2(0, 1)), -90);
     }},
    {"ASegmentMeasuresOnlyWhatLiesBesideIt",
     [](FrameworkContracts&) {
         // The foot of the perpendicular from (5, 3) falls inside the segment, so the distance is
         // 3; points beyond either end get the sentinel 1e37, not their distance to an end.
         EXPECT_FLOAT_EQ(getDistanceToSegment(Vec2(0, 0), Vec2(10, 0), Vec2(5, 3)), 3);
         EXPECT_FLOAT_EQ(getDistanceToSegment(Vec2(0, 0), Vec2(10, 0), Vec2(12, 0)), 1e37f);
         EXPECT_FLOAT_EQ(getDistanceToSegment(Vec2(0, 0), Vec2(10, 0), Vec2(-1, 1)), 1e37f);
         // Both ends at (2, 2) make the distance simply the one to that point: sqrt(3^2 + 4^2) =
         // 5.
         EXPECT_FLOAT_EQ(getDistanceToSegment(Vec2(2, 2), Vec2(2, 2), Vec2(5, 6)), 5)
             << "a repeated route point";
     }},
    {"PointsOnACircleStartAtTheAngleAndARandomOneTakesOneDraw",
     [](FrameworkContracts&) {
         std::vector<Vec2> points = {Vec2(9, 9)};
         // The call leaves exactly four points, so the (9, 9) already there is gone. Starting at
         // 90 degrees with 360 / 4 between them, the points run (0, 10), (-10, 0), (0, -10), (10,
         // 0), counterclockwise in y-up terms.
         getPointsOnCircle(points, 4, 10, 90);
         ASSERT_EQ(points.size(), 4u);
         const Vec2 expected[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
         for (int i = 0; i < 4; ++i) {
             EXPECT_NEAR(points[i].x, expected[i].x, 1e-4) << i;
             EXPECT_NEAR(points[i].y, expected[i].y, 1e-4) << i;
         }
         // With the same seed, a second draw by hand must match the one that followed the call,
         // which proves the call took exactly one.
         std::srand(11);
         const Vec2 drop = getRandomPointOnCircle(Vec2(100, 100), 30);
         const int next = std::rand();
         std::srand(11);
         std::rand();
         EXPECT_EQ(std::rand(), next) << "exactly one rand() per point, so seeded runs repeat";
         EXPECT_NEAR((drop - Vec2(100, 100)).length(), 30, 1e-3);
     }},
    {"DataTextReadsAndWritesAsTheFilesExpect",
     [](FrameworkContracts&) {
         // Only these four spellings read as true; "YES" and "1" do not.
         for (const char* yes : {"yes", "Yes", "true", "True"})
             EXPECT_TRUE(strToBool(yes)) << yes;
         for (const char* no : {"YES", "1", "", "no"})
             EXPECT_FALSE(strToBool(no)) << no;
         EXPECT_EQ(strToInt(""), 0);
         // The number stops at the first character that is not a digit; text without an "x" gives
         // the zero point.
         EXPECT_EQ(strToInt("12abc"), 12);
         EXPECT_EQ(strToInt("-1"), -1);
         EXPECT_FLOAT_EQ(strToFloat(""), 0);
         EXPECT_FLOAT_EQ(strToFloat("0.75"), 0.75f);
         EXPECT_EQ(strToPoint("10x-20"), Vec2(10, -20));
         EXPECT_EQ(strToPoint("10"), Vec2(0, 0));
         EXPECT_EQ(toStr(270), "270") << "the angle in \"on_rotate270\"";
         EXPECT_EQ(toStr(-1), "-1");
         // Floats are written with two decimals, and so are points, joined by "x".
         EXPECT_EQ(toStr(1.5f), "1.50");
         EXPECT_EQ(toStr(Vec2(1, 2.5f)), "1.00x2.50");
         EXPECT_EQ(strToColor3B(""), Color3B::WHITE);
         EXPECT_EQ(strToColor3B("FF8000"), Color3B(255, 128, 0));
     }},
    {"SplitKeepsInnerEmptyPiecesButNoTrailingOne",
     [](FrameworkContracts&) {
         std::vector<std::string> out = {"kept"};
         // split appends to out, keeping "kept"; the empty piece between the two commas stays,
         // while nothing comes after the last comma.
         split(out, "0,,90,", ',');
         EXPECT_EQ(out, (std::vector<std::string>{"kept", "0", "", "90"}));
         split(out, "", ',');
         EXPECT_EQ(out.size(), 4u) << "empty text appends nothing";
     }},
    {"AParamCollectionReadsItsTextForm",
     [](FrameworkContracts&) {
         // The literal is split in two because "\x012" would be read as one hex escape. Pieces:
         // "name:creep"; "flag", which has no value; "list:1\x012", read as "1,2"; and ":skipped",
         // dropped for its empty key.
         ParamCollection params(
             "name:creep,flag,list:1\x01"
             "2,:skipped");
         EXPECT_EQ(params["name"], "creep");
         EXPECT_EQ(params["flag"], "");
         EXPECT_EQ(params["list"], "1,2") << "0x01 stands for a comma";
         EXPECT_EQ(params.count(""), 0u);
         EXPECT_EQ(params.size(), 3u);
     }},
    {"MacrosExpandInsideBookedAttributes",
     [](FrameworkContracts& t) {
         // The booking sends contracts_speed through the id hook and expands its macros; health
         // and armor are not booked, so they reach the name hook as written.
         xmlLoader::bookProperty("contracts_speed", AttributeSink::kSpeed);
         xmlLoader::set_macro("creep_speed", "40");
         IntrusivePtr<AttributeSink> unit = AttributeSink::create();
         testing::internal::CaptureStdout();
         xmlLoader::load(unit.ptr(),
                         t.parse(R"(<unit contracts_speed="##creep_speed##" health="##creep_speed##"
                                                      armor="##none##"/>)"));
         const std::string logged = testing::internal::GetCapturedStdout();
         // The macro is erased so it does not stay in the process-wide table for later rows.
         xmlLoader::erase_macro("creep_speed");
         using Taken = std::vector<std::pair<std::string, std::string>>;
         EXPECT_EQ(unit->taken,
                   (Taken{{"speed", "40"}, {"health", "##creep_speed##"}, {"armor", "##none##"}}))
             << "a booked name arrives expanded; the name hook gets the text as written";
         EXPECT_EQ(logged, "") << "names the name hook takes are no strangers";
     }},
    {"AFlatFileFillsParametersAndAMissingOneLogs",
     [](FrameworkContracts& t) {
         // Each <p> gives a name and value; a missing value attribute reads as "".
         t.files.write("ini/params.xml", R"(<root><p name="speed" value="2"/><p name="empty"/></root>)");
         ParamCollection params;
         xmlLoader::load(&params, "ini/params.xml");
         EXPECT_EQ(params["speed"], "2");
         EXPECT_EQ(params["empty"], "");
         testing::internal::CaptureStdout();
         // A missing file is logged and leaves both params and document as they were.
         xmlLoader::load(&params, "ini/none.xml");
         pugi::xml_document document;
         loadXmlDocument(document, "ini/none.xml");
         const std::string logged = testing::internal::GetCapturedStdout();
         EXPECT_EQ(params.size(), 2u);
         EXPECT_FALSE(document.first_child());
         EXPECT_NE(logged.find("cannot load xmlfile by path [ini/none.xml]"), std::string::npos) << logged;
     }},
    {"ANodeExtensionKeepsItsParametersAndRunsOnlyKnownLists",
     [](FrameworkContracts& t) {
         IntrusivePtr<NodeExt_> node = NodeExt_::create();
         // Children of <paramcollection> become parameters keyed by tag name with the value
         // attribute.
         node->load(t.parse(R"(<node><paramcollection><offset value="5x5"/></paramcollection></node>)"));
         EXPECT_EQ(node->getParamCollection()["offset"], "5x5");
         // Running an event with no list and asking for an action that does not exist must both
         // pass quietly.
         node->runEvent("on_rotate90");
         EXPECT_FALSE(node->getAction("none"));
     }},
    {"AMachineTakesItsTransitionsAndStartStateFromXml",
     [](FrameworkContracts& t) {
         TestMachine machine;
         // The transition rows are read by the machine itself; only <params> goes to loadParams
         // and any other child to loadChild, in document order.
         machine.load(t.parse(R"(<machine_unit start_state="sleep">
               <transitions><sleep move="move"/><move die="death"/></transitions>
               <params velocity="1"/><timers/></machine_unit>)"));
         EXPECT_EQ(machine.hooks, (std::vector<std::string>{"params params", "child timers"}));
         ASSERT_NE(machine.current_state(), nullptr);
         EXPECT_EQ(machine.current_state()->get_name(), TestMachine::sleep);
         // die from sleep has no row and is dropped, move goes to move, and then die goes to
         // death.
         machine.push_event(TestMachine::dieEvent);
         machine.push_event(TestMachine::moveEvent);
         machine.push_event(TestMachine::dieEvent);
         machine.process_events();
         EXPECT_EQ(machine.current_state()->get_string_name(), "death")
             << "die from sleep has no row: dropped";
         // The start state counts as the first entry, and the repeated death comes from this
         // set_state.
         machine.set_state(TestMachine::death);
         EXPECT_EQ(machine.entered, (std::vector<std::string>{"sleep", "move", "death", "death"}))
             << "switching to the current state enters it again";
     }},
    {"ObserversReplaceByIdAndAreSilentWhileLocked",
     [](FrameworkContracts&) {
         ObServer<void, std::function<void(float, float)>> health;
         std::vector<std::string> heard;
         // The second add under id 1 replaces the "old" callback; calls run in id order, so id 1
         // is heard before id 2.
         health.add(2, [&heard](float h, float full) { heard.push_back("bar " + toStr(h / full)); });
         health.add(1, [&heard](float h, float) { heard.push_back("old " + toStr(h)); });
         health.add(1, [&heard](float h, float) { heard.push_back("hero " + toStr(h)); });
         health.pushevent(50.0f, 100.0f);
         health.lock();
         health.pushevent(10.0f, 100.0f);
         health.unlock();
         // Removing an id that was never added is harmless.
         health.remove(7);
         EXPECT_EQ(heard, (std::vector<std::string>{"hero 50.00", "bar 0.50"}))
             << "in id order, none while locked";
     }},
    {"CountersChangeWithoutClampingAndTellTheirObservers",
     [](FrameworkContracts& t) {
         // The shared save is pointed at a fresh file in the temporary directory before the
         // counters are touched.
         UserData::shared()->open(t.files.write("xmlfile_pugi.xml", "<root/>"));
         ScoreCounter& counters = *ScoreCounter::shared();
         counters.set(0, 5, false);
         int told = 0;
         counters.observer(0).add(4242, [&told](int value) { told = value; });
         // 5 - 10 leaves -5 with no clamp at 0, and the observer receives that same value.
         counters.subtract(0, 10, false);
         // The observer captures a local, so it is removed before the row ends, and the counter is
         // reset for later rows.
         counters.observer(0).remove(4242);
         EXPECT_EQ(counters.get(0), -5);
         EXPECT_EQ(told, -5);
         counters.set(0, 0, false);
     }},
    {"CreateIsEmptyWhenInitFailsAndAServiceIsMadeOnce",
     [](FrameworkContracts&) {
         // create gives nothing back when init fails.
         EXPECT_FALSE(FailingInit::create());
         // Two calls give the same instance, and onCreate has run once.
         CountedService* service = CountedService::shared();
         EXPECT_EQ(CountedService::shared(), service);
         EXPECT_EQ(service->created, 1);
     }},
    {"AnUnknownPictureIsAnEmptySpriteAndAnAnimationOfOneIsNull",
     [](FrameworkContracts&) {
         testing::internal::CaptureStdout();
         // The unknown name is logged and answered with a sprite of zero size rather than null; an
         // animation whose one frame is unknown comes back null.
         Sprite* sprite = ImageManager::sprite("units::nobody_walk_0_0.png");
         Animation* walk = createAnimation(std::vector<std::string>{"units::nobody_walk_0_0.png"}, 1);
         const std::string logged = testing::internal::GetCapturedStdout();
         ASSERT_NE(sprite, nullptr);
         EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
         EXPECT_EQ(walk, nullptr);
         EXPECT_NE(logged.find("Sprite with resource [units::nobody_walk_0_0.png] not created."),
                   std::string::npos)
             << logged;
         EXPECT_NE(logged.find("cannot create animation. Path [units::nobody_walk_0_0.png]."),
                   std::string::npos)
             << logged;
     }},
};

TEST_P(FrameworkContracts, Holds) {
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Framework, FrameworkContracts, testing::ValuesIn(kFramework),
                         contracts::nameOf<FrameworkContracts>);

// Misuse the game must never commit stops the program, naming what broke.
TEST(FrameworkContractsDeathTest, MisuseStops) {
    // An unlock with no lock before it drives the lock counter below zero.
    const auto unbalancedUnlock = [] {
        ObServer<void, std::function<void(int)>> observers;
        observers.unlock();
    };
    // The transition names a state the machine never added, and the message carries that name.
    const auto unknownState = [] {
        TestMachine machine;
        pugi::xml_document document;
        document.load_string(R"(<m><transitions><sleep move="nowhere"/></transitions></m>)");
        machine.load(document.first_child());
    };
    // "node" is already booked in the shared factory, so this second booking trips the assertion.
    EXPECT_DEATH(Factory::shared()->book<NodeExt_>("node"), "m_objects.find\\(key\\) == m_objects.end\\(\\)")
        << "a key booked twice";
    // Three characters instead of six; the empty pattern accepts any message.
    EXPECT_DEATH(strToColor3B("FFF"), "") << "a colour of the wrong length";
    EXPECT_DEATH(unbalancedUnlock(), "_lockCounter >= 0");
    EXPECT_DEATH(unknownState(), "nowhere");
}

}  // namespace
