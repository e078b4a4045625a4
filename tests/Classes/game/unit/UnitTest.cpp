// A unit read from its file: properties and sections, its event lists run by
// the machine's hooks, "push_event:" callbacks, the laboratory level and an
// upgrade's takeover; its frame with busy skills, walking, slowing, burning
// and dying; its move sound; and letting go of the units it holds.
#include "Classes/game/unit/Unit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/game/unit/UnitFixture.h"

namespace {

using engine::UnitLayer;
using engine::Vec2;
using unittest::notes;
using unittest::RecordingFacade;
using unittest::TestUnit;
using Notes = std::vector<std::string>;

// Each test here writes its own unit files, and helpers further down add the hooks and skills it
// needs.
class UnitTest : public unittest::UnitFixture {};

// Every hook's event list writes its name down.
std::string noteEveryHook() {
    // Covers eleven hooks. A test that includes this block sees, in order, every hook list the
    // machine ran.
    std::string events = "<events>";
    for (const char* hook : {"on_sleep", "on_cocking", "on_relaxation", "on_readyfire", "on_charging",
                             "on_waittarget", "on_move", "on_stop", "on_die", "on_die_finish", "on_enter"}) {
        events += std::string("<event name=\"") + hook + "\"><note text=\"" + hook + "\"/></event>";
    }
    return events + "</events>";
}

// The macro is set only for the read of the file, so ##sound_walk## is replaced while loading. The
// template gives health 40, which the file overrides with 250. Its allowtargets list comes first,
// and the file's entries follow it.
TEST_F(UnitTest, RootAttributesSetTheUnitsFigures) {
    engine::xmlLoader::set_macro("sound_walk", "audio/sound/walk.m4a");
    unitFile("base", R"(<unit allowtargets="earth" health="40"/>)");
    unitFile("tank", R"(<unit template="ini/units/base.xml" name="tank" pos="10x20" radius="110" health="250"
        velocity="35" unittype="tower" effect_on_shoot="type:bullet" maxlevel="3" damagebysector="yes"
        sectorangle="60" maxtargets="2" unitlayer="sky" sound_onmove="##sound_walk##" lifecost="4"
        allowtargets="sky,sea" additionalzorder="5" exp="1.5"/>)");
    const IntrusivePtr<TestUnit> tank = make("tank");
    engine::xmlLoader::erase_macro("sound_walk");

    EXPECT_EQ(tank->getName(), "tank") << "the loader's own attributes go on";
    EXPECT_EQ(tank->getPosition(), Vec2(10, 20));
    EXPECT_EQ(tank->getRadius(), 110);
    EXPECT_EQ(tank->getHealth(), 250);
    EXPECT_EQ(tank->getDefaultHealth(), 250);
    EXPECT_EQ(tank->getMaxHealth(), 250);
    EXPECT_EQ(tank->getMover().getVelocity(), 35);
    EXPECT_EQ(tank->getMover().getDefaultVelocity(), 35);
    EXPECT_EQ(tank->getUnitType(), static_cast<int>(engine::UnitType::tower));
    EXPECT_EQ(tank->getEffectOnShoot(), "type:bullet");
    EXPECT_EQ(tank->getMaxLevel(), 3);
    EXPECT_TRUE(tank->isDamageBySector());
    EXPECT_EQ(tank->getSectorAngle(), 60);
    EXPECT_EQ(tank->getMaxTargets(), 2);
    EXPECT_EQ(tank->getUnitLayer(), UnitLayer::sky);
    EXPECT_EQ(tank->getSoundOnMove(), "audio/sound/walk.m4a") << "the macro's value";
    EXPECT_EQ(tank->getLifeCost(), 4);
    EXPECT_EQ(tank->getAllowTargets(),
              (std::vector<UnitLayer>{UnitLayer::earth, UnitLayer::sky, UnitLayer::sea}))
        << "the file's list follows its template's";
    EXPECT_EQ(tank->getExp(), 1.5f);

    // A rate of 2 scales the current and the maximum health from 250 to 500. The default health
    // stays as read.
    tank->setHealthRate(2);
    EXPECT_EQ(tank->getHealth(), 500);
    EXPECT_EQ(tank->getMaxHealth(), 500);
    EXPECT_EQ(tank->getDefaultHealth(), 250);
}

// An empty unitlayer means any layer. A value with the wrong case ("Sky") or an unknown name falls
// back to earth, the same as having no attribute at all.
TEST_F(UnitTest, DefaultsAndLayers) {
    const struct {
        const char* attribute;
        UnitLayer layer;
    } cases[] = {{"", UnitLayer::earth},
                 {R"(unitlayer="")", UnitLayer::any},
                 {R"(unitlayer="sea")", UnitLayer::sea},
                 {R"(unitlayer="Sky")", UnitLayer::earth},
                 {R"(unitlayer="air")", UnitLayer::earth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        unitFile("plain", std::string("<unit ") + c.attribute + "/>");
        const IntrusivePtr<TestUnit> unit = make("plain");
        EXPECT_EQ(unit->getUnitLayer(), c.layer);
        EXPECT_EQ(unit->getHealth(), 1);
        EXPECT_EQ(unit->getMaxHealth(), 1);
        EXPECT_EQ(unit->getUnitType(), static_cast<int>(engine::UnitType::creep));
        EXPECT_EQ(unit->getMaxTargets(), 1);
        EXPECT_TRUE(unit->getAllowTargets().empty());
        EXPECT_EQ(unit->state(), "sleep") << "no start state: sleep";
    }
}

// A negative maxtargets is logged and read as 0. Capturing from an empty list then has to run with
// that count of 0. Each velocity that is not a finite number of 0 or more is logged and read as 0.
TEST_F(UnitTest, FiguresThatWouldStopOrStallTheGameAreLoggedAndReadAsZero) {
    unitFile("gunner", R"(<unit maxtargets="-2"/>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<TestUnit> gunner = TestUnit::create("ini/units", "gunner.xml");
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(gunner);
    EXPECT_NE(log.find("unit file [ini/units/gunner.xml]: maxtargets [-2] is negative, read as 0"),
              std::string::npos)
        << log;
    EXPECT_EQ(gunner->getMaxTargets(), 0);
    gunner->capture_targets({});

    for (const char* speed : {"nan", "inf", "-40"}) {
        SCOPED_TRACE(speed);
        unitFile("walker", std::string(R"(<unit velocity=")") + speed + R"("/>)");
        testing::internal::CaptureStdout();
        const IntrusivePtr<TestUnit> walker = TestUnit::create("ini/units", "walker.xml");
        log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(walker);
        EXPECT_NE(log.find(std::string("unit file [ini/units/walker.xml]: velocity [") + speed +
                           "] is not a finite number of 0 or more, read as 0"),
                  std::string::npos)
            << log;
        EXPECT_EQ(walker->getMover().getDefaultVelocity(), 0);
    }
}

// A fireResist of 0 is logged and read as 1. The mover's thresold of 45.9 is read as the whole
// number 45. Freezing scale is absent from the file, so it keeps its default of 0.5. A
// charge_volume of 4 gives 4 charges. The paramcollection section reaches the node extension. The
// unknown skill tag is dropped.
TEST_F(UnitTest, TheUnitsOwnSectionsAndTheLoaders) {
    unitFile("tower", R"(<unit>
        <effects><positive damage="7" fireResist="0"/></effects>
        <mover><params><allowangles value="0,90,180,270"/><thresold value="45.9"/></params></mover>
        <extraproperties electro_pos="1x2" electro_size="big" electro_scale="3" fire_pos="4x5"
                         fire_scale="6" freezing_pos="7x8"/>
        <machine_unit><params><state_readyfire charge_volume="4" delay="0.25"/></params></machine_unit>
        <paramcollection><kind value="ice"/></paramcollection>
        <skills><medic/><anything/></skills>
    </unit>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<TestUnit> tower = TestUnit::create("ini/units", "tower.xml");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tower);
    EXPECT_NE(log.find("unit file [ini/units/tower.xml]: fireResist [0] is not a positive number, read as 1"),
              std::string::npos)
        << log;

    EXPECT_EQ(tower->getEffects().damage, 7);
    EXPECT_EQ(tower->getEffects().fireResist, 1);
    EXPECT_EQ(tower->getEffects().owner, tower.ptr());
    EXPECT_EQ(tower->getMover().getAllowAngles(), (std::vector<unsigned>{0, 90, 180, 270}));
    EXPECT_EQ(tower->getMover().getThreshold(), 45u);
    const auto& extra = tower->getExtraProperties();
    EXPECT_EQ(extra.getElectroPos(), Vec2(1, 2));
    EXPECT_EQ(extra.getElectroSize(), "big");
    EXPECT_EQ(extra.getElectroScale(), 3);
    EXPECT_EQ(extra.getFirePos(), Vec2(4, 5));
    EXPECT_EQ(extra.getFireScale(), 6);
    EXPECT_EQ(extra.getFreezingPos(), Vec2(7, 8));
    EXPECT_EQ(extra.getFreezingScale(), 0.5f) << "the default where the file says nothing";
    EXPECT_EQ(tower->charges(), 4);
    EXPECT_EQ(tower->getParamCollection()["kind"], "ice") << "other sections go to the node extension";
    EXPECT_EQ(tower->getSkills().size(), 1u) << "a medic, and no kind of skill answers to the other tag";
}

// The machine section comes before the events in the file, yet the single on_move note shows that
// the start state's list ran once, with the events already read.
TEST_F(UnitTest, TheStartStatesListRunsOnceTheFileIsRead) {
    unitFile("walker", R"(<unit>
        <machine_unit start_state="move"/>
        )" + noteEveryHook() +
                           R"(
    </unit>)");
    const IntrusivePtr<TestUnit> walker = make("walker");
    EXPECT_EQ(walker->state(), "move");
    EXPECT_EQ(notes(), Notes{"on_move"}) << "entered again after the events were read, and only then";
}

// The save stores levels by the unit's name attribute. So the file frost1, named "frost", gets
// level 2, and a unit with no name gets 0.
TEST_F(UnitTest, TheLaboratoryLevelIsStoredUnderTheNodeName) {
    save().tower_upgradeLevel("frost", 2);
    unitFile("frost1", R"(<unit name="frost"/>)");
    unitFile("nameless", R"(<unit/>)");
    EXPECT_EQ(make("frost1")->getUpgradeLevel(), 2);
    EXPECT_EQ(make("nameless")->getUpgradeLevel(), 0);
}

// Only the exact prefix "push_event:" followed by an event name gives a callback. Calling it
// queues the event, and the event is taken at the next update. An event name that the machine does
// not know ends the program.
TEST_F(UnitTest, PushEventCallbacksNeedTheExactPrefix) {
    unitFile("gun", R"(<unit><machine_unit start_state="cocking">
        <transitions><cocking ready="readyfire"/></transitions>
        <params><state_cocking duration="100"/><state_readyfire havetarget="no"/></params>
    </machine_unit></unit>)");
    const IntrusivePtr<TestUnit> gun = make("gun");
    for (const char* description :
         {"push_event", "push_event ready", "xpush_event:ready", " push_event:ready", ""})
        EXPECT_FALSE(gun->get_callback_by_description(description)) << description;

    const engine::NodeExt::Callback ready = gun->get_callback_by_description("push_event:ready");
    ASSERT_TRUE(ready);
    ready(nullptr);
    EXPECT_EQ(gun->state(), "cocking") << "pushed, taken at the next update";
    gun->update(0.01f);
    EXPECT_EQ(gun->state(), "readyfire");

    EXPECT_DEATH(gun->get_callback_by_description("push_event:fire"), "no event named \"fire\"");
}

// After two frames of 0.1 s, the old gun has 2 charges left and 0.3 s on its timer. A unit made
// with the old one as its base takes over its state, timer and charges. A unit whose file has no
// machine section first enters its own sleep state, then the old gun's readyfire.
TEST_F(UnitTest, AnUpgradedTowerGoesOnFiring) {
    const std::string machine = R"(<machine_unit start_state="readyfire">
        <transitions><readyfire charge="charging"/><charging ready="readyfire"/></transitions>
        <params><state_readyfire charge_volume="3" delay="0.5" havetarget="no"/><state_charging duration="2"/></params>
    </machine_unit>)";
    unitFile("gun1", "<unit>" + machine + "</unit>");
    unitFile("gun2", "<unit>" + machine + noteEveryHook() + "</unit>");
    const IntrusivePtr<TestUnit> old = make("gun1");
    old->update(0.1f);
    old->update(0.1f);
    ASSERT_EQ(old->state(), "readyfire");
    ASSERT_EQ(old->charges(), 2);
    ASSERT_FLOAT_EQ(old->timer(), 0.3f);

    const IntrusivePtr<TestUnit> upgraded = make("gun2", old.ptr());
    EXPECT_EQ(upgraded->state(), "readyfire");
    EXPECT_FLOAT_EQ(upgraded->timer(), 0.3f);
    EXPECT_EQ(upgraded->charges(), 2);

    unitFile("sleeper", "<unit>" + noteEveryHook() + "</unit>");
    notes().clear();
    const IntrusivePtr<TestUnit> fresh = make("sleeper", old.ptr());
    EXPECT_EQ(fresh->state(), "readyfire");
    EXPECT_EQ(notes(), (Notes{"on_sleep", "on_readyfire"})) << "its own start, then the old tower's state";
}

// A skill whose frames and busy flag a test controls.
class ProbeSkill : public engine::UnitSkill {
public:
    // The document lives only inside this call, so whatever the skill keeps from the element has
    // to be taken during init.
    static IntrusivePtr<ProbeSkill> make(engine::Unit* unit, const std::string& xml) {
        pugi::xml_document document;
        document.load_string(xml.c_str());
        IntrusivePtr<ProbeSkill> skill(new ProbeSkill());
        skill->release();
        skill->init(document.document_element(), unit);
        return skill;
    }
    // Counts each frame it is given. With leaves set, it removes itself from the owner while the
    // owner is still running its skills.
    void update(engine::Unit& owner, float) override {
        ++frames;
        if (leaves) owner.removeSkill(this);
    }
    bool isBusy() const override { return busy; }

    int frames = 0;
    bool busy = false;
    // Takes itself off its owner in its next frame.
    bool leaves = false;
};

// Knows one kind of skill, "probe".
class SkilledUnit : public TestUnit {
public:
    QK_CREATE_FUNC(SkilledUnit)
    IntrusivePtr<engine::UnitSkill> createSkill(const pugi::xml_node& element) override {
        // The probe is rebuilt from a fresh element, so onlystate is the only attribute it keeps.
        if (std::string(element.name()) != "probe") return TestUnit::createSkill(element);
        return ProbeSkill::make(
            this, "<probe onlystate=\"" + std::string(element.attribute("onlystate").value()) + "\"/>");
    }
    // Looks the skill up by its current index in the owner's list, checked by at(). Indices shift
    // when a skill is removed.
    ProbeSkill* probe(std::size_t i) const { return static_cast<ProbeSkill*>(getSkills().at(i).ptr()); }

protected:
    SkilledUnit() = default;
};

// The three probes sit at indices 0 (no state), 1 (cocking) and 2 (move), and the aura is dropped.
// Traced at 1 s a frame: the cocking timer goes from 10 to 9. Burning at rate 10 with resistance 1
// takes health from 50 to 40. Fire time goes from 5 to 4. While probe 1 is busy, only probe 1
// runs, and the timer, the health and the fire time all hold.
TEST_F(UnitTest, ABusySkillHoldsTheUnitStill) {
    unitFile("medic", R"(<unit velocity="100" health="50">
        <effects><positive fireResist="1"/></effects>
        <machine_unit start_state="cocking">
            <transitions><cocking ready="readyfire"/><sleep move="move"/><cocking move="move"/></transitions>
            <params><state_cocking duration="10"/></params>
        </machine_unit>
        <skills><probe/><probe onlystate="cocking"/><aura/><probe onlystate="move"/></skills>
    </unit>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<SkilledUnit> medic = SkilledUnit::create("ini/units", "medic.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(medic);
    ASSERT_EQ(medic->getSkills().size(), 3u)
        << "the skill no kind makes is left out, the others kept in order";
    engine::UnitEffects torch;
    torch.fireRate = 10;
    torch.fireTime = 5;
    medic->getEffects().applyEffects(torch);

    medic->update(1);
    EXPECT_EQ(medic->probe(0)->frames, 1);
    EXPECT_EQ(medic->probe(1)->frames, 1) << "its only state is the current one";
    EXPECT_EQ(medic->probe(2)->frames, 0) << "not in cocking";
    EXPECT_FLOAT_EQ(medic->timer(), 9);
    EXPECT_FLOAT_EQ(medic->getHealth(), 40);
    EXPECT_FLOAT_EQ(medic->getEffects().fireTimeLeft, 4);

    medic->probe(1)->busy = true;
    medic->update(1);
    EXPECT_EQ(medic->probe(0)->frames, 1) << "a busy unit runs only its busy skills";
    EXPECT_EQ(medic->probe(1)->frames, 2);
    EXPECT_FLOAT_EQ(medic->timer(), 9) << "no machine step";
    EXPECT_FLOAT_EQ(medic->getHealth(), 40) << "no burning";
    EXPECT_FLOAT_EQ(medic->getEffects().fireTimeLeft, 4) << "no effect timers";

    // Even after the state changes to move, where probe 1 no longer runs, its busy flag still
    // keeps the unit from walking.
    medic->getMover().setRoute({Vec2(0, 0), Vec2(1000, 0)});
    medic->move();
    ASSERT_EQ(medic->state(), "move");
    const Vec2 start = medic->getPosition();
    medic->update(0.5f);
    EXPECT_EQ(medic->getPosition(), start) << "no walking while busy";
    EXPECT_EQ(medic->probe(1)->frames, 2) << "busy, but not in its only state";

    // With the flag cleared, the unit walks and the move probe gets its first frame.
    medic->probe(1)->busy = false;
    medic->update(0.5f);
    EXPECT_GT(medic->getPosition().x, start.x);
    EXPECT_EQ(medic->probe(2)->frames, 1);

    // Once the first probe is removed, the move probe moves down to index 1.
    medic->removeSkill(medic->probe(0));
    EXPECT_EQ(medic->getSkills().size(), 2u);
    EXPECT_EQ(medic->probe(1)->frames, 1) << "the others keep their order";

    const IntrusivePtr<ProbeSkill> leaving(medic->probe(1));
    leaving->leaves = true;
    medic->update(0.5f);
    EXPECT_EQ(leaving->frames, 2);
    EXPECT_EQ(medic->getSkills().size(), 1u) << "a skill may take itself off in its frame";
}

// The host holds the unit in its set, and made holds the only other reference. A busy skill does
// not delay the unit's removal after death. The unit is removed in its own update once it reaches
// stop, and the host's reference is the last to go.
TEST_F(UnitTest, NoSkillRunsInDeathAndTheHostTakesTheDeadOff) {
    unitFile("creep", R"(<unit name="creep" health="10">
        <machine_unit start_state="move">
            <transitions><move die="death"/><death stop="stop"/></transitions>
        </machine_unit>
        <skills><probe/></skills>
    )" + noteEveryHook() + "</unit>");
    unittest::RecordingHost host;
    testing::internal::CaptureStdout();
    IntrusivePtr<SkilledUnit> made = SkilledUnit::create("ini/units", "creep.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made);
    SkilledUnit* creep = made.ptr();
    host.units.insert(made);
    // The probe is held here so that its frame count can still be read after the unit is gone.
    const IntrusivePtr<ProbeSkill> probe(creep->probe(0));
    // Counts live test units, so the check at the end shows the creep was destroyed.
    const int alive = TestUnit::alive();

    notes().clear();
    probe->busy = true;
    creep->die();
    EXPECT_EQ(creep->state(), "death");
    EXPECT_EQ(creep->getHealth(), 0);
    EXPECT_EQ(notes(), Notes{"on_die"});

    creep->update(0.1f);
    EXPECT_EQ(probe->frames, 0) << "no skill runs in death";
    EXPECT_TRUE(host.removed.empty()) << "a death of duration 0 pushes stop on its first frame, "
                                         "a skill busy when the unit died holding nothing up";

    // The host held the last reference: the unit goes inside its own frame.
    made = nullptr;
    creep->update(0.1f);
    EXPECT_EQ(host.removed, std::vector<std::string>{"creep"});
    EXPECT_EQ(notes(), (Notes{"on_die", "on_die_finish"})) << "stop runs no list for a dead unit";
    EXPECT_EQ(TestUnit::alive(), alive - 1);
}

// With no transition out of death, 2 s of frames pass the 0.5 s duration, yet the ghost stays in
// death and the host removes nothing.
TEST_F(UnitTest, WithoutAWayOutOfDeathTheUnitStays) {
    unitFile("ghost", R"(<unit><machine_unit start_state="move"><transitions><move die="death"/></transitions>
        <params><state_death duration="0.5"/></params></machine_unit></unit>)");
    unittest::RecordingHost host;
    const IntrusivePtr<TestUnit> ghost = make("ghost");
    ghost->die();
    for (int frame = 0; frame < 20; ++frame)
        ghost->update(0.1f);
    EXPECT_EQ(ghost->state(), "death");
    EXPECT_TRUE(host.removed.empty());
}

TEST_F(UnitTest, WaitingForATargetEndsInMove) {
    // The lists come first: the start state is entered as soon as the
    // machine is read, and a waittarget entry leaves the state at once.
    unitFile("scout", R"(<unit>
        <mover><params><allowangles value="90"/></params></mover>
        <events><event name="on_waittarget_90"><note text="look down"/></event></events>
        <events><event name="on_waittarget"><note text="look"/></event></events>
        <machine_unit start_state="waittarget"><transitions><waittarget move="move"/></transitions></machine_unit>
    </unit>)");
    // Seeds the C random number generator, so every run of this test starts from the same
    // sequence.
    std::srand(7);
    // Both events sections are read. The general waittarget list is noted before the list for the
    // 90 facing, and the transition to move happens while the unit is being made.
    const IntrusivePtr<TestUnit> scout = make("scout");
    EXPECT_EQ(scout->state(), "move");
    EXPECT_EQ(notes(), (Notes{"look", "look down"}));
}

// The route starts at its nearest point to (0, 300), so (500, 800) is never walked. The unit goes
// right to (50, 300) and then to (50, 250), and each facing's list runs once. On the earth the z
// order is -y plus 5. In the sky it stays 9005 for any y. A y far below the map saturates to the
// int maximum.
TEST_F(UnitTest, WalkingTurnsOncePerFacingAndSortsByDepth) {
    unitFile("runner", R"(<unit velocity="100" additionalzorder="5">
        <mover><params><allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>
        <machine_unit><transitions><sleep move="move"/><move stop="stop"/></transitions></machine_unit>
        <events>
            <event name="on_rotate0"><note text="right"/></event>
            <event name="on_rotate90"><note text="down"/></event>
            <event name="on_stop"><note text="stop"/></event>
        </events>
    </unit>)");
    const IntrusivePtr<TestUnit> runner = make("runner");
    runner->setPosition(0, 300);
    runner->move();
    runner->moveByRoute({Vec2(500, 800), Vec2(0, 300), Vec2(50, 300), Vec2(50, 250)});
    for (int frame = 0; frame < 20 && !runner->isMoveFinished(); ++frame)
        runner->update(0.1f);

    EXPECT_TRUE(runner->isMoveFinished());
    EXPECT_EQ(runner->state(), "stop");
    EXPECT_EQ(notes(), (Notes{"right", "down", "stop"}))
        << "each facing's list once, from the nearest point on";
    EXPECT_EQ(runner->getPosition().x, 50);
    EXPECT_LE(runner->getPosition().y, 250);
    EXPECT_EQ(runner->getLocalZOrder(), static_cast<int>(-runner->getPosition().y) + 5);

    unitFile("bird", R"(<unit unitlayer="sky" additionalzorder="5"/>)");
    const IntrusivePtr<TestUnit> bird = make("bird");
    bird->on_rotate(Vec2(10, 300), Vec2());
    EXPECT_EQ(bird->getLocalZOrder(), 9005);
    bird->on_rotate(Vec2(10, 1e30f), Vec2());
    EXPECT_EQ(bird->getLocalZOrder(), 9005) << "the sky does not depend on y";
    runner->on_rotate(Vec2(10, 300), Vec2());
    EXPECT_EQ(runner->getLocalZOrder(), -295) << "on the earth, lower draws over higher";
    runner->on_rotate(Vec2(10, -1e30f), Vec2());
    EXPECT_EQ(runner->getLocalZOrder(), std::numeric_limits<int>::max()) << "far off the map, still an int";
}

// At velocity 100, a frame of 0.1 s moves the tank 10. The slow is applied before the next frame
// but only counts from the step after, so the tank moves 10 to x 20 and then 5 to x 25. Burning at
// 20 over a resistance of 2 costs 10 a second, or 1 a frame. The frost has no damage, so computing
// its damage gives 0. A null damager ends the program.
TEST_F(UnitTest, SlowsAndBurnsTakeHoldInTheFrame) {
    unitFile("tank", R"(<unit velocity="100" health="100">
        <machine_unit start_state="move"/>
        <effects><positive fireResist="2"/></effects>
    </unit>)");
    unitFile("frost",
             R"(<unit><effects><positive velocityRate="0.5" velocityTime="1" fireRate="20" fireTime="1"/>
        </effects></unit>)");
    const IntrusivePtr<TestUnit> tank = make("tank");
    const IntrusivePtr<TestUnit> frost = make("frost");
    tank->getMover().setRoute({Vec2(0, 0), Vec2(1000, 0)});
    tank->update(0.1f);
    EXPECT_FLOAT_EQ(tank->getPosition().x, 10);

    tank->getEffects().applyEffects(frost.ptr());
    tank->update(0.1f);
    EXPECT_FLOAT_EQ(tank->getPosition().x, 20) << "the slow holds from the next step";
    EXPECT_FLOAT_EQ(tank->getHealth(), 99) << "burning at 10 a second past the resistance";
    tank->update(0.1f);
    EXPECT_FLOAT_EQ(tank->getPosition().x, 25);
    EXPECT_EQ(tank->getEffects().computeDamage(frost.ptr()), 0);

    EXPECT_DEATH(tank->getEffects().applyEffects(static_cast<engine::Unit*>(nullptr)), "damager");
    EXPECT_DEATH(tank->getEffects().computeDamage(static_cast<engine::Unit*>(nullptr)), "damager");
}

// The facade records each call instead of playing sound. Moving twice plays one loop. A stop and a
// new move add "stop 1" and another play. Destroying the walker adds "stop 2". A dead unit's move
// adds nothing, so the count stays at 4. The real engine is put back at the end.
TEST_F(UnitTest, TheMoveSoundLoopsWhileTheUnitWalks) {
    RecordingFacade facade;
    engine::AudioEngine::shared()->setFacade(&facade);
    files.write("audio/sound/walk.m4a", "not decoded by the recording facade");
    unitFile("walker", R"(<unit health="5" sound_onmove="audio/sound/walk.m4a">
        <machine_unit>
            <transitions><sleep move="move"/><move move="move"/><move stop="stop"/><stop move="move"/></transitions>
        </machine_unit>
    </unit>)");
    {
        const IntrusivePtr<TestUnit> walker = make("walker");
        walker->move();
        walker->move();
        EXPECT_EQ(facade.calls, std::vector<std::string>{"play walk.m4a looped"})
            << "entering move again keeps the one loop";
        walker->stop();
        walker->move();
        EXPECT_EQ(facade.calls.size(), 3u);
        EXPECT_EQ(facade.calls[1], "stop 1");
    }
    EXPECT_EQ(facade.calls.back(), "stop 2") << "a unit destroyed while walking stops its loop";

    const IntrusivePtr<TestUnit> dead = make("walker");
    dead->setHealth(0);
    dead->move();
    EXPECT_EQ(facade.calls.size(), 4u) << "a dead unit walks silently";
    engine::AudioEngine::shared()->setFacade(engine::SimpleAudioEngine::getInstance());
}

// Without the bar's image, neither unit gets a health bar. The file is logged once for both units,
// and the node named in the file is still found at (0, 40). Dying without a bar still works and
// sets health to 0.
TEST_F(UnitTest, WithoutItsBarAUnitLogsOnceAndLivesOn) {
    unitFile("barless", R"(<unit health="100">
        <children><node name="health_indicator" pos="0x40"/></children>
        <machine_unit><transitions><sleep die="death"/></transitions></machine_unit>
    </unit>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<TestUnit> first = TestUnit::create("ini/units", "barless.xml");
    const IntrusivePtr<TestUnit> second = TestUnit::create("ini/units", "barless.xml");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->bar(), nullptr) << "no \"images/square.png\" here";
    const engine::Node* const stand = first->getChildByName("health_indicator");
    ASSERT_NE(stand, nullptr) << "the file still finds where the bar would stand";
    EXPECT_EQ(stand->getPosition(), Vec2(0, 40));
    const std::string line = "health bar not created for unit [ini/units/barless.xml]";
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once for the file";

    first->setHealth(50);
    first->die();
    EXPECT_EQ(first->state(), "death");
    EXPECT_EQ(first->getHealth(), 0);
}

// Observers hear the health as set, -20 included, together with the full health. A rate of 1.5 on
// 100 gives 150 of 150. After removal by key 1, the health of 3 goes unheard.
TEST_F(UnitTest, HealthGoesToTheObserversUnclamped) {
    unitFile("tank", R"(<unit health="100"/>)");
    const IntrusivePtr<TestUnit> tank = make("tank");
    std::vector<std::pair<float, float>> heard;
    tank->getHealthObservers().add(1, [&](float health, float full) { heard.emplace_back(health, full); });
    tank->setHealth(-20);
    tank->setHealthRate(1.5f);
    tank->getHealthObservers().remove(1);
    tank->setHealth(3);
    EXPECT_EQ(heard, (std::vector<std::pair<float, float>>{{-20, 100}, {150, 150}}));
}

// Each gunner targets the other and was last hit by the other. After dropUnitReferences the
// targets and last damager are cleared, so once the block ends both are destroyed, and the live
// count returns to its earlier value.
TEST_F(UnitTest, UnitsAimingAtEachOtherGoOnceTheyLetGo) {
    unitFile("gunner", R"(<unit maxtargets="1"/>)");
    const int before = TestUnit::alive();
    {
        const IntrusivePtr<TestUnit> a = make("gunner");
        const IntrusivePtr<TestUnit> b = make("gunner");
        a->capture_targets({b});
        b->capture_targets({a});
        a->hitBy(b.ptr());
        b->hitBy(a.ptr());
        a->dropUnitReferences();
        b->dropUnitReferences();
        std::vector<IntrusivePtr<engine::Unit>> targets;
        a->getTargets(targets);
        EXPECT_TRUE(targets.empty());
        EXPECT_EQ(a->lastDamager(), nullptr);
    }
    EXPECT_EQ(TestUnit::alive(), before) << "nothing keeps either of them alive";
}

}  // namespace
