// The action commands on a layout's node extension: targets by tags over
// paths, one clone per run tagged with the stored action's id, stops that
// reach only their target's first clone, and the logged misses.
#include "qk/EventAction.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "qk/NodeExt.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/qk/loadxml/LayoutFixture.h"

using engine::Node;
using engine::NodeExt_;

namespace {

// One stored action, move, goes 100 to the right over one second, and each list exercises one
// command. In run, the first command names both tags and a path; the second names b only.
const char* const kLayout = R"(
<node type="nodeext" name="ctx">
  <children>
    <node type="node" name="a" tag="2"><children><node type="node" name="deep" tag="5"/></children></node>
    <node type="node" name="b"/>
  </children>
  <actions>
    <action name="move" value="MoveBy[1, 100, 0]"/>
  </actions>
  <events>
    <list name="run"><runaction action="move" targettags="2,5" target="b"/><runaction action="move" target="b"/></list>
    <list name="stop_b"><stopaction action="move" target="b"/></list>
    <list name="twice"><action action="move" state="run" target="a"/><action action="move" state="run" target="a"/></list>
    <list name="stop_a"><action action="move" state="stop" target="a"/></list>
    <list name="stop_all"><stopallaction targettags="2"/></list>
    <list name="misses"><runaction action="move" target="nobody"/><runaction action="none"/><stopallaction target="nobody"/><record say="after"/></list>
  </events>
</node>)";

// Each test writes the layout to a file, loads it as a node extension and enters it. TearDown
// exits it before releasing it.
class EventActionTest : public layouts::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        write("ctx.xml", kLayout);
        context = engine::xmlLoader::load_node<NodeExt_>("ctx.xml");
        ASSERT_TRUE(context);
        context->onEnter();
    }
    void TearDown() override {
        context->onExit();
        context.reset(nullptr);
        LayoutTest::TearDown();
    }

    // The Director's scheduler steps the action manager; the first step of
    // a new action takes no time.
    static void tick(float dt) { engine::Director::getInstance()->getScheduler()->update(dt); }
    // Resolves a path below the context node.
    Node* at(const std::string& path) { return context->getChildByPath(path); }
    // The first clone of "move" running on the node, or null.
    engine::Action* clone(const std::string& path) {
        return at(path)->getActionByTag(static_cast<int>(context->getAction("move")->getObjectId()));
    }

    IntrusivePtr<NodeExt_> context;
};

// tick(0) starts the clones and tick(0.5) moves each one halfway, 50. The first command's tags
// reach deep rather than its path a. stopaction then halts b's clone, while deep's goes on to 100.
TEST_F(EventActionTest, RunsCloneOnEachTargetAndStopsOnlyTheNamedTargetsClone) {
    context->runEvent("run");
    tick(0);
    tick(0.5f);
    EXPECT_EQ(at("a/deep")->getPositionX(), 50.0f) << "the tags win over the path";
    EXPECT_EQ(at("b")->getPositionX(), 50.0f);
    EXPECT_EQ(at("a")->getPositionX(), 0.0f);

    context->runEvent("stop_b");
    tick(0.5f);
    EXPECT_EQ(at("a/deep")->getPositionX(), 100.0f) << "the other target's clone runs on";
    EXPECT_EQ(at("b")->getPositionX(), 50.0f);
    EXPECT_EQ(context->getAction("move")->getTarget(), nullptr) << "the stored action itself never runs";
}

// Each of the two clones on a adds 50 in half a second, so a reaches 100. stop_a halts only the
// first clone, and the second runs its last half second to 150. stopallaction then clears both new
// clones before they move.
TEST_F(EventActionTest, TwoRunsOnOneTargetShareATagAndOneStopHaltsTheFirst) {
    context->runEvent("twice");
    tick(0);
    tick(0.5f);
    EXPECT_EQ(at("a")->getPositionX(), 100.0f) << "two clones, 50 each";

    context->runEvent("stop_a");
    ASSERT_NE(clone("a"), nullptr) << "the second clone runs on";
    tick(0.5f);
    EXPECT_EQ(at("a")->getPositionX(), 150.0f);

    context->runEvent("twice");
    context->runEvent("stop_all");
    EXPECT_EQ(clone("a"), nullptr) << "stopallaction stops every action of its target";
    tick(0.5f);
    EXPECT_EQ(at("a")->getPositionX(), 150.0f);
}

// Each run of misses logs the missed target, the missed action and the stopallaction's missed
// target, and still reaches the record command. Two runs therefore give six lines and two records.
// Only the target messages carry the layout's file name.
TEST_F(EventActionTest, AMissingTargetOrActionIsLoggedWithItsFileAndTheListGoesOn) {
    testing::internal::CaptureStdout();
    context->runEvent("misses");
    context->runEvent("misses");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string target =
        "ctx.xml: EventAction::execute: cannot find target. context: [ctx], path: [nobody]\n";
    const std::string action =
        "EventAction::execute: cannot find action. context: [ctx], action name: [none]\n";
    EXPECT_EQ(out, target + action + target + target + action + target)
        << "logged every time, by stopallaction as by runaction, naming the layout";
    EXPECT_EQ(layouts::records(), (std::vector<std::string>{"ctx>ctx:after", "ctx>ctx:after"}));
}

// Parameters read back as they were set. state, never set here, answers empty, and target is
// stored as the target path.
TEST_F(EventActionTest, ParametersAnswerTheActionName) {
    const IntrusivePtr<engine::EventRunAction> run = engine::EventRunAction::create();
    run->setParam("action", "move");
    run->setParam("target", "b");
    EXPECT_EQ(run->getParam("action"), "move");
    EXPECT_EQ(run->getParam("state"), "");
    EXPECT_EQ(run->getTargetPath(), "b");
}

// state accepts only run or stop and is checked when set. An action command left without a state
// passes the load and fails its assertion only when executed.
TEST_F(EventActionTest, ABadStateStopsAtLoadAndNoStateAtRun) {
    EXPECT_DEATH(engine::EventAction::create()->setParam("state", "go"),
                 "_state == \"run\" \\|\\| _state == \"stop\", function setParam, file .*qk/EventAction.cpp");

    write("nostate.xml", R"(<node type="nodeext"><actions><a name="m" value="DelayTime[1]"/></actions>
        <events><list name="go"><action action="m"/></list></events></node>)");
    const IntrusivePtr<NodeExt_> node = engine::xmlLoader::load_node<NodeExt_>("nostate.xml");
    EXPECT_DEATH(node->runEvent("go"), "0, function execute, file .*qk/EventAction.cpp");
}

}  // namespace
