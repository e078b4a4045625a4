// The second hero's sniper shot on a board: when it marks, whom (the last
// creep in reach, never a paratrooper, tower or the hero), when it fires and
// lets go, that nothing else of the hero runs meanwhile, and what a walk or
// a death in the middle of it does.
#include "Classes/game/unit/UnitSniper.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/game/GameBoard.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/support/ScoreCounter.h"
#include "tests/Classes/game/BoardFixture.h"
#include "tests/support/RegexLiteral.h"

namespace {

using engine::Hero2;
using engine::Unit;
using engine::UnitLayer;
using engine::UnitSniper;
using engine::Vec2;

// A hero standing by a road along y = 300 that marks every 10 s, fires 2 s
// after marking and cools down for 0.5 s.
std::string sniperFile(const std::string& aim) {
    // The aim elements are spliced in before the effects. The machine allows death from stop or
    // move, a way back from death to stop, and a death of 3 s, so one test can revive the hero.
    return R"(<unit type="hero2" name="hero2" unittype="hero" health="200" velocity="100" regeneration="10">
        <skills><sniper delay="10" prepare="2" colling="0.5" radius="300">)" +
           aim + R"(<effects><positive damage="30"/></effects></sniper></skills>
        <machine_unit start_state="stop"><transitions>
            <stop move="move"/><move stop="stop"/><stop die="death"/><move die="death"/>
            <stop live="stop"/><death stop="stop"/></transitions>
            <params><state_death duration="3"/></params></machine_unit></unit>)";
}

// An aim node named "aim" and an action to run on it. Together they are what a complete sniper
// file needs.
const char kAim[] = R"(<aim type="node" name="aim"/><aim_action value="RotateBy[1, 90]"/>)";

// Every test has one road along y = 300 from x 100 to 900. Creep, desant and tower files differ
// only in their unittype, so the sniper can tell them apart by type alone.
class UnitSniperTest : public testsupport::BoardFixture {
protected:
    UnitSniperTest() {
        files.write("ini/units/hero/sniper.xml", sniperFile(kAim));
        for (const char* type : {"creep", "desant", "tower"})
            files.write(
                std::string("ini/units/") + type + ".xml",
                std::string("<unit name=\"") + type + "\" unittype=\"" + type + "\" health=\"100\"/>");
        makeBoard();
        board->setRoutes({{UnitLayer::earth, {Vec2(100, 300), Vec2(900, 300)}, {}, {}}});
        engine::ScoreCounter::shared()->set(engine::ScoreCounter::kLives, 10, false);
    }

    // The hero stands at (300, 300) on the road, so any unit on the road within 300 of that point
    // is in reach.
    IntrusivePtr<Hero2> sniper(const std::string& file = "sniper.xml") {
        testing::internal::CaptureStdout();
        IntrusivePtr<Hero2> hero = Hero2::create("ini/units/hero", file);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(hero);
        hero->setPosition(300, 300);
        board->addUnit(hero);
        return hero;
    }
    IntrusivePtr<Unit> unitAt(const char* type, const Vec2& at) {
        testing::internal::CaptureStdout();
        IntrusivePtr<Unit> unit = Unit::create("ini/units", std::string(type) + ".xml");
        testing::internal::GetCapturedStdout();
        unit->setPosition(at);
        board->addUnit(unit);
        return unit;
    }
    // The sniper must be the hero's first skill. If the cast fails, EXPECT_NE reports it, but the
    // reference is still taken.
    static UnitSniper& skill(Hero2& hero) {
        auto* sniper = dynamic_cast<UnitSniper*>(hero.getSkills().front().ptr());
        EXPECT_NE(sniper, nullptr);
        return *sniper;
    }
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
};

// Reach is 300 from x 300. The creeps at 350 and 250 are inside it, and the one at 800 is 500
// away. The desant and the tower are close but never chosen. Twenty frames of 0.5 s make exactly
// 10 s with no mark; the 21st frame marks. Four more frames, 2 s in all, fire 30 damage. One more
// 0.5 s lets go.
TEST_F(UnitSniperTest, MarksTheLastCreepInReachAfterItsDelayShootsItAndLetsGo) {
    const IntrusivePtr<Hero2> hero = sniper();
    const IntrusivePtr<Unit> first = unitAt("creep", Vec2(350, 300));
    const IntrusivePtr<Unit> later = unitAt("creep", Vec2(250, 310));
    unitAt("desant", Vec2(320, 300));
    unitAt("tower", Vec2(330, 300));
    unitAt("creep", Vec2(800, 300));  // out of reach
    UnitSniper& shot = skill(*hero);

    for (int frame = 0; frame < 20; ++frame)
        hero->update(0.5f);
    EXPECT_EQ(shot.getTarget(), nullptr) << "10 s of waiting";
    hero->update(0.5f);
    EXPECT_EQ(shot.getTarget(), later.ptr()) << "the later of the two creeps in reach";
    EXPECT_EQ(shot.getAimNode()->getParent(), later.ptr());
    EXPECT_EQ(shot.getAimNode()->getLocalZOrder(), 999);
    EXPECT_TRUE(shot.isBusy());
    // Health is set below the 200 maximum, so regeneration, if it ran, would show.
    hero->setHealth(100);
    const float healthWhileAiming = hero->getHealth();

    for (int frame = 0; frame < 3; ++frame)
        hero->update(0.5f);
    EXPECT_FLOAT_EQ(later->getHealth(), 100) << "1.5 s of the 2";
    hero->update(0.5f);
    EXPECT_FLOAT_EQ(later->getHealth(), 70) << "shot 2 s after the mark";
    EXPECT_FLOAT_EQ(first->getHealth(), 100) << "at it alone";
    EXPECT_EQ(shot.getAimNode()->getParent(), later.ptr()) << "marked while it cools down";
    EXPECT_FLOAT_EQ(hero->getHealth(), healthWhileAiming) << "busy: no regeneration";
    hero->update(0.5f);
    EXPECT_EQ(shot.getAimNode()->getParent(), nullptr) << "0.5 s after the shot";
    EXPECT_EQ(shot.getTarget(), nullptr);
    EXPECT_FALSE(shot.isBusy());
    hero->update(0.5f);
    EXPECT_GT(hero->getHealth(), healthWhileAiming) << "free again";
}

// The 10 s delay passes before the creep arrives. The hero then walks to x 340, and no search is
// made while it walks. In the first frame standing it marks the creep 160 away. After 1 s of aim,
// a move order releases the hero. Once it stands again the aim resumes, and the remaining 1 s
// fires, so the time already aimed was kept.
TEST_F(UnitSniperTest, AWalkHoldsTheSearchAndTheAimUntilTheHeroStops) {
    const IntrusivePtr<Hero2> hero = sniper();
    UnitSniper& shot = skill(*hero);
    for (int frame = 0; frame < 20; ++frame)
        hero->update(0.5f);
    ASSERT_TRUE(hero->moveTo(Vec2(340, 300)));
    const IntrusivePtr<Unit> creep = unitAt("creep", Vec2(500, 300));
    hero->update(0.1f);
    EXPECT_EQ(shot.getTarget(), nullptr) << "no search while it walks";
    for (int frame = 0; frame < 10 && state(*hero) == "move"; ++frame)
        hero->update(0.1f);
    ASSERT_EQ(state(*hero), "stop");
    hero->update(0.1f);
    EXPECT_EQ(shot.getTarget(), creep.ptr()) << "found in the first frame standing";

    hero->update(1.0f);
    ASSERT_TRUE(hero->moveTo(Vec2(200, 300)));
    EXPECT_FALSE(shot.isBusy()) << "a move order while aiming: the hero walks";
    for (int frame = 0; frame < 30 && state(*hero) == "move"; ++frame)
        hero->update(0.1f);
    EXPECT_EQ(state(*hero), "stop") << "it got there";
    EXPECT_FLOAT_EQ(creep->getHealth(), 100) << "the aim waited";
    EXPECT_TRUE(shot.isBusy());
    hero->update(1.0f);
    EXPECT_FLOAT_EQ(creep->getHealth(), 70) << "the second second of aim, after the stop";
}

// Twenty-one frames of 0.5 s give 10.5 s, so the creep is already marked. With health at 0, the
// board's frames put the hero into death and drop the mark. The 3 s death then ends in stop
// through the death-to-stop transition. The loop allows up to 4 s for that.
TEST_F(UnitSniperTest, KilledWhileAimingItLosesItsMarkAndWaitsAgainOnceRevived) {
    const IntrusivePtr<Hero2> hero = sniper();
    UnitSniper& shot = skill(*hero);
    const IntrusivePtr<Unit> creep = unitAt("creep", Vec2(350, 300));
    for (int frame = 0; frame < 21; ++frame)
        hero->update(0.5f);
    ASSERT_EQ(shot.getTarget(), creep.ptr());
    hero->setHealth(0);
    board->update(0.1f);
    board->update(0.1f);
    EXPECT_EQ(state(*hero), "death");
    EXPECT_EQ(shot.getTarget(), nullptr);
    EXPECT_EQ(shot.getAimNode()->getParent(), nullptr);
    for (int frame = 0; frame < 40 && state(*hero) != "stop"; ++frame)
        board->update(0.1f);
    EXPECT_EQ(state(*hero), "stop") << "revived";
    EXPECT_FLOAT_EQ(creep->getHealth(), 100) << "never shot";
}

// Checked when the file is read: found mid-level, at the first target, the
// slip would end a level already under way.
TEST_F(UnitSniperTest, ASniperWithoutItsAimStopsWhenItsFileIsRead) {
    // Each case leaves out part of the aim: the whole aim, the action, or the node. The report
    // names the first element or attribute that is missing.
    struct Case {
        const char* aim;
        const char* report;
    };
    const Case cases[] = {
        {"", R"(/unit/skills/sniper/aim (no element), attribute "type" = (none))"},
        {R"(<aim type="node"/>)",
         R"(/unit/skills/sniper/aim_action (no element), attribute "value" = (none))"},
        {R"(<aim_action value="RotateBy[1, 90]"/>)", R"(/unit/skills/sniper/aim (no element))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        files.write("ini/units/hero/blind.xml", sniperFile(c.aim));
        // regexLiteral escapes the expected report, so its slashes, brackets and quotes are
        // matched literally inside the death message.
        EXPECT_DEATH(Hero2::create("ini/units/hero", "blind.xml"),
                     testsupport::regexLiteral(std::string("ini/units/hero/blind.xml: ") + c.report));
    }
}

}  // namespace
