/*
 * Drives the wave generator through a whole board. Each test writes creep unit files and a level
 * of routes and waves, loads the level, then advances the generator step by step and reads what
 * the host recorded: wave icons, created creeps and named calls. Loading turns each wave element
 * into a WaveInfo whose per-creep lists are filled from the wave's default attributes. When a
 * needed figure is missing, loading stops the program and names the level file. At run time a wave
 * is announced with icons, waits until they are pressed, starts on the next step, spawns its
 * creeps one delay at a time and finishes one step after the last creep.
 */
#include "Classes/game/WaveGenerator.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "tests/Classes/game/BoardFixture.h"

using engine::RouteSubType;
using engine::UnitLayer;
using engine::WaveInfo;

namespace {

// Two earth routes and a sky route, each lane a straight line, and waves
// of walking and flying creeps whose unit files carry no pictures.
class WaveGeneratorTest : public testsupport::BoardFixture {
protected:
    // Every test's creeps come from these two files. Their layers decide which routes a wave's
    // icons go on, and the flyer belongs on the sky route.
    WaveGeneratorTest() {
        writeCreep("wave_walker", "earth");
        writeCreep("wave_flyer", "sky");
    }

    // Health 10 is the base that a wave's health rate multiplies, as in 10 x 2 = 20 in the
    // hard-mode test.
    void writeCreep(const std::string& name, const std::string& layer) {
        files.write("ini/units/" + name + ".xml",
                    "<unit unittype=\"creep\" unitlayer=\"" + layer +
                        "\" health=\"10\" velocity=\"30\">"
                        "<machine_unit><transitions><sleep move=\"move\"/><move stop=\"stop\"/></transitions>"
                        "</machine_unit></unit>");
    }

    // Every lane of a route is the same horizontal line from x 0 to x 1000 at height y. A
    // position's y alone therefore shows which route it lies on, which is how the icon at (0, 100)
    // and the flyer's start at (0, 300) are checked.
    static std::string route(int name, const char* type, float y) {
        const std::string lane =
            "<p x=\"0\" y=\"" + std::to_string(y) + "\"/><p x=\"1000\" y=\"" + std::to_string(y) + "\"/>";
        return "<route name=\"" + std::to_string(name) + "\" type=\"" + type + "\"><main>" + lane +
               "</main><left>" + lane + "</left><right>" + lane + "</right></route>";
    }

    // Loads a level of the three routes with the given wave list.
    void loadWaves(const std::string& waves, int mode = 1) {
        // Routes 0 and 1 are earth and route 2 is the only sky route, so the flyer that asks for
        // route 0 in the hard-mode test ends up on route 2.
        writeLevel(0, "<level><routes>" + route(0, "earth", 100) + route(1, "earth", 200) +
                          route(2, "sky", 300) + "</routes>" + waves + "</level>");
        makeBoard();
        // Mode 2 goes with a "waves_hard" element in the tests below, and the default mode 1 goes
        // with "waves".
        board->loadLevel(0, mode);
    }

    // One generator step, pressing the icons the step made, as a player
    // who starts every wave at once would.
    void step(float dt) {
        waves().update(dt);
        // Icons are pressed only when the step made some. Pressing lets the next update start the
        // wave, so each wave takes one step to be announced and another to start.
        if (!host->icons.empty()) host->pressWaveIcons();
    }

    // Creeps are counted from the host's record of calls that start with "onUnitCreated".
    std::vector<std::string> createdCreeps() const { return host->callsStartingWith("onUnitCreated"); }
};

// Walks the generator's wave list by iterator to the given position. The index must be below the
// list's size, which the tests check first with an ASSERT on the size.
const WaveInfo& waveAt(int index) {
    auto it = engine::WaveGenerator::shared()->getWaves().begin();
    std::advance(it, index);
    return *it;
}

TEST_F(WaveGeneratorTest, BothWaveFormsFillEachCreepFromTheWavesDefaults) {
    testing::internal::CaptureStdout();
    // The first wave repeats its defaults for its count of 5 creeps. The second lists four creeps,
    // where any child element, "other" here, counts as a creep whose own attributes override the
    // defaults. The third asks for route -1 as its default.
    loadWaves(
        "<waves defaultdelayonewave=\"12\">"
        "<wave routetype=\"sky\" defaultname=\"wave_flyer\" defaulthealthrate=\"1.5\" defaultscore=\"7.9\" "
        "defaultdelay=\"2\" defaultroutesubtype=\"left\" defaultrouteindex=\"1\" count=\"5\"/>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"3\" defaultdelay=\"1\" "
        "defaultroutesubtype=\"right\" defaultrouteindex=\"2\">"
        "<creep/>"
        "<other name=\"wave_flyer\" healthrate=\"2\" score=\"9\" delay=\"0.5\" routesubtype=\"main\" "
        "routeindex=\"1\"/>"
        "<creep routeindex=\"0\" routesubtype=\"random\"/>"
        "<creep routeindex=\"-3\"/>"
        "</wave>"
        "<notawave count=\"9\"/>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "defaultrouteindex=\"-1\" count=\"1\"/>"
        "</waves>");
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(waves().getWaves().size(), 3u) << "only \"wave\" elements are waves";
    // Wave indexes count only wave elements, so the ignored "notawave" does not push the third
    // wave off index 2, as its log line shows.
    const WaveInfo& counted = waveAt(0);
    // routetype sky makes the wave's layer sky; the second wave has no routetype and gets earth.
    EXPECT_EQ(counted.type, UnitLayer::sky);
    EXPECT_EQ(counted.index, 0);
    EXPECT_EQ(counted.creeps, std::deque<std::string>(5, "wave_flyer"));
    EXPECT_EQ(counted.routeIndexes, std::deque<unsigned>(5, 1)) << "all five ask for the default route";
    EXPECT_EQ(counted.routeSubTypes, std::deque<RouteSubType>(5, RouteSubType::left));
    EXPECT_EQ(counted.scores, std::deque<unsigned>(5, 7)) << "a fractional award is cut";
    EXPECT_EQ(counted.delays, std::deque<float>(5, 2.0f));
    EXPECT_EQ(counted.healthRates, std::deque<float>(5, 1.5f));

    const WaveInfo& listed = waveAt(1);
    EXPECT_EQ(listed.type, UnitLayer::earth);
    EXPECT_EQ(listed.index, 1);
    EXPECT_EQ(listed.creeps,
              (std::deque<std::string>{"wave_walker", "wave_flyer", "wave_walker", "wave_walker"}));
    EXPECT_EQ(listed.healthRates, (std::deque<float>{1, 2, 1, 1}));
    EXPECT_EQ(listed.scores, (std::deque<unsigned>{3, 9, 3, 3}));
    EXPECT_EQ(listed.delays, (std::deque<float>{1, 0.5f, 1, 1}));
    EXPECT_EQ(listed.routeSubTypes, (std::deque<RouteSubType>{RouteSubType::right, RouteSubType::main,
                                                              RouteSubType::right, RouteSubType::right}))
        << "a random lane takes the default";
    EXPECT_EQ(listed.routeIndexes, (std::deque<unsigned>{2, 1, 2, 2}))
        << "route 0 takes the default 2, and so does -3, read as 0";

    // A default of -1 is logged and read as 0, and a default of 0 is kept. A creep's own 0, by
    // contrast, gives way to the default.
    EXPECT_EQ(waveAt(2).routeIndexes, std::deque<unsigned>{0});
    EXPECT_NE(log.find("wave [1]: route index -3 is below 0; read as 0"), std::string::npos) << log;
    EXPECT_NE(log.find("wave [2]: route index -1 is below 0; read as 0"), std::string::npos) << log;
}

TEST_F(WaveGeneratorTest, ACountedWaveWithoutAUsableDefaultStopsNamingTheLevelFileAndTheValue) {
    // Each row drops or spoils one of the four defaults a counted wave needs: name, health rate,
    // score and delay. nan, inf and a number behind a letter count as unusable. The stopping line
    // gives the level file, the element path and the value read, or (none); the first row also
    // matches the text of the failed check.
    const struct {
        const char* attributes;
        const char* line;
    } cases[] = {
        {R"(defaulthealthrate="1" defaultscore="1" defaultdelay="1")",
         R"(dname.empty\(\) == false.*ini/maps/map0.xml: /level/waves/wave, attribute "defaultname" = \(none\))"},
        {R"(defaultname="wave_walker" defaultscore="1" defaultdelay="1")",
         R"(ini/maps/map0.xml: .*attribute "defaulthealthrate" = \(none\))"},
        {R"(defaultname="wave_walker" defaulthealthrate="nan" defaultscore="1" defaultdelay="1")",
         R"(ini/maps/map0.xml: .*attribute "defaulthealthrate" = "nan")"},
        {R"(defaultname="wave_walker" defaulthealthrate="1" defaultdelay="1")",
         R"(ini/maps/map0.xml: .*attribute "defaultscore" = \(none\))"},
        {R"(defaultname="wave_walker" defaulthealthrate="1" defaultscore="x1" defaultdelay="1")",
         R"(ini/maps/map0.xml: .*attribute "defaultscore" = "x1")"},
        {R"(defaultname="wave_walker" defaulthealthrate="1" defaultscore="1")",
         R"(ini/maps/map0.xml: .*attribute "defaultdelay" = \(none\))"},
        {R"(defaultname="wave_walker" defaulthealthrate="1" defaultscore="1" defaultdelay="inf")",
         R"(ini/maps/map0.xml: .*attribute "defaultdelay" = "inf")"},
    };
    for (const auto& c : cases) {
        // EXPECT_DEATH runs the load in a child process, so the board built in one row does not
        // carry into the next.
        EXPECT_DEATH(loadWaves(std::string("<waves><wave count=\"2\" ") + c.attributes + "/></waves>"),
                     c.line)
            << c.attributes;
    }
}

// Found only when the creep is sent, the slip would name a creep file
// "ini/units/.xml" and not the level.
TEST_F(WaveGeneratorTest, ACreepWithoutANameNorADefaultOneStopsNamingTheLevelFile) {
    // The first creep names itself, so only the second lacks both a name and a default, and the
    // stop happens while loading.
    EXPECT_DEATH(
        loadWaves(R"(<waves><wave defaultdelay="1"><creep name="wave_walker"/><creep/></wave></waves>)"),
        R"(ini/maps/map0.xml: /level/waves/wave/creep, attribute "name" = \(none\))");
    // A name given as an empty string is reported with its quotes, "" rather than (none), even
    // when the default is empty too.
    EXPECT_DEATH(loadWaves(R"(<waves><wave defaultname=""><creep name=""/></wave></waves>)"),
                 R"(ini/maps/map0.xml: /level/waves/wave/creep, attribute "name" = "")");
}

TEST_F(WaveGeneratorTest, AWaveWithoutCreepsIsLoggedAndSkippedSoAnEmptyLevelIsOverAtOnce) {
    testing::internal::CaptureStdout();
    // A wave with no attributes, one with count 0 and one with a negative count all end up with no
    // creeps.
    loadWaves(
        "<waves><wave/><wave count=\"0\"/>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"-4\"/></waves>");
    const std::string log = testing::internal::GetCapturedStdout();
    // Skipped waves keep their places in the numbering, 0, 1 and 2 in the log lines.
    for (int index = 0; index < 3; ++index) {
        EXPECT_NE(log.find("ini/maps/map0.xml: wave [" + std::to_string(index) + "] has no creeps; skipped"),
                  std::string::npos)
            << log;
    }
    EXPECT_TRUE(waves().getWaves().empty());
    EXPECT_TRUE(board->isAllWavesFinished()) << "so the board's next step ends the level in victory";
    // Four steps are enough for any announcement or spawn to show, and none does.
    for (int i = 0; i < 4; ++i)
        step(1);
    EXPECT_TRUE(host->callsStartingWith("createWaveIcon").empty()) << "nothing is announced";
    EXPECT_TRUE(createdCreeps().empty());
}

TEST_F(WaveGeneratorTest, AHugeCountIsClampedAtLoadAndSendsTenThousandCreeps) {
    testing::internal::CaptureStdout();
    // 999999999999 is beyond the range of int. The log shows it read as 2147483647, the largest
    // int, before it is cut to 10000.
    loadWaves(
        "<waves><wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" "
        "defaultdelay=\"0.001\" count=\"999999999999\"/></waves>");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ini/maps/map0.xml: wave [0] sends 2147483647 creeps; only the first 10000 are sent"),
              std::string::npos)
        << log;
    ASSERT_EQ(waves().getWaves().size(), 1u);
    EXPECT_EQ(waveAt(0).creeps.size(), 10000u) << "one entry per creep really sent";
}

TEST_F(WaveGeneratorTest, EachWaveIsAnnouncedThenWaitsForItsIconsThenStartsOnTheNextStep) {
    // The first wave is one creep on route 0. The second has three creeps: walkers on routes 0 and
    // 1 and a flyer on route 2, so its announcement needs three icons.
    loadWaves(
        "<waves defaultdelayonewave=\"12\">"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"1\"/>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\">"
        "<creep/><creep routeindex=\"1\"/><creep name=\"wave_flyer\" routeindex=\"2\"/></wave>"
        "</waves>");
    // One update announces the first wave but does not start it.
    waves().update(1);
    ASSERT_EQ(host->icons.size(), 1u);
    EXPECT_EQ(host->icons[0].delay, 0.0f) << "the first wave has no countdown";
    EXPECT_EQ(host->icons[0].position, engine::Vec2(0, 100)) << "at the start of the route's main lane";
    EXPECT_FALSE(waves().isRunning());
    // Without a press, the generator stays paused however many steps pass.
    for (int i = 0; i < 3; ++i)
        waves().update(1);
    EXPECT_TRUE(createdCreeps().empty()) << "a paused generator waits";
    EXPECT_FALSE(board->isWaveStarted());

    host->pressWaveIcons();
    // The step after the press starts the wave and reports its index, 0, to the host.
    waves().update(1);
    EXPECT_TRUE(board->isWaveStarted());
    EXPECT_EQ(host->callsStartingWith("onStartWave"), std::vector<std::string>{"onStartWave 0"});
    // With a delay of 1 s and steps of 1 s, the one creep spawns on the first of these two
    // updates.
    waves().update(1);
    waves().update(1);
    EXPECT_EQ(createdCreeps().size(), 1u);
    EXPECT_TRUE(board->isWaveFinished()) << "finished on the step after its last creep";
    EXPECT_TRUE(host->icons.empty());
    // The next update announces the second wave.
    waves().update(1);
    ASSERT_EQ(host->icons.size(), 3u) << "one icon per route a creep of the wave walks, on the creep's layer";
    for (const auto& icon : host->icons)
        EXPECT_EQ(icon.delay, 12.0f) << "later waves count down";
    // The third icon belongs to the flyer's route 2 and takes the sky layer.
    EXPECT_EQ(host->icons[2].layer, UnitLayer::sky);
    EXPECT_EQ(host->callsStartingWith("onWaveRoute"),
              (std::vector<std::string>{"onWaveRoute 0", "onWaveRoute 0", "onWaveRoute 0", "onWaveRoute 0"}))
        << "each announcement names the routes of the wave's layer";
}

TEST_F(WaveGeneratorTest, CreepsSpawnWhenTheirDelayRunsOutAtMostOnePerStep) {
    const struct {
        const char* name;
        float dt;
        std::vector<int> spawnSteps;  // steps after the one that started the wave
    } cases[] = {
        {"delays 2, 1, 1 spawn at 2, 3 and 4 s", 1.0f, {2, 3, 4}},
        {"half-second steps", 0.5f, {4, 6, 8}},
        {"a step longer than every delay still spawns one", 10.0f, {1, 2, 3}},
    };
    // Each row is a step length and the steps, counted from the start, where the creeps with
    // delays 2, 1 and 1 should appear. With 0.5 s steps the 2 s delay takes four steps and each 1
    // s delay takes two. A 10 s step still brings only one creep, so leftover time never spawns a
    // second creep in the same step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row loads the level and makes the board again, so nothing from the previous row's
        // run remains.
        loadWaves(
            "<waves><wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" "
            "defaultdelay=\"1\">"
            "<creep delay=\"2\"/><creep/><creep/></wave></waves>");
        // The first step announces the wave and presses its icons; the second starts it, which is
        // checked before counting.
        step(c.dt);
        step(c.dt);
        ASSERT_TRUE(board->isWaveStarted());
        std::vector<int> spawned;
        // Twelve steps cover the slowest row, whose last creep comes at step 8.
        for (int i = 1; i <= 12; ++i) {
            const std::size_t before = createdCreeps().size();
            step(c.dt);
            if (createdCreeps().size() > before) spawned.push_back(i);
        }
        EXPECT_EQ(spawned, c.spawnSteps);
    }
}

TEST_F(WaveGeneratorTest, TheHudCounterShowsStartedWavesNeverMoreThanThereAre) {
    loadWaves(
        "<waves>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"1\"/>"
        "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"2\"/>"
        "</waves>");
    // Twenty steps run both waves to the end, three creeps in all.
    for (int i = 0; i < 20; ++i)
        step(1);
    const std::vector<std::string> expected = {
        "updateWaveCounter 0/2",  // start
        "updateWaveCounter 0/2",  // first announcement
        "updateWaveCounter 1/2",  // first wave started
        "updateWaveCounter 1/2",  // second announcement
        "updateWaveCounter 2/2",  // second wave started
    };
    // The counter is sent at the start, at each announcement and at each wave's start. It reads
    // started waves over all waves, so it stops at 2/2.
    EXPECT_EQ(host->callsStartingWith("updateWaveCounter"), expected);
    EXPECT_EQ(createdCreeps().size(), 3u);
    EXPECT_TRUE(board->isAllWavesFinished());
}

TEST_F(WaveGeneratorTest, AllWavesFinishOnTheStepAfterTheLastCreep) {
    loadWaves(
        "<waves><wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" "
        "defaultdelay=\"1\" "
        "count=\"2\"/></waves>");
    step(1);  // announced, pressed
    step(1);  // started
    step(1);  // first creep
    step(1);  // second creep
    EXPECT_EQ(createdCreeps().size(), 2u);
    EXPECT_FALSE(board->isAllWavesFinished());
    // The step after the second creep empties the wave list, and only then do all waves count as
    // finished.
    step(1);
    EXPECT_TRUE(board->isAllWavesFinished());
    EXPECT_TRUE(waves().getWaves().empty());
}

TEST_F(WaveGeneratorTest, ALevelWithoutWavesHasFinishedThemAtTheStart) {
    // An empty "waves" element in mode 1 and an empty "waves_hard" element in mode 2 both give a
    // level that counts as finished before any step.
    for (const char* level : {"<waves/>", "<waves_hard/>"}) {
        SCOPED_TRACE(level);
        loadWaves(level, level == std::string("<waves/>") ? 1 : 2);
        EXPECT_TRUE(board->isAllWavesFinished()) << "else the level could never end";
        for (int i = 0; i < 4; ++i)
            step(1);
        EXPECT_TRUE(host->callsStartingWith("createWaveIcon").empty());
    }
}

TEST_F(WaveGeneratorTest, AWaveWithoutAnIconStartsWithoutWaiting) {
    // Each row leaves the first wave without an icon in a different way: a route index past the
    // three routes, a walker sent to the only sky route, or a level whose one route has no main
    // lane and no type.
    const struct {
        const char* name;
        const char* wave;
        const char* routes;
    } cases[] = {
        {"a route index past the routes",
         "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
         "defaultrouteindex=\"7\" count=\"1\"/>",
         nullptr},
        {"a walker on the sky route",
         "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
         "defaultrouteindex=\"2\" count=\"1\"/>",
         nullptr},
        {"a route without a main lane",
         "<wave defaultname=\"wave_walker\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
         "count=\"1\"/>",
         "<route name=\"0\"><left><p x=\"0\" y=\"5\"/></left></route>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.routes) {
            writeLevel(0, std::string("<level><routes>") + c.routes + "</routes><waves>" + c.wave +
                              "</waves></level>");
            makeBoard();
            board->loadLevel(0, 1);
        } else {
            loadWaves(std::string("<waves>") + c.wave + "</waves>");
        }
        // Output is captured only for this update, so the lines checked come from the
        // announcement, not from loading. The empty main lane is also reported then.
        testing::internal::CaptureStdout();
        waves().update(1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(host->icons.empty());
        // A wave without icons has nothing to press, so the generator runs at once and the next
        // update starts the wave.
        EXPECT_TRUE(waves().isRunning());
        EXPECT_NE(log.find("wave [0] has no wave icon; it starts without waiting"), std::string::npos) << log;
        if (c.routes) {
            EXPECT_NE(log.find("route 0 has an empty main lane"), std::string::npos) << log;
        }
        waves().update(1);
        EXPECT_TRUE(board->isWaveStarted());
    }
}

TEST_F(WaveGeneratorTest, AStartedWaveIsHeardReportedAndItsCreepsTakeTheirFigures) {
    loadWaves(
        "<waves_hard><wave routetype=\"sky\" defaultname=\"wave_flyer\" defaulthealthrate=\"2\" "
        "defaultscore=\"9\" defaultdelay=\"1\" defaultroutesubtype=\"right\" defaultrouteindex=\"0\" "
        "count=\"1\"/></waves_hard>",
        2);
    step(1);
    step(1);
    // Starting a wave plays one sound from the audio folder and sends one analytics event. The
    // event numbers the wave from 1 and names the mode hard, while onStartWave numbers waves from
    // 0.
    EXPECT_EQ(audio.effects, std::vector<std::string>{files / "audio/sound/wave_start.m4a"});
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].string(), "event:WaveStart,level:0,mode:hard,waveindex:1");
    // The third step spawns the one creep, whose cost is the wave's score of 9.
    step(1);
    ASSERT_EQ(board->getUnits().size(), 1u);
    engine::Unit& flyer = *board->getUnits()[0];
    EXPECT_EQ(flyer.getName(), "wave_flyer");
    EXPECT_EQ(flyer.getCost(), 9);
    EXPECT_FLOAT_EQ(flyer.getMaxHealth(), 20) << "health 10 times the rate";
    EXPECT_EQ(flyer.getMover().getRoute().front(), engine::Vec2(0, 300))
        << "route 0 is earth: the flyer takes the sky route's right lane, from its first point";
    EXPECT_EQ(host->callsStartingWith("addObject"), std::vector<std::string>{"addObject wave_flyer"});
}

}  // namespace
