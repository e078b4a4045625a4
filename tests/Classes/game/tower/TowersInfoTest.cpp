/*
 * Checks the tower catalogue built from ini/towers.xml and from one unit file per tower level,
 * named after the tower and the level. Construction reads and checks every file and unlocks towers
 * by the save's passed levels. It stops the program when a level cannot shoot or its files
 * disagree with the catalogue, naming the file, element, attribute and value read. Queries then
 * give prices by one-based level and ratings from 1 to 10, scaled against the best tower's damage
 * per second, volleys per second and radius. The files are written through the save-file fixture
 * before each construction.
 */
#include "Classes/game/tower/TowersInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/Classes/SaveFileFixture.h"

using engine::qkTowersInfo;

namespace {

// Every test builds this after writing its files, since each construction reads the files anew.
class TestTowersInfo : public qkTowersInfo {};

class TowersInfoTest : public testsupport::SaveFileFixture {
protected:
    // `extra` adds attributes to the unit's "positive" effects. The unit is
    // named after its tower, `file` without its level.
    void level(const std::string& file, float damage, float radius, float delay = 0, int volume = 1,
               float duration = 1, const std::string& extra = "", int maxLevel = 0) {
        // The tower's name is the text before the first digit, so "laser2" gives "laser". maxlevel
        // is written only when it is non-zero, as it is for laser's first level.
        const std::string tower = file.substr(0, file.find_first_of("0123456789"));
        files.write("ini/units/" + file + ".xml",
                    "<unit name=\"" + tower + "\" radius=\"" + std::to_string(radius) + "\"" +
                        (maxLevel ? " maxlevel=\"" + std::to_string(maxLevel) + "\"" : std::string()) +
                        "><effects><positive damage=\"" + std::to_string(damage) + "\" " + extra +
                        "/></effects><machine_unit><params><state_readyfire delay=\"" +
                        std::to_string(delay) + "\" charge_volume=\"" + std::to_string(volume) +
                        "\"/><state_charging duration=\"" + std::to_string(duration) +
                        "\"/></params></machine_unit></unit>");
    }

    // Laser level 3 has the largest damage per second (100); level 1 half of
    // it. The mortar shoots fastest (2 a second); the laser's level 3 reaches
    // farthest (200).
    void writeCatalogue() {
        // Laser level 1 says maxlevel 3, so the files for levels 2 and 3 must exist. Level 2 adds
        // a burn of 2 a second for 5 s, which the damage rating counts.
        files.write(
            "ini/towers.xml",
            "<towers digcost=\"75\">"
            "<tower name=\"tesla\"><cost value=\"80\"/><minlevel value=\"5\"/></tower>"
            "<tower name=\"laser\"><cost value=\"100,150,200\"/><costlab value=\"10,20\"/>"
            "<sell value=\"0.6\"/><desc value=\"Burns through armour\"/></tower>"
            "<tower name=\"mortar\"><cost value=\"101\"/><sell value=\"0.65\"/><minlevel value=\"4\"/>"
            "</tower></towers>");
        level("laser1", 50, 150, 0, 1, 1, "", 3);
        level("laser2", 20, 180, 0.5f, 2, 1, "fireRate=\"2\" fireTime=\"5\"");
        level("laser3", 100, 200);
        level("mortar1", 10, 100, 0, 1, 0.5f);
        level("tesla1", 5, 50);
    }
};

TEST_F(TowersInfoTest, PricesAnswerBeyondTheListAndForUnknownTowers) {
    writeCatalogue();
    TestTowersInfo towers;
    EXPECT_EQ(towers.getDigCost(), 75);
    // Prices are one-based, so level 1 takes the first listed cost. Level 4 and level 0 get 999,
    // and a name not in the catalogue gets 0.
    EXPECT_EQ(towers.cost("laser", 1), 100u);
    EXPECT_EQ(towers.cost("laser", 3), 200u);
    EXPECT_EQ(towers.cost("laser", 4), 999u);
    EXPECT_EQ(towers.cost("laser", 0), 999u) << "level 0 is beyond the list";
    EXPECT_EQ(towers.cost("castle", 1), 0u);
    EXPECT_EQ(towers.costLab("laser", 2), 20u);
    EXPECT_EQ(towers.costLab("laser", 3), 999u);
    // Selling pays the cost times the sell rate, 100 x 0.6 = 60. A level without a price sells for
    // 0, not for a share of 999.
    EXPECT_EQ(towers.sellCost("laser", 1), 60u);
    EXPECT_EQ(towers.sellCost("mortar", 1), 65u) << "101 x 0.65, truncated";
    EXPECT_EQ(towers.sellCost("laser", 4), 0u);
    EXPECT_EQ(towers.sellCost("laser", 0), 0u);
    EXPECT_EQ(towers.desc("laser"), "Burns through armour");
    EXPECT_EQ(towers.desc("castle"), "");
}

TEST_F(TowersInfoTest, RatingsRunFromOneToTheBestTowersTen) {
    writeCatalogue();
    TestTowersInfo towers;
    // A rating is 1 + 9 x value / best, truncated. Laser level 3, with the best damage of 100 a
    // second, rates 10; laser level 2, at 30 a second, rates 1 + 2.7 = 3.7, so 3.
    EXPECT_EQ(towers.dmg("laser", 3), 10);
    EXPECT_EQ(towers.dmg("laser", 1), 5) << "half the best damage rates 5.5, truncated";
    EXPECT_EQ(towers.dmg("laser", 2), 3) << "(20 + 2 x 5) x 2 shots per 2 s: 30 a second";
    // The volley periods fit volume x delay + charging duration. The mortar's is 1 x 0 + 0.5 = 0.5
    // s, the best at two volleys a second. Laser level 2's is 2 x 0.5 + 1 = 2 s, half a volley a
    // second.
    EXPECT_EQ(towers.spd("mortar", 1), 10);
    EXPECT_EQ(towers.spd("laser", 2), 3) << "half a shot a second against the best 2: 3.25";
    EXPECT_EQ(towers.rng("laser", 3), 10);
    // Levels 0 and 4 have no file, so they rate 0, as unknown towers do.
    EXPECT_EQ(towers.dmg("laser", 0), 0);
    EXPECT_EQ(towers.dmg("laser", 4), 0);
    EXPECT_EQ(towers.rng("castle", 1), 0);
    EXPECT_NEAR(towers.radius("laser", 1), 150, 1e-3) << "the radius of the level's unit file";
    EXPECT_NEAR(towers.radius("mortar", 1), 100, 1e-3);
    EXPECT_FLOAT_EQ(towers.radius("laser", 4), 0);
}

TEST_F(TowersInfoTest, NamesComeInFileOrderAndPassedLevelsUnlockTowers) {
    writeCatalogue();
    // The passed level 4 meets the mortar's minlevel of 4, so the constructor itself raises the
    // mortar to level 1. The laser's level 3, set beforehand, stays.
    save().level_setPassed(4);
    save().tower_upgradeLevel("laser", 3);
    TestTowersInfo towers;
    std::vector<std::string> names{"kept"};
    // getTowerNames appends the names in catalogue order and keeps what the vector already held.
    towers.getTowerNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "tesla", "laser", "mortar"}));
    EXPECT_EQ(save().tower_upgradeLevel("laser"), 3) << "a higher level stays";
    EXPECT_EQ(save().tower_upgradeLevel("mortar"), 1);
    EXPECT_EQ(save().tower_upgradeLevel("tesla"), 0) << "minlevel 5 waits";
    save().level_setPassed(5);
    // Progress made after construction is seen only when unlockByPassedLevels checks again;
    // passing level 5 then unlocks the tesla.
    towers.unlockByPassedLevels();
    EXPECT_EQ(save().tower_upgradeLevel("tesla"), 1);
}

TEST_F(TowersInfoTest, AMissingCatalogueIsEmpty) {
    // Without a catalogue file the constructor does not stop: it gives no names and a dig cost of
    // 0.
    TestTowersInfo towers;
    std::vector<std::string> names;
    towers.getTowerNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(towers.getDigCost(), 0);
}

TEST_F(TowersInfoTest, ATowerLevelThatCannotShootStopsTheProgram) {
    // writeCatalogue restores sound files before each case, so only the level rewritten right
    // after it is faulty.
    writeCatalogue();
    // A delay of 0 and a charging time of 0 leave a period of 0, so there is no speed to rate.
    level("mortar1", 10, 100, 0, 1, 0);
    EXPECT_DEATH(TestTowersInfo(), R"(sound\(speed\))");
    writeCatalogue();
    level("mortar1", 10, 100, -1, 2, 1);
    EXPECT_DEATH(TestTowersInfo(), R"(sound\(speed\))") << "a negative period is no speed either";
    writeCatalogue();
    level("laser2", 0, 100);
    EXPECT_DEATH(TestTowersInfo(), R"(sound\(damage\))");
    writeCatalogue();
    std::filesystem::remove(files / "ini/units/laser3.xml");
    EXPECT_DEATH(TestTowersInfo(), R"(no tower file ini/units/laser3\.xml for ini/units/laser1\.xml: /unit, )"
                                   R"(attribute "maxlevel" = "3")")
        << "a missing level file";
    writeCatalogue();
    level("tesla1", 5, 0);
    EXPECT_DEATH(TestTowersInfo(), R"(sound\(radius\))");
}

// Each row is one line of a shipped file changed; the line before the stop
// names the file, the element, the attribute and what was read there.
TEST_F(TowersInfoTest, ASlipInAShippedTowerFileIsNamedInTheStoppingLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        const char* line;
    };
    // The sound speed, damage and radius checks come first in the stopping line. The tower-file
    // checks name the file they expected, such as cannon6.xml for maxlevel 6, or 1.xml for a tower
    // named "".
    const Case cases[] = {
        {"no charging state", "ini/units/cannon1.xml", R"(<state_charging duration="2"/>)", "",
         R"(sound\(speed\).*ini/units/cannon1.xml: /unit/machine_unit/params/state_charging \(no element\), )"
         R"(attribute "duration" = \(none\))"},
        {"a negative radius", "ini/units/minigun1.xml", R"(radius="150")", R"(radius="-1")",
         R"(sound\(radius\).*ini/units/minigun1.xml: /unit, attribute "radius" = "-1")"},
        {"damage not a number", "ini/units/minigun1.xml", R"(damage="8")", R"(damage="nan")",
         R"(sound\(damage\).*minigun1.xml: /unit/effects/positive, attribute "damage" = "nan")"},
        {"no shots in a volley", "ini/units/minigun1.xml", R"(charge_volume="3")", R"(charge_volume="0")",
         R"(sound\(damage\).*minigun1.xml: /unit/machine_unit/params/state_readyfire, attribute "charge_volume" = "0")"},
        {"a burn rate not a number beside a sound damage", "ini/units/cannon1.xml", R"(fireRate="5")",
         R"(fireRate="nan")",
         R"(sound\(damage\).*cannon1.xml: /unit/effects/positive, attribute "fireRate" = "nan")"},
        {"an endless burn", "ini/units/cannon1.xml", R"(fireTime="2")", R"(fireTime="inf")",
         R"(sound\(damage\).*cannon1.xml: /unit/effects/positive, attribute "fireTime" = "inf")"},
        {"an endless charge", "ini/units/minigun1.xml", R"(duration="0.6")", R"(duration="inf")",
         R"(sound\(speed\).*minigun1.xml: /unit/machine_unit/params/state_charging, attribute "duration" = "inf")"},
        {"a delay not a number beside a sound charge", "ini/units/minigun1.xml", R"(delay="0.2")",
         R"(delay="nan")",
         R"(sound\(speed\).*minigun1.xml: /unit/machine_unit/params/state_readyfire, attribute "delay" = "nan")"},
        {"an endless reach", "ini/units/minigun1.xml", R"(radius="150")", R"(radius="inf")",
         R"(sound\(radius\).*minigun1.xml: /unit, attribute "radius" = "inf")"},
        {"levels past the shipped files", "ini/units/cannon1.xml", R"(maxlevel="5")", R"(maxlevel="6")",
         R"(no tower file ini/units/cannon6\.xml for ini/units/cannon1\.xml: /unit, attribute "maxlevel" = "6")"},
        {"a tower without a name", "ini/towers.xml", R"(<tower name="cannon">)", R"(<tower name="">)",
         R"(no tower file ini/units/1\.xml for ini/towers\.xml: /towers/tower, attribute "name" = "")"},
        {"a first level named after files that are not there", "ini/units/minigun1.xml", R"(name="minigun")",
         R"(name="minigunx")",
         R"(tower file ini/units/minigun1\.xml is not named "minigun": ini/units/minigun1\.xml: /unit, )"
         R"(attribute "name" = "minigunx")"},
        {"a later level named after another tower", "ini/units/cannon3.xml", R"(name="cannon")",
         R"(name="frost")",
         R"(tower file ini/units/cannon3\.xml is not named "cannon": ini/units/cannon3\.xml: /unit, )"
         R"(attribute "name" = "frost")"},
        {"a level without a name", "ini/units/tesla5.xml", R"(name="tesla" )", "",
         R"(tower file ini/units/tesla5\.xml is not named "tesla": ini/units/tesla5\.xml: /unit, )"
         R"(attribute "name" = \(none\))"},
    };
    const std::string source = std::string(std::getenv("GEARFRONT_SOURCE_DIR")) + "/assets/";
    const auto shipped = [&source](const std::string& name) {
        std::ifstream in(source + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The shipped towers.xml and the five level files of each of the four towers are copied fresh
    // for every row, so one row's change never reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.write("ini/towers.xml", shipped("ini/towers.xml"));
        for (const char* tower : {"minigun", "cannon", "frost", "tesla"}) {
            for (int level = 1; level <= 5; ++level) {
                const std::string name = "ini/units/" + std::string(tower) + std::to_string(level) + ".xml";
                files.write(name, shipped(name));
            }
        }
        std::string changed = shipped(c.file);
        const std::size_t at = changed.find(c.from);
        // Only the first place the text occurs is replaced. If the shipped file no longer holds
        // that text, the assertion stops the test rather than check an unchanged file.
        ASSERT_NE(at, std::string::npos);
        // An empty replacement deletes the text, as the rows that remove the charging state or a
        // name do.
        files.write(c.file, changed.replace(at, std::strlen(c.from), c.to));
        EXPECT_DEATH(TestTowersInfo(), c.line);
    }
}

// A dig cost that is negative or no number would pay the player or make
// digging free by a slip: it counts as missing, and the line names it.
TEST_F(TowersInfoTest, ADigCostThatIsNoWholeNumberCountsAsMissing) {
    struct Case {
        const char* digcost;
        int read;
        bool logged;
    };
    // A dig cost is read only as a whole number within the range of int, and spaces around it are
    // allowed. An absent attribute gives 0 silently and an explicit 0 is valid. Every other text
    // also gives 0, but with a log line.
    const Case cases[] = {
        {R"(digcost="75")", 75, false}, {R"(digcost=" 75 ")", 75, false},
        {R"(digcost="0")", 0, false},   {"", 0, false},
        {R"(digcost="-5")", 0, true},   {R"(digcost="abc")", 0, true},
        {R"(digcost="")", 0, true},     {R"(digcost="nan")", 0, true},
        {R"(digcost="7.5")", 0, true},  {R"(digcost="99999999999")", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digcost);
        files.write("ini/towers.xml", std::string("<towers ") + c.digcost + "/>");
        testing::internal::CaptureStdout();
        TestTowersInfo towers;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(towers.getDigCost(), c.read);
        // The expected line ends with the quoted value, taken from the row from its first quote
        // on. For the absent row only the bare prefix is searched for, and it must not appear at
        // all.
        EXPECT_EQ(log.find(std::string("ini/towers.xml: /towers, attribute \"digcost\" = ") +
                           (*c.digcost ? std::strchr(c.digcost, '"') : "")) != std::string::npos,
                  c.logged)
            << log;
    }
}

TEST_F(TowersInfoTest, TheShippedCatalogueRatesEveryLevel) {
    // Over the shipped files, every level of the four towers must rate 1 to 10 in damage, range
    // and speed, and each rating must reach 10 on some level. Every level must have a price below
    // the 999 given past a list's end, and selling must return less than buying.
    useShippedAssets();
    TestTowersInfo towers;
    std::vector<std::string> names;
    towers.getTowerNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"minigun", "cannon", "frost", "tesla"}))
        << "the towers the art draws";
    int best[3] = {};
    for (const std::string& name : names) {
        for (unsigned level = 1; level <= 5; ++level) {
            SCOPED_TRACE(name + std::to_string(level));
            const int ratings[3] = {towers.dmg(name, level), towers.rng(name, level),
                                    towers.spd(name, level)};
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(ratings[i], 1);
                EXPECT_LE(ratings[i], 10);
                best[i] = std::max(best[i], ratings[i]);
            }
            EXPECT_LT(towers.cost(name, level), 999u);
            EXPECT_LT(towers.sellCost(name, level), towers.cost(name, level));
        }
    }
    EXPECT_EQ(best[0], 10);
    EXPECT_EQ(best[1], 10);
    EXPECT_EQ(best[2], 10);
    EXPECT_GT(towers.getDigCost(), 0);
}

}  // namespace
