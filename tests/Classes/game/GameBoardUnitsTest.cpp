// Units coming onto the board and leaving it: towers built, upgraded and sold
// for gear, places dug, the strikes' units by the roads, and units whose
// lifetime runs out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/LandMine.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/game/unit/UnitDesant.h"
#include "Classes/scenes/gamegs/TowerPlace.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/support/RegexLiteral.h"

using engine::ScoreCounter;
using engine::Unit;
using engine::UnitLayer;
using engine::Vec2;

namespace {

// A place the player can choose and dig, without the pictures of the real one.
class StubPlace : public engine::TowerPlace {
public:
    QK_CREATE_FUNC(StubPlace)
    bool init(const Vec2& at, bool active) {
        // The base sprite must set up first; if it fails the place is never positioned and create
        // gets no usable object.
        if (!Sprite::init()) return false;
        setPosition(at);
        // A place built with active true already counts as dug, so activateTowerPlace treats it as
        // taken and charges nothing.
        _dug = active;
        return true;
    }
    bool getActive() const override { return _dug; }
    // Each dig the board asks for is counted, so a test can tell one activation from none or from
    // several.
    void setActive() override {
        ++activations;
        _dug = true;
    }
    int activations = 0;

protected:
    StubPlace() = default;

private:
    bool _dug = false;
};

// Notes every unit told that it leaves the board.
class LeavingUnit : public Unit {
public:
    QK_CREATE_FUNC(LeavingUnit)
    void onLeaveBoard() override { left().push_back(getName()); }
    // The list is a function-local static that outlives boards and test cases, so the fixture
    // constructor and each looping case clear it before counting.
    static std::vector<std::string>& left() {
        static std::vector<std::string> names;
        return names;
    }

protected:
    LeavingUnit() = default;
};

// Makes the strikes' units through its own seams, noting the files asked for.
class SeamBoard : public engine::GameBoard {
public:
    // Mutable because the seams it records from are const members of the board.
    mutable std::vector<std::string> made;

protected:
    // The paratrooper is made as a LeavingUnit rather than the board's own kind, so its expiry
    // shows up in LeavingUnit::left(); it stands on the home point it was given.
    IntrusivePtr<Unit> makeDesant(const std::string& file, const Vec2& home) const override {
        made.push_back("desant " + file + " at " + toStr(home));
        IntrusivePtr<Unit> unit = LeavingUnit::create("ini/units", file);
        unit->setPosition(home);
        return unit;
    }
    // Notes the file, then builds the mine the board's usual way, so mines keep their real kind
    // and placement.
    IntrusivePtr<Unit> makeLandMine(const std::string& file) const override {
        made.push_back("mine " + file);
        return engine::GameBoard::makeLandMine(file);
    }
    // Notes the file and target, then builds the bomb the board's usual way.
    IntrusivePtr<Unit> makeAirbomb(const std::string& file, const Vec2& target) const override {
        made.push_back("airbomb " + file + " at " + toStr(target));
        return engine::GameBoard::makeAirbomb(file, target);
    }
};

// An earth road along y = 100 and a sea lane along y = 160, both from x = 0
// to x = 1000; strikes reach 60 points from a road.
const std::vector<engine::TripleRoute> kRoads = {
    {UnitLayer::earth, {Vec2(0, 100), Vec2(1000, 100)}, {}, {}},
    {UnitLayer::sea, {Vec2(0, 160), Vec2(1000, 160)}, {}, {}},
};

// Each event gets an achievement of the same name, value 1000000, so progress() can read how far
// every one of these events has counted during a test.
const char* const kEvents[] = {"spend_gold",   "build_tower", "upgrade_tower", "upgrade_towermax",
                               "collect_gold", "sell_tower",  "skip_enemies"};

// Each test gets fresh tower files, the achievements above and an empty leaving list; boards are
// made inside the tests, so a looping test can make several while the shared score counter and
// achievements carry over between its cases.
class GameBoardUnitsTest : public testsupport::BoardFixture {
protected:
    GameBoardUnitsTest() {
        writeTowers();
        std::string entries;
        for (const char* event : kEvents)
            entries += std::string("<a name=\"") + event + "\" event=\"" + event + "\" value=\"1000000\"/>";
        // Registers the achievements for every event in one go; progress() throws for any event
        // not listed here.
        useAchievements(entries);
        // Clears what earlier tests left in the shared static list.
        LeavingUnit::left().clear();
    }

    // Gear lives in the shared score counter, not on the board, so it persists across boards
    // within a test.
    static int gear() { return ScoreCounter::shared()->get(ScoreCounter::kGear); }
    static void setGear(int value) { ScoreCounter::shared()->set(ScoreCounter::kGear, value, false); }
    static int progress(const std::string& event) {
        // at() throws std::out_of_range for an event that was not registered.
        return engine::Achievements::shared()->achievements().at(event).progress;
    }

    // The laboratory level of "gun", after the catalogue's own unlocking.
    void labLevel(int level) {
        // Getting the shared catalogue first makes it load before the save is written, so its
        // unlocking cannot come after the level set here.
        engine::qkTowersInfo::shared();
        save().tower_upgradeLevel("gun", level);
    }

    // A level-1 gun on a new place at the point, paid with exactly its price.
    IntrusivePtr<Unit> placeGun(const Vec2& at) {
        // The new, already active place becomes the host's selection, which placeTower consumes
        // and removes.
        host->selectedPlace = StubPlace::create(at, true);
        // 70 gear is the level-1 gun's price, so the gear left afterwards is 0.
        setGear(70);
        return board->placeTower("gun");
    }

    // The upgrade of the tower, paid with exactly its price.
    void upgrade(const IntrusivePtr<Unit>& tower) {
        // The price of the next level is read from the catalogue: a level-1 gun pays the level-2
        // price of 110, a level-2 gun the level-3 price.
        setGear(static_cast<int>(engine::qkTowersInfo::shared()->cost("gun", tower->getCurrentLevel() + 1)));
        board->upgradeTower(tower);
    }

    // A unit of "ini/units/<name>.xml", its load log dropped.
    static IntrusivePtr<Unit> quietUnit(const std::string& name) {
        // Unit loading prints to stdout; the capture keeps that out of the test output and its
        // text is thrown away.
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = Unit::create("ini/units", name + ".xml");
        testing::internal::GetCapturedStdout();
        return unit;
    }

    // Each analytics record becomes one text such as
    // "event:TurretAtPlace,level:1,mode:normal,tower:gun", so whole sequences can be compared at
    // once.
    std::vector<std::string> analyticsTexts() const {
        std::vector<std::string> texts;
        for (const ParamCollection& record : analytics)
            texts.push_back(record.string());
        return texts;
    }
};

// Traces one purchase: the tower takes the selected place's position, the place goes away, and
// gear, achievements, sound and analytics each see exactly one build.
TEST_F(GameBoardUnitsTest, ATowerCostsExactlyItsPriceAndTakesThePlace) {
    makeBoard();
    labLevel(1);
    const IntrusivePtr<Unit> tower = placeGun(Vec2(200, 300));
    ASSERT_TRUE(tower);
    EXPECT_EQ(gear(), 0) << "70 gear buys the 70-gear tower";
    EXPECT_EQ(tower->getName(), "gun");
    EXPECT_EQ(tower->getRadius(), 100) << "from gun1.xml";
    EXPECT_EQ(tower->getCurrentLevel(), 1);
    EXPECT_EQ(tower->getMaxLevel(), 3);
    EXPECT_EQ(tower->getUpgradeLevel(), 1);
    EXPECT_EQ(tower->getPosition(), Vec2(200, 300));
    EXPECT_EQ(tower->getHealth(), 100);
    // The tower is the board's only unit, since nothing else was created.
    EXPECT_EQ(board->getUnits(), std::vector<IntrusivePtr<Unit>>{tower});
    // The order matters: resources load before the object is added, the gear is reported before
    // the place is removed, and onUnitCreated comes last.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"loadResources gun1", "addObject gun",
                                                     "onGearSpent 70 at 200.00x300.00",
                                                     "removeTowerPlace selected", "onUnitCreated gun"}));
    EXPECT_FALSE(host->selectedPlace) << "the place is gone";
    EXPECT_EQ(audio.effects, std::vector<std::string>{files / "audio/sound/Building.m4a"});
    // spend_gold counts gear (70), while build_tower counts towers (1).
    EXPECT_EQ(progress("spend_gold"), 70);
    EXPECT_EQ(progress("build_tower"), 1);
    EXPECT_EQ(board->getFinishParams().gearSpent, 70);
    EXPECT_EQ(analyticsTexts(),
              std::vector<std::string>{"event:TurretAtPlace,level:1,mode:normal,tower:gun"});
}

// Neither refusal may leave a trace: no unit, no gear taken, no host call, sound, analytics or
// spent gear.
TEST_F(GameBoardUnitsTest, NoTowerWithoutAPlaceOrWithoutTheGear) {
    makeBoard();
    // 69 is one gear under the level-1 price of 70.
    setGear(69);
    host->selectedPlace = StubPlace::create(Vec2(200, 300), true);
    EXPECT_FALSE(board->placeTower("gun")) << "one gear short";
    setGear(1000);
    host->selectedPlace = nullptr;
    EXPECT_FALSE(board->placeTower("gun")) << "no place chosen";

    EXPECT_TRUE(board->getUnits().empty());
    EXPECT_EQ(gear(), 1000);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(audio.effects.empty());
    EXPECT_TRUE(analytics.empty());
    EXPECT_EQ(board->getFinishParams().gearSpent, 0);
}

// The upgrade makes a new unit that replaces the old one at the end of the board's list, takes
// over its aiming state, and leaves the old unit with no target.
TEST_F(GameBoardUnitsTest, AnUpgradedTowerGoesOnWhereTheOldOneWasAndComesLast) {
    makeBoard();
    labLevel(3);
    const IntrusivePtr<Unit> first = placeGun(Vec2(200, 300));
    const IntrusivePtr<Unit> second = placeGun(Vec2(400, 300));
    const IntrusivePtr<Unit> creep = quietUnit("nobody");
    // The creep is never added to the board; it only gives the tower something to aim at so its
    // state turns to cocking.
    first->capture_targets({creep});
    first->update(0.1f);
    ASSERT_EQ(first->current_state()->get_string_name(), "cocking");
    // Clears the records of the two builds so only the upgrade's effects are checked.
    host->calls.clear();
    analytics.clear();
    audio.effects.clear();

    // 110 is the level-2 price, so exactly nothing remains.
    setGear(110);
    board->upgradeTower(first);
    ASSERT_EQ(board->getUnits().size(), 2u);
    EXPECT_EQ(board->getUnits()[0], second) << "the old tower's place in the order is not kept";
    const IntrusivePtr<Unit> upgraded = board->getUnits()[1];
    EXPECT_NE(upgraded, first);
    EXPECT_EQ(gear(), 0);
    EXPECT_EQ(upgraded->getRadius(), 110) << "from gun2.xml";
    EXPECT_EQ(upgraded->getCurrentLevel(), 2);
    // Only gun1.xml names maxlevel 3, so the upgraded unit must carry it over from the first
    // level.
    EXPECT_EQ(upgraded->getMaxLevel(), 3) << "only the first level's file names it";
    // The upgrade level follows the laboratory level of 3 set above.
    EXPECT_EQ(upgraded->getUpgradeLevel(), 3);
    EXPECT_EQ(upgraded->getPosition(), Vec2(200, 300));
    EXPECT_EQ(upgraded->current_state()->get_string_name(), "cocking") << "it goes on aiming";
    std::vector<IntrusivePtr<Unit>> targets;
    first->getTargets(targets);
    EXPECT_TRUE(targets.empty()) << "the replaced tower lets its target go";
    EXPECT_EQ(host->calls, (std::vector<std::string>{"loadResources gun2", "removeObject gun",
                                                     "addObject gun", "onGearSpent 110 at 200.00x300.00"}));
    EXPECT_EQ(audio.effects, std::vector<std::string>{files / "audio/sound/Building.m4a"});
    // Two builds and one upgrade: 70 + 70 + 110 = 250, the same sum as gearSpent.
    EXPECT_EQ(progress("spend_gold"), 70 + 70 + 110);
    EXPECT_EQ(progress("upgrade_tower"), 1);
    EXPECT_EQ(progress("upgrade_towermax"), 0);
    EXPECT_EQ(board->getFinishParams().gearSpent, 250);
    // The analytics record carries level 1, the level before the upgrade.
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"event:TurretUpgrade,level:1,mode:normal,tower:gun"})
        << "the level it had";

    // The laboratory level of 3 allows the second step, 2 to 3, which reaches the maximum and so
    // also counts for upgrade_towermax.
    upgrade(upgraded);
    EXPECT_EQ(board->getUnits().back()->getCurrentLevel(), 3);
    EXPECT_EQ(progress("upgrade_tower"), 2);
    EXPECT_EQ(progress("upgrade_towermax"), 1) << "level 3 is the maximum";
}

// An upgrade needs the current level below both the laboratory level and the maximum of 3, and
// gear of at least the next price; each refused case offers 1000 gear so only the named limit
// stops it.
TEST_F(GameBoardUnitsTest, UpgradesStopAtTheLaboratoryLevelTheMaximumAndTheGear) {
    const struct {
        const char* name;
        int lab;
        int level;
        int gear;
        bool upgrades;
    } cases[] = {
        {"below both, the exact price", 3, 1, 110, true},
        {"at its laboratory level 1", 1, 1, 1000, false},
        {"at its laboratory level 2", 2, 2, 1000, false},
        {"at its maximum level, the laboratory beyond", 5, 3, 1000, false},
        {"one gear short", 3, 1, 109, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard();
        labLevel(c.lab);
        IntrusivePtr<Unit> tower = placeGun(Vec2(200, 300));
        // Every upgrade replaces the tower, so the loop has to pick up the new last unit each time
        // before looking at its level.
        while (tower->getCurrentLevel() < c.level) {
            upgrade(tower);
            tower = board->getUnits().back();
        }
        // The spent gear and the host call count are taken just before the checked upgrade, so
        // only its own effects are compared.
        const int spent = board->getFinishParams().gearSpent;
        const std::size_t calls = host->calls.size();
        setGear(c.gear);
        board->upgradeTower(tower);
        EXPECT_EQ(board->getUnits().back()->getCurrentLevel(), c.upgrades ? c.level + 1 : c.level);
        // A refused upgrade leaves the very same object last; a done one puts a new object there.
        EXPECT_EQ(board->getUnits().back() == tower, !c.upgrades);
        // The 110 price holds only for the one upgrading case, which starts at level 1.
        EXPECT_EQ(gear(), c.upgrades ? c.gear - 110 : c.gear) << "nothing is paid for nothing";
        EXPECT_EQ(board->getFinishParams().gearSpent, c.upgrades ? spent + 110 : spent);
        EXPECT_EQ(host->calls.size() > calls, c.upgrades);
    }
    makeBoard();
    // A null tower is ignored without a host call.
    board->upgradeTower(nullptr);
    EXPECT_TRUE(host->calls.empty()) << "no tower, nothing";
}

TEST_F(GameBoardUnitsTest, UpgradingATowerOffTheBoardStopsTheProgram) {
    makeBoard();
    labLevel(3);
    const IntrusivePtr<Unit> tower = placeGun(Vec2(200, 300));
    // Once sold, the tower is no longer among the board's units.
    board->sellTower(tower);
    setGear(1000);
    // EXPECT_DEATH takes a regular expression, so the parentheses in the assertion text are
    // escaped.
    EXPECT_DEATH(board->upgradeTower(tower), "iter != m_units.end\\(\\)");
}

// Selling pays back 0.6 of the current level's price, gives back an active place where the tower
// stood, and takes the refund off the gear spent.
TEST_F(GameBoardUnitsTest, SellingRefundsThePriceAndLeavesAnActivePlace) {
    makeBoard();
    labLevel(3);
    const IntrusivePtr<Unit> kept = placeGun(Vec2(100, 100));
    // The sold tower is level 2, at (200, 300); the one at (100, 100) stays level 1 and must stay
    // on the board.
    upgrade(placeGun(Vec2(200, 300)));
    const IntrusivePtr<Unit> tower = board->getUnits().back();
    host->calls.clear();
    analytics.clear();
    audio.effects.clear();
    setGear(5);

    board->sellTower(tower);
    // 0.6 × 110 = 66, added to the 5 already held.
    EXPECT_EQ(gear(), 5 + 66) << "0.6 of level 2's 110 gear";
    EXPECT_EQ(board->getUnits(), std::vector<IntrusivePtr<Unit>>{kept});
    ASSERT_EQ(host->places.size(), 1u);
    EXPECT_EQ(host->places[0].x, 200);
    EXPECT_EQ(host->places[0].y, 300);
    EXPECT_TRUE(host->places[0].active) << "built on at once";
    EXPECT_EQ(host->calls, (std::vector<std::string>{"addTowerPlace", "removeObject gun"}));
    // Spent 70 + 70 + 110 = 250, less the 66 refund, leaves 184.
    EXPECT_EQ(board->getFinishParams().gearSpent, 70 + 70 + 110 - 66);
    EXPECT_EQ(progress("collect_gold"), 66);
    EXPECT_EQ(progress("sell_tower"), 1);
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"event:TurretSell,level:2,mode:normal,tower:gun"});

    host->calls.clear();
    // Selling the same tower again and selling null both do nothing: gear stays 71 and the host
    // sees no call.
    board->sellTower(tower);
    board->sellTower(nullptr);
    EXPECT_EQ(gear(), 71) << "a tower sold once is off the board";
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(GameBoardUnitsTest, TowerEventsNameTheHardMode) {
    // A level whose only mode is hard, so loadLevel can switch the board to hard mode.
    writeLevel(0, "<level><hard startscore=\"70\" healths=\"5\"/></level>");
    makeBoard();
    labLevel(3);
    testing::internal::CaptureStdout();
    // Loading prints to stdout; the output is captured and thrown away, and the analytics from
    // loading are cleared so only the tower events remain.
    board->loadLevel(0, engine::GameBoard::kHardMode);
    testing::internal::GetCapturedStdout();
    analytics.clear();
    upgrade(placeGun(Vec2(200, 300)));
    board->sellTower(board->getUnits().back());
    // Build, upgrade and sell each report mode:hard, and the sale reports level 2, the level it
    // was sold at.
    EXPECT_EQ(analyticsTexts(), (std::vector<std::string>{"event:TurretAtPlace,level:1,mode:hard,tower:gun",
                                                          "event:TurretUpgrade,level:1,mode:hard,tower:gun",
                                                          "event:TurretSell,level:2,mode:hard,tower:gun"}));
}

TEST_F(GameBoardUnitsTest, ATowerWithoutItsFileStopsTheProgram) {
    makeBoard();
    // No gun4.xml exists, so asking for level 4 directly stops the program with the missing file's
    // name.
    EXPECT_DEATH(board->buildTower("gun", 4, nullptr), "no tower file ini/units/gun4.xml");
}

// The upgrade's file is named by the tower's own files: the stop names
// which of them asked for it.
TEST_F(GameBoardUnitsTest, AnUpgradeWithoutItsFileNamesTheFileThatAskedForIt) {
    // Each case edits one tower file, replacing the first occurrence of from with to, raises the
    // tower to level, and then expects the stop to name the missing file, the file that asked for
    // it and the attribute behind the name.
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        int level;
        const char* report;
    };
    const Case cases[] = {
        {"a tower without a name", "ini/units/gun1.xml", R"(name="gun")", R"(name="")", 1,
         R"(no tower file ini/units/2.xml for ini/units/gun1.xml: /unit, attribute "name" = "")"},
        {"levels past its files", "ini/units/gun1.xml", R"(maxlevel="3")", R"(maxlevel="4")", 3,
         R"(no tower file ini/units/gun4.xml for ini/units/gun1.xml: /unit, attribute "maxlevel" = "4")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewriting the tower files undoes the previous case's edit before this one makes its own.
        writeTowers();
        makeBoard();
        // Laboratory level 5 is above every level reached here, so the laboratory never stops the
        // upgrade.
        labLevel(5);
        // text.find must find c.from; without it the replace would throw instead of editing.
        std::string text = files.read(files / c.file);
        files.write(c.file, text.replace(text.find(c.from), std::strlen(c.from), c.to));
        IntrusivePtr<Unit> tower = placeGun(Vec2(200, 300));
        while (tower->getCurrentLevel() < c.level) {
            upgrade(tower);
            tower = board->getUnits().back();
        }
        // A nameless tower has no laboratory level of its own to stop it.
        tower->setUpgradeLevel(5);
        setGear(1000);
        // The report is full of regex characters, so regexLiteral turns it into a pattern for
        // EXPECT_DEATH.
        EXPECT_DEATH(board->upgradeTower(tower), testsupport::regexLiteral(c.report));
    }
}

// Digging an inactive place always costs 150 gear, even when that drives gear below zero; an
// active place is left alone at no cost.
TEST_F(GameBoardUnitsTest, DiggingTrustsTheCallersGearCheck) {
    const struct {
        const char* name;
        bool active;
        int gear;
        int gearAfter;
        bool digs;
    } cases[] = {
        {"an inactive place", false, 200, 50, true},
        {"short of gear: the dig menu would not have asked", false, 100, -50, true},
        {"an active place", true, 200, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard();
        audio.effects.clear();
        setGear(c.gear);
        const IntrusivePtr<StubPlace> place = StubPlace::create(Vec2(40, 60), c.active);
        board->activateTowerPlace(place);
        EXPECT_EQ(gear(), c.gearAfter);
        EXPECT_EQ(place->activations, c.digs ? 1 : 0);
        EXPECT_EQ(host->calls, c.digs ? std::vector<std::string>{"onGearSpent 150 at 40.00x60.00"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(audio.effects, c.digs ? std::vector<std::string>{files / "audio/sound/Clearing.m4a"}
                                        : std::vector<std::string>{});
    }
    // A null place is ignored without a host call.
    board->activateTowerPlace(nullptr);
    EXPECT_TRUE(host->calls.empty());
}

// A drop point counts only within 60 points of an earth road; the paratrooper leaves after its
// lifetime, and a lifecost takes lives, counts as a skipped enemy and plays one sound.
TEST_F(GameBoardUnitsTest, AParatrooperLandsOnlyByAnEarthRoadAndLeavesWhenItsTimeIsUp) {
    files.write("ini/units/trooper.xml", "<unit name=\"trooper\" unittype=\"desant\"/>");
    files.write("ini/units/costly_trooper.xml", "<unit name=\"costly\" unittype=\"desant\" lifecost=\"2\"/>");
    const struct {
        const char* name;
        const char* file;
        int livesAfter;
        int skipped;
        bool damageSound;
    } cases[] = {
        {"no life cost", "trooper", 10, 0, false},
        {"a life cost of 2", "costly_trooper", 8, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard<SeamBoard>();
        // makeBoard<SeamBoard> makes the board a SeamBoard, so the cast reaches its record of made
        // units.
        auto& seams = static_cast<SeamBoard&>(*board);
        board->setRoutes(kRoads);
        // Lives are set to 10 in each case so the lifecost of 2 shows as 8.
        ScoreCounter::shared()->set(ScoreCounter::kLives, 10, false);
        audio.effects.clear();
        LeavingUnit::left().clear();
        // Achievement progress carries over between cases, so the skip count is read as a
        // difference.
        const int skippedBefore = progress("skip_enemies");

        // The earth road is 70 points away and the sea lane 130, both beyond the 60-point reach,
        // so no unit is even made.
        EXPECT_FALSE(board->createDesant(c.file, Vec2(500, 30), 5)) << "70 points above the road";
        EXPECT_TRUE(seams.made.empty());
        // At y = 50 the earth road is 50 points away, within reach.
        const IntrusivePtr<Unit> trooper = board->createDesant(c.file, Vec2(500, 50), 5);
        ASSERT_TRUE(trooper) << "50 points above it";
        EXPECT_EQ(seams.made,
                  std::vector<std::string>{std::string("desant ") + c.file + ".xml at 500.00x50.00"});
        EXPECT_EQ(trooper->getPosition(), Vec2(500, 50));
        EXPECT_EQ(board->getUnits(), std::vector<IntrusivePtr<Unit>>{trooper});

        // After 4.9 s the paratrooper is still there; the next 0.1 s brings the total to its 5 s
        // lifetime.
        board->updateSkills(4.9f);
        EXPECT_EQ(board->getUnits().size(), 1u);
        EXPECT_TRUE(LeavingUnit::left().empty());
        board->updateSkills(0.1f);
        EXPECT_TRUE(board->getUnits().empty()) << "5 s are up";
        EXPECT_EQ(LeavingUnit::left(), std::vector<std::string>{trooper->getName()}) << "told once, first";
        // The host sees exactly one removeObject, for the paratrooper.
        EXPECT_EQ(host->callsStartingWith("removeObject"),
                  std::vector<std::string>{"removeObject " + trooper->getName()});
        EXPECT_EQ(ScoreCounter::shared()->get(ScoreCounter::kLives), c.livesAfter);
        EXPECT_EQ(progress("skip_enemies") - skippedBefore, c.skipped);
        EXPECT_EQ(audio.effects.size(), c.damageSound ? 1u : 0u);
        // Later updates do not tell the removed unit again.
        board->updateSkills(10);
        EXPECT_EQ(LeavingUnit::left().size(), 1u) << "gone for good";
    }
}

TEST_F(GameBoardUnitsTest, ALifetimeThatIsNoNumberRunsOutAtOnce) {
    files.write("ini/units/trooper.xml", "<unit name=\"trooper\" unittype=\"desant\"/>");
    makeBoard<SeamBoard>();
    board->setRoutes(kRoads);
    // (500, 100) lies on the earth road; the NaN lifetime is accepted at creation.
    ASSERT_TRUE(board->createDesant("trooper", Vec2(500, 100), std::numeric_limits<float>::quiet_NaN()));
    // A NaN lifetime must not keep the unit forever; the first update removes it.
    board->updateSkills(0.01f);
    EXPECT_TRUE(board->getUnits().empty()) << "rather than never";
}

TEST_F(GameBoardUnitsTest, AClearedBoardForgetsItsParatroopers) {
    files.write("ini/units/trooper.xml", "<unit name=\"trooper\" unittype=\"desant\"/>");
    makeBoard<SeamBoard>();
    board->setRoutes(kRoads);
    ASSERT_TRUE(board->createDesant("trooper", Vec2(500, 100), 5));
    // clear() drops the paratrooper along with its lifetime, so a later update finds nothing to
    // expire.
    board->clear();
    board->updateSkills(10);
    EXPECT_TRUE(LeavingUnit::left().empty())
        << "a restarted level has no paratrooper of the last one to expire";
}

// None of the strike files exist here, though (500, 100) lies on the earth road, so only the
// missing files refuse the strikes.
TEST_F(GameBoardUnitsTest, AStrikeWithoutItsUnitFilePlacesNothing) {
    makeBoard<SeamBoard>();
    board->setRoutes(kRoads);
    testing::internal::CaptureStdout();
    const IntrusivePtr<Unit> bomb = board->createAirbomb(Vec2(500, 100));
    const IntrusivePtr<Unit> mine = board->createLandmines(Vec2(500, 100), 2);
    const IntrusivePtr<Unit> item = board->createUnitAtPoint(Vec2(500, 100), "nowhere");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(mine);
    EXPECT_FALSE(item);
    EXPECT_TRUE(board->getUnits().empty()) << "no blank unit to hold up the end of the level";
    // The log names the missing file; it is printed if the check fails.
    EXPECT_NE(log.find("no unit file ini/units/airplane_earth.xml; nothing is placed"), std::string::npos)
        << log;
}

// The earth road is at y = 100 and the sea lane at y = 160, with a 60-point reach: 215 is 55 from
// the sea only, 45 is 55 from the earth only, 125 is 25 from the earth and 35 from the sea, 135
// the other way round, 130 is 30 from both and picks the sea, and 300 is 140 from the nearer lane.
TEST_F(GameBoardUnitsTest, AnAirStrikeTakesTheNearerRoadTheSeaOnATie) {
    const struct {
        const char* name;
        float y;
        const char* file;
    } cases[] = {
        {"near the sea only", 215, "airplane_water.xml"}, {"near the earth only", 45, "airplane_earth.xml"},
        {"nearer the earth", 125, "airplane_earth.xml"},  {"nearer the sea", 135, "airplane_water.xml"},
        {"as near either", 130, "airplane_water.xml"},    {"near neither", 300, nullptr},
    };
    files.write("ini/units/airplane_water.xml", "<unit name=\"airplane_water\"/>");
    files.write("ini/units/airplane_earth.xml", "<unit name=\"airplane_earth\"/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard<SeamBoard>();
        auto& seams = static_cast<SeamBoard&>(*board);
        board->setRoutes(kRoads);
        testing::internal::CaptureStdout();
        const IntrusivePtr<Unit> bomb = board->createAirbomb(Vec2(500, c.y));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<bool>(bomb), c.file != nullptr);
        // The bomb is shown through the host with one addObject but never joins the board's units.
        EXPECT_TRUE(board->getUnits().empty()) << "it flies over the board, not on it";
        if (!c.file) {
            EXPECT_TRUE(seams.made.empty());
            EXPECT_TRUE(host->calls.empty());
            continue;
        }
        EXPECT_EQ(seams.made, std::vector<std::string>{std::string("airbomb ") + c.file + " at " +
                                                       toStr(Vec2(500, c.y))});
        EXPECT_EQ(host->callsStartingWith("addObject").size(), 1u);
    }
}

// The mine file gives radius 40, and the mines are set 20 points from the chosen point, half that
// radius.
TEST_F(GameBoardUnitsTest, LandMinesLieOnACircleAroundAPointByAnEarthRoad) {
    files.write("ini/units/landmine.xml", "<unit name=\"landmine\" radius=\"40\"/>");
    makeBoard<SeamBoard>();
    auto& seams = static_cast<SeamBoard&>(*board);
    board->setRoutes(kRoads);
    // y = 200 is 40 from the sea lane but 100 from the earth road, so no mine is laid.
    EXPECT_FALSE(board->createLandmines(Vec2(500, 200), 3)) << "by the sea lane only";
    // A count of zero lays nothing and returns null.
    EXPECT_FALSE(board->createLandmines(Vec2(500, 100), 0)) << "none asked for";
    EXPECT_TRUE(seams.made.empty());

    // The returned mine is the last of the three added.
    const IntrusivePtr<Unit> last = board->createLandmines(Vec2(500, 100), 3);
    ASSERT_EQ(board->getUnits().size(), 3u);
    EXPECT_EQ(board->getUnits().back(), last);
    EXPECT_EQ(seams.made, std::vector<std::string>(3, "mine landmine.xml"));
    for (const IntrusivePtr<Unit>& mine : board->getUnits())
        EXPECT_NEAR((mine->getPosition() - Vec2(500, 100)).length(), 20, 1e-3) << "half the mine's radius";
    EXPECT_EQ(host->callsStartingWith("addObject").size(), 3u);
}

TEST_F(GameBoardUnitsTest, ABonusItemsUnitNeedsARoadOfItsLayer) {
    files.write("ini/units/boat.xml", "<unit name=\"boat\" unitlayer=\"sea\"/>");
    makeBoard();
    board->setRoutes(kRoads);
    // This point lies on the earth road and 60 points from the sea lane; the sea boat is refused
    // there.
    EXPECT_FALSE(board->createUnitAtPoint(Vec2(500, 100), "boat")) << "on the earth road";
    // At y = 170 the sea lane is 10 points away, and the boat stands exactly on the given point.
    const IntrusivePtr<Unit> boat = board->createUnitAtPoint(Vec2(500, 170), "boat");
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->getPosition(), Vec2(500, 170));
    EXPECT_EQ(board->getUnits(), std::vector<IntrusivePtr<Unit>>{boat});
    EXPECT_EQ(host->calls, std::vector<std::string>{"addObject boat"});
}

// A creep starts at the given point partway along its path, not at the path's first point.
TEST_F(GameBoardUnitsTest, ACreepSentAlongAPathStartsWhereItIsToldAndKeepsItsDepth) {
    files.write("ini/units/walker.xml", "<unit name=\"walker\" unitlayer=\"sky\"/>");
    makeBoard();
    const IntrusivePtr<Unit> creep =
        board->createCreep("walker", {Vec2(100, 100), Vec2(300, 100)}, Vec2(150, 100));
    ASSERT_TRUE(creep);
    EXPECT_EQ(creep->getName(), "walker");
    EXPECT_EQ(creep->getMover().getPosition(), Vec2(150, 100));
    EXPECT_EQ(board->getUnits(), std::vector<IntrusivePtr<Unit>>{creep});
    // Here onUnitCreated comes before addObject, the reverse of a tower's order.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"onUnitCreated walker", "addObject walker"}));
    // The sky layer gives depth 9000, whatever depth the host would give.
    EXPECT_EQ(creep->getLocalZOrder(), 9000) << "a flyer's own depth, not the host's";
}

TEST_F(GameBoardUnitsTest, WhoeverAimedAtALeavingUnitLooksAgain) {
    makeBoard();
    // The leaving unit is never added to the board; leaveBoard still clears it and the others' aim
    // at it.
    const IntrusivePtr<Unit> leaving = LeavingUnit::create("ini/units", "nobody.xml");
    const IntrusivePtr<Unit> staying = quietUnit("nobody");
    const IntrusivePtr<Unit> aimsAtLeaving = quietUnit("nobody");
    const IntrusivePtr<Unit> aimsAtStaying = quietUnit("nobody");
    for (const IntrusivePtr<Unit>& unit : {staying, aimsAtLeaving, aimsAtStaying})
        board->addUnit(unit);
    aimsAtLeaving->capture_targets({leaving});
    aimsAtStaying->capture_targets({staying});
    // The leaving unit aims too, so the test can see it drop its own target.
    leaving->capture_targets({staying});

    board->leaveBoard(leaving);
    std::vector<IntrusivePtr<Unit>> targets;
    // getTargets replaces the vector's contents, which the third check relies on after the second
    // filled it.
    aimsAtLeaving->getTargets(targets);
    EXPECT_TRUE(targets.empty());
    aimsAtStaying->getTargets(targets);
    EXPECT_EQ(targets, std::vector<IntrusivePtr<Unit>>{staying});
    leaving->getTargets(targets);
    EXPECT_TRUE(targets.empty()) << "the leaving unit lets its own go too";
    EXPECT_EQ(LeavingUnit::left().size(), 1u);
}

TEST_F(GameBoardUnitsTest, TheStrikesUnitsAreOfTheirKinds) {
    files.write("ini/units/trooper.xml", "<unit name=\"trooper\" unittype=\"desant\"/>");
    files.write("ini/units/landmine.xml", "<unit name=\"landmine\" radius=\"40\"/>");
    // A plain board, without seams, so the strikes make units of the board's own kinds.
    makeBoard();
    board->setRoutes(kRoads);
    testing::internal::CaptureStdout();
    // y = 90 is 10 points from the earth road.
    const IntrusivePtr<Unit> trooper = board->createDesant("trooper", Vec2(500, 90), 5);
    const IntrusivePtr<Unit> mine = board->createLandmines(Vec2(500, 100), 1);
    // No nobody_here.xml exists, so nothing is made and the log says so.
    const IntrusivePtr<Unit> nobody = board->createDesant("nobody_here", Vec2(500, 90), 5);
    const std::string log = testing::internal::GetCapturedStdout();

    const auto* desant = dynamic_cast<engine::UnitDesant*>(trooper.ptr());
    ASSERT_TRUE(desant);
    EXPECT_EQ(desant->getHomePosition(), Vec2(500, 90)) << "it guards the drop point";
    EXPECT_EQ(desant->getPosition(), Vec2(500, 90)) << "and stands on it";
    EXPECT_TRUE(dynamic_cast<engine::LandMine*>(mine.ptr()));
    EXPECT_FALSE(nobody);
    // Only the paratrooper and the one mine joined the board.
    EXPECT_EQ(board->getUnits().size(), 2u);
    EXPECT_NE(log.find("no unit file ini/units/nobody_here.xml; nothing is placed"), std::string::npos)
        << log;
}

}  // namespace
