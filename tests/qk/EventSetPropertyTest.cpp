// "setproperty" through the property table, by id, at run time.
#include "qk/EventSetProperty.h"

#include <gtest/gtest.h>

#include <string>

#include "qk/NodeExt.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/qk/loadxml/LayoutFixture.h"

using engine::NodeExt_;

namespace {

class EventSetPropertyTest : public layouts::LayoutTest {};

// A target that is not found skips the command, and a missing target means the context node
// itself. A property name outside the table is looked up as id 0, logged with the node's name and
// skipped.
TEST_F(EventSetPropertyTest, SetsATableOnTheTargetAndOnlyLogsANameOutsideIt) {
    write("ctx.xml", R"(<node type="nodeext" name="ctx"><children><node type="node" name="b"/></children>
      <events><list name="hide"><setproperty property="visible" value="no" target="b"/></list>
        <list name="move"><setproperty property="pos" value="5x7"/></list>
        <list name="nonsense"><setproperty property="nonsense" value="1" target="b"/></list>
        <list name="nobody"><setproperty property="visible" value="no" target="nobody"/></list></events></node>)");
    const IntrusivePtr<NodeExt_> context = engine::xmlLoader::load_node<NodeExt_>("ctx.xml");
    engine::Node* b = context->getChildByPath("b");

    context->runEvent("nobody");
    EXPECT_TRUE(b->isVisible()) << "no target, nothing happens";
    context->runEvent("hide");
    EXPECT_FALSE(b->isVisible());
    context->runEvent("move");
    EXPECT_EQ(context->getPosition(), engine::Vec2(5, 7)) << "without a target, the context's own node";

    testing::internal::CaptureStdout();
    context->runEvent("nonsense");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "engine: property [0] \"nonsense\" not handled by node [b]; skipped\n")
        << "the property named as the list writes it";
}

// setproperty has no parameters to answer: asking for one fails its assertion.
TEST_F(EventSetPropertyTest, AnsweringAParameterStops) {
    EXPECT_DEATH(engine::EventSetProperty::create()->getParam("value"),
                 "0, function getParam, file .*qk/EventSetProperty.cpp");
}

}  // namespace
