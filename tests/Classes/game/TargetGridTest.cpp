// The target grid only narrows the search: on random layouts (units of every
// kind and layer, on and off the board's edges, dead, entering, holding
// targets valid or not) the board's refresh through the grid gives every
// shooter exactly the targets a scan of the whole unit list gives.
#include "Classes/game/TargetGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Unit.h"
#include "tests/Classes/game/BoardFixture.h"

namespace {

using engine::MachineUnit;
using engine::TargetGrid;
using engine::Unit;
using engine::Vec2;
using Units = std::vector<IntrusivePtr<Unit>>;

// Three routes on y = 400: route 0 keeps the default layer, route 1 is sky and route 2 is sea. The
// unit files mix kinds, layers and target counts. tower3 allows only earth and tower5 only sky and
// sea.
class TargetGridTest : public testsupport::BoardFixture {
protected:
    void SetUp() override {
        files.write("ini/units/creep.xml", R"(<unit health="100" maxtargets="2"/>)");
        files.write("ini/units/flyer.xml", R"(<unit health="100" unitlayer="sky"/>)");
        files.write("ini/units/swimmer.xml", R"(<unit health="100" unitlayer="sea"/>)");
        files.write("ini/units/hero.xml", R"(<unit health="100" unittype="hero" maxtargets="3"/>)");
        files.write("ini/units/desant.xml", R"(<unit health="100" unittype="desant"/>)");
        files.write("ini/units/blob.xml", R"(<unit health="100" unittype="other" maxtargets="4"/>)");
        files.write("ini/units/tower1.xml", R"(<unit unittype="tower" maxtargets="1"/>)");
        files.write("ini/units/tower3.xml",
                    R"(<unit unittype="tower" maxtargets="3" allowtargets="earth"/>)");
        files.write("ini/units/tower5.xml",
                    R"(<unit unittype="tower" maxtargets="5" allowtargets="sky,sea"/>)");
        makeBoard();
        engine::TripleRoute route;
        route.main = {Vec2(0, 400), Vec2(1000, 400)};
        std::vector<engine::TripleRoute> routes(3, route);
        routes[1].type = engine::UnitLayer::sky;
        routes[2].type = engine::UnitLayer::sea;
        board->setRoutes(routes);
    }

    // Every unit's targets, in board order.
    std::vector<Units> targets() const {
        // One list per board unit, so the two refreshes compare index by index.
        std::vector<Units> out;
        for (const IntrusivePtr<Unit>& unit : board->getUnits()) {
            out.emplace_back();
            unit->getTargets(out.back());
        }
        return out;
    }
    // held is indexed like the board's list and must be no longer than it.
    void giveTargets(const std::vector<Units>& held) {
        for (std::size_t i = 0; i < held.size(); ++i)
            board->getUnits()[i]->capture_targets(held[i]);
    }
};

TEST_F(TargetGridTest, TheGridTakesTheTargetsAPlainScanTakes) {
    const char* kinds[] = {"creep",  "creep", "creep",  "flyer",  "swimmer", "hero",
                           "desant", "blob",  "tower1", "tower3", "tower5"};
    testing::internal::CaptureStdout();
    // 240 units cycle through the eleven kinds, so each kind appears 21 or 22 times. Flyers take
    // route 1 and swimmers route 2.
    for (int i = 0; i < 240; ++i) {
        const std::string kind = kinds[i % std::size(kinds)];
        board->createCreepOnRoute(kind, engine::RouteSubType::main,
                                  kind == "flyer"     ? 1
                                  : kind == "swimmer" ? 2
                                                      : 0);
    }
    testing::internal::GetCapturedStdout();
    const Units& units = board->getUnits();

    // A fixed seed makes every run draw the same 40 layouts.
    std::mt19937 random(20240522);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    // Pinned coordinates: one of the first four may replace x and one of the last two may replace
    // y, each with chance 0.05. They come in pairs half a unit apart.
    const float edges[] = {30, 30.5f, 994, 993.5f, 738, 737.5f};
    std::size_t taken = 0;
    for (int layout = 0; layout < 40; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        // Crowds round a few points, as creeps bunch on their roads.
        const Vec2 crowd(uniform(0, 1024), uniform(0, 768));
        for (const IntrusivePtr<Unit>& unit : units) {
            // Half of the units crowd near a random point. The rest land anywhere from 40 before 0
            // to 40 past 1024 across and 768 up.
            Vec2 at = chance(0.5) ? crowd + Vec2(uniform(-150, 150), uniform(-80, 80))
                                  : Vec2(uniform(-40, 1064), uniform(-40, 808));
            if (chance(0.05)) at.x = edges[random() % 4];
            if (chance(0.05)) at.y = edges[4 + random() % 2];
            unit->setPosition(at);
            // Most reaches are up to 300, with rare zero and 5000 reaches to test the ends.
            unit->setRadius(chance(0.05) ? 0.0f : chance(0.05) ? 5000.0f : uniform(0, 300));
            // One unit in ten is dead, with health in [-10, 0).
            unit->setHealth(chance(0.1) ? uniform(-10, 0) : uniform(0.01f, 100));
            // A rare unit takes any type from 0 to 5, so a type that disagrees with its file also
            // occurs.
            if (chance(0.05)) unit->setUnitType(static_cast<int>(random() % 6));
            unit->set_state(chance(0.1) ? MachineUnit::state_enter : MachineUnit::state_move);
        }
        // What each unit held from before: anything, valid or not.
        std::vector<Units> held(units.size());
        // Up to getMaxTargets picks, each made with chance 0.3 and stopped at the first miss. A
        // pick may repeat, be the unit itself, or be dead or out of reach.
        for (std::size_t i = 0; i < units.size(); ++i) {
            const int most = units[i]->getMaxTargets();
            for (int t = 0; t < most && chance(0.3); ++t)
                held[i].push_back(units[random() % units.size()]);
        }

        // Both passes start from the same held targets, so only the scan mode differs between
        // them.
        board->setPlainTargetScan(true);
        giveTargets(held);
        board->refreshTargetsForTowers();
        const std::vector<Units> plain = targets();

        board->setPlainTargetScan(false);
        giveTargets(held);
        board->refreshTargetsForTowers();
        const std::vector<Units> grid = targets();

        ASSERT_EQ(grid.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            // Order counts: the grid must give the same targets in the same order.
            EXPECT_EQ(grid[i], plain[i]) << "unit " << i << " " << units[i]->getName();
            taken += plain[i].size();
        }
    }
    // This guards against layouts in which no unit takes anything, which would pass trivially.
    EXPECT_GT(taken, 2000u) << "the layouts give the shooters plenty to take";
}

// Units 0 to 4 are creeps and unit 5 is a hero. found holds indices into the list passed to build,
// in that list's order.
TEST_F(TargetGridTest, AQueryGivesCandidatesInBoardOrderAndNothingForANegativeReach) {
    testing::internal::CaptureStdout();
    Units units;
    for (const Vec2& at : {Vec2(500, 400), Vec2(100, 100), Vec2(520, 405), Vec2(10, 400), Vec2(499, 399)}) {
        units.push_back(board->createCreepOnRoute("creep", engine::RouteSubType::main, 0));
        units.back()->setPosition(at);
    }
    units.push_back(board->createCreepOnRoute("hero", engine::RouteSubType::main, 0));
    units.back()->setPosition(510, 400);
    testing::internal::GetCapturedStdout();
    TargetGrid grid;
    grid.build(units);
    // Starts with 99 to show that query replaces the list rather than appending to it.
    std::vector<std::uint32_t> found = {99};
    const unsigned creeps = 1u << static_cast<int>(engine::UnitType::creep);
    // The mask has one bit per unit type. At reach 30 around (500, 400), creeps 0, 2 and 4 are
    // found; creeps 1 and 3 are hundreds away.
    grid.query(Vec2(500, 400), 30, creeps, found);
    EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 2, 4})) << "outside the board is left out";
    // A creep's attackable mask leaves creeps out and takes the hero, which is 10 away.
    grid.query(Vec2(500, 400), 30, TargetGrid::attackableTypes(static_cast<int>(engine::UnitType::creep)),
               found);
    EXPECT_EQ(found, std::vector<std::uint32_t>{5}) << "a creep looks for heroes and paratroopers";
    // A negative or NaN reach returns nothing and still clears the list.
    for (const float reach : {-1.0f, std::nanf("")}) {
        grid.query(Vec2(500, 400), reach, creeps, found);
        EXPECT_TRUE(found.empty());
    }
    // A type outside the known kinds maps to an empty mask.
    EXPECT_EQ(TargetGrid::attackableTypes(9), 0u);
}

}  // namespace
