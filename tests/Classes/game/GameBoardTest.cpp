/*
 * Checks how the board loads a level and the figures around it. A level file becomes routes, tower
 * places, counters, stars and calls to the recording host, and the game mode picks which node
 * supplies the numbers and the waves. Other tests cover where the hero stands and what experience
 * it banks at the end, the fuel spent at start, strike figures read from skills.xml under saved
 * upgrades, bonus-item defaults granted once per save, the lane a creep is given, and the kill
 * book. Each test writes its files into the fixture's temporary root before makeBoard or loadLevel
 * reads them, and captures stdout where the board logs what it checks.
 */
#include "Classes/game/GameBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "qk/ObjectFactory.h"
#include "tests/Classes/game/BoardFixture.h"

using engine::ScoreCounter;
using engine::UnitLayer;
using engine::Vec2;

namespace {

// Fixture for the board's level tests, adding the hero's file and a base point for it.
class GameBoardTest : public testsupport::BoardFixture {
protected:
    // Reads the shared ScoreCounter, which loadLevel sets and which outlives any one board.
    static int counter(int type) { return ScoreCounter::shared()->get(type); }
    // The first hero's file, and the factory's hero keys as start-up books them.
    void writeHeroes() {
        // The factory is shared by the whole test program, so the hero keys are booked only when
        // "hero" is not yet booked.
        if (!engine::Factory::shared()->isBooked("hero")) {
            engine::Factory::shared()->book<engine::Hero>("hero");
            engine::Factory::shared()->book<engine::Hero2>("hero2");
        }
        // The board reads the first hero from this path, as the messages in the hero-file test
        // name it.
        files.write("ini/units/hero/hero1.xml", "<unit type=\"hero\" name=\"hero1\" unittype=\"hero\"/>");
    }
    // A fresh board whose level has one base point by the road, for the hero.
    void makeBoardWithABasePoint() {
        makeBoard();
        // Kept in a member because the host's decoration list holds only a raw pointer. At (300,
        // 110) it stands 10 from the earth road at y 100 used by these levels.
        basePoint = engine::Node::create();
        basePoint->setPosition(Vec2(300, 110));
        host->decorations["base_point"].push_back(basePoint.ptr());
    }
    IntrusivePtr<engine::Node> basePoint;
};

// The routes' name attributes are indices 5, 2, 9 and 2 again, and the tag of a route is not read.
// Active places are those with "1", "yes" or "True". A "slot" tag counts as a place too, inactive
// without the attribute. Mode 1 reads the counters and exclusions from the normal node.
TEST_F(GameBoardTest, ALevelFileBecomesRoutesPlacesAndCountersAroundTheLevelView) {
    writeLevel(0,
               "<level>"
               "<normal startscore=\"120\" healths=\"15\" star1=\"5\" star2=\"10\" star3=\"14\" "
               "exclude=\"laser,hero\"/>"
               "<routes>"
               "<route name=\"5\" type=\"sky\"><main><p x=\"5\" y=\"50\"/></main></route>"
               "<route name=\"2\"><main><p x=\"2\" y=\"20\"/><p x=\"2.5\" y=\"30\"/></main>"
               "<left><p x=\"1\" y=\"20\"/></left><right><p x=\"3\" y=\"20\"/></right></route>"
               "<anything name=\"9\" type=\"sea\"><main><point x=\"9\" y=\"90\"/></main></anything>"
               "<route name=\"2\" type=\"sky\"><main><p x=\"99\" y=\"99\"/></main></route>"
               "</routes>"
               "<towerplaces>"
               "<place x=\"100\" y=\"200\" active=\"1\"/><place x=\"110.5\" y=\"210\" active=\"yes\"/>"
               "<place x=\"120\" y=\"220\" active=\"no\"/><slot x=\"130\" y=\"230\"/>"
               "<place x=\"140\" y=\"240\" active=\"True\"/>"
               "</towerplaces>"
               "<waves defaultdelayonewave=\"20\"/>"
               "</level>");
    makeBoard();
    // Captured so the duplicate-index message can be checked.
    testing::internal::CaptureStdout();
    board->loadLevel(0, 1);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_NE(log.find("duplicate routes by index. index[2]"), std::string::npos) << log;
    const std::vector<engine::TripleRoute>& routes = board->getRoutes();
    // The index 2 route kept is the first one, an earth route. The later sky route at (99, 99)
    // appears nowhere.
    ASSERT_EQ(routes.size(), 3u) << "indices 5, 2, 9 close up in ascending order; the second 2 is skipped";
    EXPECT_EQ(routes[0].type, UnitLayer::earth) << "no type reads as earth";
    EXPECT_EQ(routes[0].main, (std::vector<Vec2>{Vec2(2, 20), Vec2(2.5f, 30)}));
    EXPECT_EQ(routes[0].left, std::vector<Vec2>{Vec2(1, 20)});
    EXPECT_EQ(routes[0].right, std::vector<Vec2>{Vec2(3, 20)});
    EXPECT_EQ(routes[1].type, UnitLayer::sky);
    EXPECT_EQ(routes[1].main, std::vector<Vec2>{Vec2(5, 50)});
    EXPECT_TRUE(routes[1].left.empty());
    EXPECT_EQ(routes[2].type, UnitLayer::sea) << "a route's tag is any";
    EXPECT_EQ(routes[2].main, std::vector<Vec2>{Vec2(9, 90)});

    ASSERT_EQ(host->places.size(), 5u);
    // In file order: "1", "yes", "no", no attribute, "True". The y values step by 10 from 200.
    const bool active[] = {true, true, false, false, true};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(host->places[i].active, active[i]) << "place " << i;
        EXPECT_FLOAT_EQ(host->places[i].y, 200.0f + 10.0f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(host->places[1].x, 110.5f);

    EXPECT_EQ(counter(ScoreCounter::kGear), 120);
    EXPECT_EQ(counter(ScoreCounter::kLives), 15);
    // The lives at the start come from healths and are kept for the result record.
    EXPECT_EQ(board->getFinishParams().livesAtStart, 15);
    EXPECT_EQ(board->getStars(), (std::array<int, 3>{5, 10, 14}));
    EXPECT_EQ(board->getLevelIndex(), 0);
    EXPECT_EQ(board->getGameMode(), 1);

    // The view comes before the routes and places, and starts the game.
    const std::vector<std::string> expected = {
        "excludeTower laser",    "excludeTower hero", "loadLevelView 0 level with 0 routes",
        "updateWaveCounter 0/0", "startGame",         "addTowerPlace",
        "addTowerPlace",         "addTowerPlace",     "addTowerPlace",
        "addTowerPlace",
    };
    EXPECT_EQ(host->calls, expected) << "\"hero\" among the excluded keeps the hero at home";
}

// Mode 1 reads the normal node's numbers and the waves node. Mode 2 reads waves_hard, and having
// no hard node takes its numbers and exclusions from the root. Mode 3 also reads the root but
// names no waves node, so nothing is read and the miss is logged.
TEST_F(GameBoardTest, TheModeNamesWhereTheNumbersAndWavesAre) {
    writeLevel(
        0,
        "<level startscore=\"7\" healths=\"3\" star1=\"1\" star2=\"2\" star3=\"3\" exclude=\"rocket\">"
        "<normal startscore=\"100\" healths=\"20\" star1=\"4\" star2=\"5\" star3=\"6\"/>"
        "<waves><wave defaultname=\"a\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"1\"/></waves>"
        "<waves_hard><wave defaultname=\"a\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"1\"/><wave defaultname=\"a\" defaulthealthrate=\"1\" defaultscore=\"1\" "
        "defaultdelay=\"1\" count=\"1\"/></waves_hard>"
        "</level>");
    const struct {
        const char* name;
        int mode;
        int gear;
        int lives;
        int star3;
        unsigned waves;
        bool excludesRocket;
    } cases[] = {
        {"normal reads its node", 1, 100, 20, 6, 1, false},
        {"hard without its node reads the root", 2, 7, 3, 3, 2, true},
        {"another mode names no node", 3, 7, 3, 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board each round, so one mode's load does not carry into the next.
        makeBoard();
        testing::internal::CaptureStdout();
        board->loadLevel(0, c.mode);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counter(ScoreCounter::kGear), c.gear);
        EXPECT_EQ(counter(ScoreCounter::kLives), c.lives);
        EXPECT_EQ(board->getStars()[2], c.star3);
        EXPECT_EQ(waves().getWavesCount(), c.waves);
        EXPECT_EQ(host->callsStartingWith("excludeTower rocket").size(), c.excludesRocket ? 1u : 0u);
        // The missing-waves message appears exactly when no waves were read.
        EXPECT_EQ(log.find("wavesXml Node not found") != std::string::npos, c.waves == 0) << log;
    }
}

TEST_F(GameBoardTest, AMissingLevelFileGivesAnEmptyLevelWithNothingToLose) {
    // Set to 55 and 9 beforehand so the zeroing by the empty level shows.
    ScoreCounter::shared()->set(ScoreCounter::kGear, 55, false);
    ScoreCounter::shared()->set(ScoreCounter::kLives, 9, false);
    makeBoard();
    testing::internal::CaptureStdout();
    board->loadLevel(0, 1);
    const std::string log = testing::internal::GetCapturedStdout();
    // Each missing part is logged, with the wording the board uses.
    for (const char* line : {"cannot parce file", "routesXml Node not found", "placesXml Node not found",
                             "wavesXml Node not found"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(counter(ScoreCounter::kGear), 0);
    EXPECT_EQ(counter(ScoreCounter::kLives), 0);
    EXPECT_TRUE(board->getRoutes().empty());
    EXPECT_TRUE(host->places.empty());
    EXPECT_TRUE(board->isAllWavesFinished()) << "a level without waves has finished them";
}

// Only the exact word "hero" in the comma list keeps the hero home: "heroes" and " hero" with a
// leading space do not match. Level -1 gets no hero even with nothing excluded. Whether the board
// looks for a hero shows as its request for base_point decorations.
TEST_F(GameBoardTest, TheHeroStaysHomeOnlyForTheWordHeroOrWithoutALevel) {
    const struct {
        const char* exclude;
        int level;
        bool hero;
    } cases[] = {
        {"laser,hero", 0, false}, {"hero", 0, false}, {"heroes,laser", 0, true},
        {" hero", 0, true},       {"", 0, true},      {"", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exclude) + " in level " + std::to_string(c.level));
        writeLevel(c.level, std::string("<level><normal exclude=\"") + c.exclude + "\"/></level>");
        makeBoard();
        board->loadLevel(c.level, 1);
        EXPECT_EQ(host->callsStartingWith("getDecorations base_point").size(), c.hero ? 1u : 0u);
    }
}

// The earth road runs along y 100 and the sky road along y 500.
TEST_F(GameBoardTest, TheHeroStandsAtTheBasePointNearestAnEarthRoute) {
    writeHeroes();
    writeLevel(0,
               "<level><routes>"
               "<r name=\"0\"><main><p x=\"0\" y=\"100\"/><p x=\"1000\" y=\"100\"/></main></r>"
               "<r name=\"1\" type=\"sky\"><main><p x=\"0\" y=\"500\"/><p x=\"1000\" y=\"500\"/></main></r>"
               "</routes></level>");
    const struct {
        const char* name;
        std::vector<Vec2> points;
        bool hero;
        Vec2 chosen;
    } cases[] = {
        {"the nearest of three", {Vec2(100, 499), Vec2(200, 130), Vec2(300, 110)}, true, Vec2(300, 110)},
        {"the nearest need not come last", {Vec2(300, 110), Vec2(200, 130)}, true, Vec2(300, 110)},
        {"beside no earth route", {Vec2(-50, 100)}, false, Vec2()},
        {"no base point", {}, false, Vec2()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard();
        // Keeps the nodes alive while the host holds raw pointers to them.
        std::vector<IntrusivePtr<engine::Node>> points;
        for (const Vec2& point : c.points) {
            points.emplace_back(engine::Node::create());
            points.back()->setPosition(point);
            host->decorations["base_point"].push_back(points.back().ptr());
        }
        testing::internal::CaptureStdout();
        board->loadLevel(0, 1);
        testing::internal::GetCapturedStdout();
        engine::Hero* hero = board->getHero();
        ASSERT_EQ(hero != nullptr, c.hero);
        if (!hero) continue;
        EXPECT_EQ(hero->getName(), "hero1");
        EXPECT_EQ(hero->getPosition(), c.chosen);
        EXPECT_EQ(hero->getHomePosition(), c.chosen) << "it walks there";
        // The hero is created once, reported to the host once, and listed among the board's units
        // exactly once.
        EXPECT_EQ(host->callsStartingWith("onUnitCreated hero1").size(), 1u);
        EXPECT_EQ(
            std::count(board->getUnits().begin(), board->getUnits().end(), IntrusivePtr<engine::Unit>(hero)),
            1);
    }
}

// Every case has a base point by an earth road, so only the hero file decides the outcome. The
// board logs why it made no hero, and the host hears of no unit.
TEST_F(GameBoardTest, AHeroFileThatIsNoHeroLeavesTheLevelWithoutAHero) {
    writeLevel(0,
               "<level><routes><r name=\"0\"><main><p x=\"0\" y=\"100\"/><p x=\"1000\" y=\"100\"/></main></r>"
               "</routes></level>");
    const struct {
        const char* name;
        const char* file;  // null: none
        const char* said;
    } cases[] = {
        {"missing", nullptr, "no hero file ini/units/hero/hero1.xml"},
        {"broken", "<unit type=\"hero\"", "hero file ini/units/hero/hero1.xml does not parse"},
        {"of no hero type", "<unit type=\"node\" name=\"hero1\"/>",
         "hero file ini/units/hero/hero1.xml is of type [node]"},
        {"without a type", "<unit name=\"hero1\"/>", "hero file ini/units/hero/hero1.xml is of type []"},
        {"showing a sheet the level did not load",
         "<unit type=\"hero\" name=\"hero1\"><children><node name=\"body\"><children>"
         "<node type=\"sprite\" "
         "image=\"nosheet::hero1_walk_0_0001.png\"/></children></node></children></unit>",
         "shows [nosheet::hero1_walk_0_0001.png], which is not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each round so a file written for an earlier case cannot stand in for the one
        // under test.
        std::filesystem::remove(files / "ini/units/hero/hero1.xml");
        if (c.file) files.write("ini/units/hero/hero1.xml", c.file);
        makeBoardWithABasePoint();
        testing::internal::CaptureStdout();
        board->loadLevel(0, 1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(board->getHero(), nullptr);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_TRUE(host->callsStartingWith("onUnitCreated").empty());
    }
}

// Each victim is worth 7 experience. Two kills by the hero, with 10 saved, give 10 + 7 + 7 plus
// the level's own experience, whether the level is won or lost. Calling finishGame twice credits
// it only once. A saved 1e11 stays 1e11.
TEST_F(GameBoardTest, TheLevelsEndCreditsTheHerosKillsAndTheLevelOnceWonOrLost) {
    writeHeroes();
    files.write("ini/units/victim.xml", "<unit name=\"victim\" exp=\"7\"/>");
    writeLevel(0,
               "<level><normal healths=\"5\"/><routes><r name=\"0\"><main><p x=\"0\" y=\"100\"/>"
               "<p x=\"1000\" y=\"100\"/></main></r></routes></level>");
    const struct {
        const char* name;
        int lives;
        float saved;
        float expected;  // without the level's experience
    } cases[] = {
        {"won", 5, 10.0f, 10.0f + 7 + 7},
        {"lost", 0, 10.0f, 10.0f + 7 + 7},
        {"at the most the save keeps", 5, 1e11f, 1e11f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserData::shared()->hero_setEXP("hero1", c.saved);
        makeBoardWithABasePoint();
        testing::internal::CaptureStdout();
        board->loadLevel(0, 1);
        ASSERT_NE(board->getHero(), nullptr);
        for (int kill = 0; kill < 2; ++kill)
            board->addKill(board->getHero(), engine::Unit::create("ini/units", "victim.xml").ptr());
        // Lives equal to the level's 5 healths mean won; 0 means lost.
        ScoreCounter::shared()->set(ScoreCounter::kLives, c.lives, false);
        board->finishGame();
        board->finishGame();
        testing::internal::GetCapturedStdout();
        // With the level's own experience, whatever the progression gives it.
        const float level = c.saved < 1e11f ? engine::HeroExp::shared()->getExpForGameLevel(0) : 0.0f;
        EXPECT_FLOAT_EQ(engine::UserData::shared()->hero_getEXP("hero1"), c.expected + level);
    }
}

// The fixture's levels.xml prices level 0 at fuel 2 in normal mode and fuelhard 3 in hard mode.
// Each round reads the fuel again, so with F at the start, mode 1 leaves F - 2 and mode 2 leaves F
// - 2 - 3.
TEST_F(GameBoardTest, StartingTheGameSpendsTheLevelsFuelInItsMode) {
    writeLevel(0, "<level/>");
    for (int mode : {1, 2}) {
        makeBoard();
        const int fuel = counter(ScoreCounter::kFuel);
        const int cost = engine::LevelParams::shared()->getFuel(0, mode == 2);
        board->loadLevel(0, mode);
        EXPECT_EQ(counter(ScoreCounter::kFuel), fuel - cost) << "mode " << mode;
        // The fuel is also written to the save under scores_3.
        EXPECT_EQ(save().get("scores_3", 0), fuel - cost) << "fuel is saved";
    }
}

TEST_F(GameBoardTest, StrikeFiguresComeFromTheFileUnderTheSavedUpgrades) {
    // 3.7 swats are cut to 3 and a 20.9 lifetime to 20. Per-level rates appear only for some
    // levels.
    const std::string fullFile =
        "<skills>"
        "<desant_colldown value=\"25\"/><desant_lifetime value=\"15\"/><airplane_colldown value=\"40\"/>"
        "<distance_to_road value=\"60\"/><landmine_colldown value=\"30\"/><swat_colldown value=\"45\"/>"
        "<hero3bot_colldown value=\"50\"/><swat_count value=\"3.7\"/><swat_lifetime value=\"20.9\"/>"
        "<hero3bot_count value=\"2\"/><hero3bot_lifetime value=\"25\"/>"
        "<swat><level0 cooldownrate=\"0.5\" lifitimerate=\"2\"/><level3 cooldownrate=\"0.7\"/></swat>"
        "<hero3bot><level1 lifitimerate=\"1.5\"/></hero3bot>"
        "<landmine><level2 cooldownrate=\"0.8\" count=\"4\"/></landmine>"
        "</skills>";
    const struct {
        const char* name;
        std::string file;  // empty: no file
        const char* savedKey;
        float savedValue;
        float swatCount;
        float desantCooldown;
        float desantLifetime;
        float airplaneCooldown;
        float distanceToRoad;
    } cases[] = {
        {"the file, counts cut to whole numbers", fullFile, nullptr, 0, 3, 25, 15, 40, 60},
        {"a saved count", fullFile, "swat_count", 5, 5, 25, 15, 40, 60},
        {"a saved cooldown keeps its fraction", fullFile, "desant_cooldown", 12.5f, 3, 12.5f, 15, 40, 60},
        {"no file", "", nullptr, 0, 0, 0, 0, 0, 0},
        {"no file, a saved count", "", "swat_count", 4, 4, 0, 0, 0, 0},
        {"a damaged file keeps strikes from being free", "<skills><swat_count value=", nullptr, 0, 0, 30, 30,
         30, 0},
        {"a damaged file, a saved cooldown", "<skills", "desant_cooldown", 8, 0, 8, 30, 30, 0},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(files / "ini/skills.xml");
        if (!c.file.empty()) files.write("ini/skills.xml", c.file);
        // Each case opens its own save file (save0.xml, save1.xml, ...), so a value saved in one
        // case cannot reach the next.
        save().open(files / ("save" + std::to_string(round++) + ".xml"));
        // A saved upgrade takes the file value's place: a saved swat_count of 5 replaces the
        // file's 3, and a saved desant_cooldown of 12.5 keeps its fraction.
        if (c.savedKey) save().write(c.savedKey, c.savedValue);
        testing::internal::CaptureStdout();
        // A board made on the spot, without a host, is enough to read the figures.
        const engine::SkillParams params = engine::GameBoard().getSkillParams();
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(params.swatCount, c.swatCount);
        EXPECT_FLOAT_EQ(params.desantCooldown, c.desantCooldown);
        EXPECT_FLOAT_EQ(params.desantLifetime, c.desantLifetime);
        EXPECT_FLOAT_EQ(params.airplaneCooldown, c.airplaneCooldown);
        EXPECT_FLOAT_EQ(params.distanceToRoad, c.distanceToRoad);
        // Every strike has four level entries whatever the file holds. Missing counts read as 1
        // and missing rates as 1.
        ASSERT_EQ(params.swat.size(), 4u);
        ASSERT_EQ(params.hero3bot.size(), 4u);
        ASSERT_EQ(params.landmine.size(), 4u);
        EXPECT_EQ(params.landmine[0].count, 1u) << "a missing mine count is 1";
        EXPECT_FLOAT_EQ(params.hero3bot[0].cooldownRate, 1) << "a missing rate is 1";
    }
    files.write("ini/skills.xml", fullFile);
    const engine::SkillParams params = engine::GameBoard().getSkillParams();
    EXPECT_FLOAT_EQ(params.swatLifetime, 20) << "the squads' lifetime is whole too";
    EXPECT_FLOAT_EQ(params.hero3botCount, 2);
    EXPECT_FLOAT_EQ(params.swat[0].cooldownRate, 0.5f);
    EXPECT_FLOAT_EQ(params.swat[0].lifetimeRate, 2);
    EXPECT_FLOAT_EQ(params.swat[3].cooldownRate, 0.7f);
    EXPECT_FLOAT_EQ(params.swat[3].lifetimeRate, 1);
    EXPECT_FLOAT_EQ(params.hero3bot[1].lifetimeRate, 1.5f);
    EXPECT_FLOAT_EQ(params.landmine[2].cooldownRate, 0.8f);
    EXPECT_EQ(params.landmine[2].count, 4u);
    // Returns to the fixture's own save so later use of save() reads the usual file.
    save().open(savePath());
}

// Items 1, 2 and 3 are the laser, ice and dynamite. Their defaults 1, 2 and 3 are added to what
// the save holds, so the saved 5 for item 2 becomes 7.
TEST_F(GameBoardTest, TheBonusItemDefaultsAreGrantedOncePerSaveFile) {
    files.write("ini/bonusitems.xml",
                "<bonusitems><bonusitem_laser default=\"1\" cost=\"30\"/><bonusitem_ice default=\"2\"/>"
                "<bonusitem_dynamit default=\"3\"/></bonusitems>");
    save().write("bonusitem2", 5);
    makeBoard();
    EXPECT_EQ(save().bonusitem_count(1), 1);
    EXPECT_EQ(save().bonusitem_count(2), 7) << "added to the stock";
    EXPECT_EQ(save().bonusitem_count(3), 3);
    // Once granted, the mark written to disk reads "no".
    EXPECT_EQ(onDisk("bonusitemdefaultgetted"), "no");

    // Item 3 is spent down to 0, and a second board leaves it there.
    save().bonusitem_sub(3, 3);
    makeBoard();
    EXPECT_EQ(save().bonusitem_count(1), 1) << "a later board grants nothing";
    EXPECT_EQ(save().bonusitem_count(3), 0);
}

TEST_F(GameBoardTest, BonusItemDefaultsWaitForAReadableFile) {
    // No readable file: nothing is granted and no mark is written, which the default of true
    // shows.
    std::filesystem::remove(files / "ini/bonusitems.xml");
    testing::internal::CaptureStdout();
    makeBoard();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(save().bonusitem_count(3), 0);
    EXPECT_TRUE(save().get("bonusitemdefaultgetted", true)) << "nothing granted, nothing marked";

    // A later board with a readable file grants the defaults then.
    files.write("ini/bonusitems.xml", "<bonusitems><bonusitem_dynamit default=\"2\"/></bonusitems>");
    makeBoard();
    EXPECT_EQ(save().bonusitem_count(3), 2);
}

// Each lane of a route starts at its own point: x is the route's number
// (0, 1, 2), y the lane's (0 main, 1 left, 2 right).
std::vector<engine::TripleRoute> numberedRoutes(std::vector<UnitLayer> layers) {
    std::vector<engine::TripleRoute> routes;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const float x = static_cast<float>(i);
        routes.push_back({layers[i], {Vec2(x, 0)}, {Vec2(x, 1)}, {Vec2(x, 2)}});
    }
    return routes;
}

TEST_F(GameBoardTest, ACreepsLaneIsOnItsRouteOrOnARouteOfItsLayer) {
    using engine::RouteSubType;
    makeBoard();
    // Routes 0 and 2 are earth, 1 is sea and 3 is sky.
    board->setRoutes(numberedRoutes({UnitLayer::earth, UnitLayer::sea, UnitLayer::earth, UnitLayer::sky}));
    const struct {
        const char* name;
        UnitLayer layer;
        unsigned index;
        RouteSubType lane;
        Vec2 start;
    } cases[] = {
        {"the route named, of the layer", UnitLayer::earth, 2, RouteSubType::right, Vec2(2, 2)},
        {"a sea route for an earth creep: earth route 1 mod 2", UnitLayer::earth, 1, RouteSubType::main,
         Vec2(2, 0)},
        {"past the routes: earth route 5 mod 2", UnitLayer::earth, 5, RouteSubType::left, Vec2(2, 1)},
        {"the only sky route", UnitLayer::sky, 0, RouteSubType::main, Vec2(3, 0)},
        {"route 0", UnitLayer::earth, 0, RouteSubType::left, Vec2(0, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(board->getRandomRoute(c.layer, c.index, c.lane), std::vector<Vec2>{c.start}) << c.name;
    }

    std::set<float> lanes;
    // A fixed seed makes the 60 random draws repeatable; all three lanes must turn up.
    std::srand(3);
    for (int i = 0; i < 60; ++i)
        lanes.insert(board->getRandomRoute(UnitLayer::sky, 3, RouteSubType::random)[0].y);
    EXPECT_EQ(lanes, (std::set<float>{0, 1, 2})) << "a random lane is any of the three";

    board->setRoutes(numberedRoutes({UnitLayer::earth}));
    // A sea creep with only an earth route stops the program. The message names map-1 because no
    // level has been loaded, so the index is -1. A lane value of 3, outside the enum's lanes,
    // stops it too.
    EXPECT_DEATH(
        board->getRandomRoute(UnitLayer::sea, 0, RouteSubType::main),
        R"(ini/maps/map-1.xml: /routes, attribute "type" = none of the creep's layer \(route index 0\))");
    EXPECT_DEATH(board->getRandomRoute(UnitLayer::earth, 0, static_cast<RouteSubType>(3)), "a lane is");

    // A creep on an empty lane would stand at its start for ever and the
    // level would never end.
    engine::TripleRoute mainOnly;
    mainOnly.main = {Vec2(5, 5), Vec2(9, 5)};
    // A route with only its main lane serves an empty side lane with the main one, and logs it.
    board->setRoutes({mainOnly});
    testing::internal::CaptureStdout();
    EXPECT_EQ(board->getRandomRoute(UnitLayer::earth, 0, RouteSubType::left), mainOnly.main);
    testing::internal::GetCapturedStdout();
    // A route with all lanes empty stops the program, as does a creep file that does not exist.
    board->setRoutes({engine::TripleRoute{}});
    EXPECT_DEATH(board->getRandomRoute(UnitLayer::earth, 0, RouteSubType::right),
                 R"(/routes/route/main, attribute "p" = none \(route index 0\))");
    EXPECT_DEATH(
        board->createCreepOnRoute("nobody", RouteSubType::main, 0),
        R"(no creep file ini/units/nobody\.xml for ini/maps/map-1\.xml: /level/waves/wave \(wave 0\), )"
        R"(attribute "name" = "nobody")");
}

// The kill book is keyed by attacker. Each attacker's victims are kept in the order they were
// booked.
TEST_F(GameBoardTest, TheKillBookKeepsEachAttackersVictimsInOrder) {
    makeBoard();
    // Units made from none.xml, a file this test never writes, serve as attackers and victims.
    const IntrusivePtr<engine::Unit> hero = engine::Unit::create("ini/units", "none.xml");
    const IntrusivePtr<engine::Unit> tower = engine::Unit::create("ini/units", "none.xml");
    const IntrusivePtr<engine::Unit> first = engine::Unit::create("ini/units", "none.xml");
    const IntrusivePtr<engine::Unit> second = engine::Unit::create("ini/units", "none.xml");
    testing::internal::CaptureStdout();
    board->addKill(hero.ptr(), first.ptr());
    board->addKill(tower.ptr(), second.ptr());
    // The same victim with no attacker adds no entry.
    board->addKill(nullptr, second.ptr());
    testing::internal::GetCapturedStdout();
    const auto& kills = board->getKills();
    ASSERT_EQ(kills.size(), 2u) << "a kill without an attacker is booked to nobody";
    EXPECT_EQ(kills.at(hero), std::list<IntrusivePtr<engine::Unit>>{first}) << "one kill, booked once";
    EXPECT_EQ(kills.at(tower), std::list<IntrusivePtr<engine::Unit>>{second});
}

}  // namespace
