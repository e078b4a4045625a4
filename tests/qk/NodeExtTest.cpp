// The node extension: its layout loads, event lists, parameters, the callback
// provider around nested loads, and lookups by path and tags.
#include "qk/NodeExt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/qk/loadxml/LayoutFixture.h"

using engine::Node;
using engine::NodeExt;
using layouts::records;

namespace {

// A function-local static because Probe objects are made by the factory and cannot reach the
// fixture; SetUp clears it before each test.
std::vector<std::string>& providers() {
    static std::vector<std::string> names;
    return names;
}

// Factory key "probe": its name hook writes down, for the property "who",
// which extension's node is the callback provider at that moment.
class Probe : public Node, public NodeExt {
public:
    QK_CREATE_FUNC(Probe)
    bool init() override { return true; }
    // Claims only the property "who" and records its value with the current callback provider's
    // node name, or "none" when the slot is empty.
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name != "who") return false;
        NodeExt* provider = engine::xmlLoader::getCallbackProvider();
        providers().push_back(value + ":" + (provider ? provider->as_node_pointer()->getName() : "none"));
        return true;
    }
};

// Factory key "selfloading": loads its own layout while it is being built.
class SelfLoading : public Node, public NodeExt {
public:
    QK_CREATE_FUNC(SelfLoading)
    bool init() override {
        // The name is set before the load so the probe inside inner.xml reports this node as its
        // provider.
        setName("self");
        // Loading from init nests a whole load inside the outer file's load, which the provider
        // test relies on.
        NodeExt::load("inner.xml");
        return true;
    }
};

class NodeExtTest : public layouts::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // Booking a key twice stops the program, as the factory tests show, so the two keys are
        // booked once per process rather than once per test.
        static const bool booked = [] {
            engine::Factory::shared()->book<Probe>("probe");
            engine::Factory::shared()->book<SelfLoading>("selfloading");
            return true;
        }();
        (void)booked;
        providers().clear();
    }
};

TEST_F(NodeExtTest, TheOuterExtensionIsTheProviderAgainAfterANestedLoad) {
    write("inner.xml", R"(<node><children><node type="probe" name="in" who="inner"/></children></node>)");
    write("outer.xml", R"(<node><children>
        <node type="probe" name="before" who="before"/>
        <node type="selfloading"/>
        <node type="probe" name="after" who="after"/>
    </children></node>)");
    // Built directly, not through a load, so screen is the outermost extension.
    const IntrusivePtr<Probe> screen = Probe::create();
    screen->setName("screen");
    screen->load("outer.xml");
    // The probe after the nested load sees screen again: the nested load puts back the provider
    // that was in place when it began.
    EXPECT_EQ(providers(), (std::vector<std::string>{"before:screen", "inner:self", "after:screen"}));
    EXPECT_EQ(engine::xmlLoader::getCallbackProvider(), nullptr) << "the slot is as it was before the load";
    // Only the local pointer still holds screen, so any reference the provider slot took during
    // the load has been released.
    EXPECT_EQ(screen->getReferenceCount(), 1u) << "the slot's reference went with it";
}

TEST_F(NodeExtTest, EventListsAccumulateInOrder) {
    write("first.xml", R"(<node name="ext"><events>
        <list name="onenter"><record say="1"/><record say="2"/></list>
        <list name="onexit"><record say="bye"/></list>
        <list name="onenter"><record say="3"/></list>
    </events></node>)");
    // The loose text inside the list is ignored; only record elements run.
    write("second.xml", R"(<node><events><list name="onenter">text<record say="4"/></list></events></node>)");
    const IntrusivePtr<engine::NodeExt_> ext = engine::NodeExt_::create();
    ext->load("first.xml");
    ext->load("second.xml");
    ext->runEvent("onenter");
    ext->runEvent("nothing");
    // The four records come from three list elements over two files, all named onenter, run in the
    // order they were read; the onexit list is not run.
    EXPECT_EQ(records(), (std::vector<std::string>{"ext>ext:1", "ext>ext:2", "ext>ext:3", "ext>ext:4"}))
        << "a second element and a second file append; an unknown list does nothing";
    EXPECT_FALSE(ext->getAction("anything"));
}

TEST_F(NodeExtTest, NamedActionsAreStoredAndALaterLoadReplacesThoseOfTheSameName) {
    // The element names a, b and c are not used; the name attribute is the key and value holds the
    // action, whose duration is its first argument.
    write("first.xml", R"(<node><actions>
        <a name="move" value="MoveBy[1, 10, 0]"/>
        <b name="wait" value="DelayTime[2]"/>
        <c value="Show[]"/>
    </actions></node>)");
    write("second.xml", R"(<node><actions><x name="move" value="DelayTime[3]"/></actions></node>)");
    const IntrusivePtr<engine::NodeExt_> ext = engine::NodeExt_::create();
    ext->load("first.xml");
    const auto duration = [&](const std::string& name) {
        return static_cast<engine::FiniteTimeAction*>(ext->getAction(name).ptr())->getDuration();
    };
    EXPECT_EQ(duration("move"), 1.0f);
    EXPECT_EQ(duration("wait"), 2.0f);
    EXPECT_TRUE(ext->getAction("")) << "an entry without a name is stored under the empty one";
    // The second load replaces only "move", from 1 to 3 seconds; "wait" keeps its 2 seconds.
    ext->load("second.xml");
    EXPECT_EQ(duration("move"), 3.0f);
    EXPECT_EQ(duration("wait"), 2.0f);
}

// Aborts with the log on stderr, where a death test reads.
void loadWithLogOnStderr(engine::NodeExt* ext, const std::string& path) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // The log is written before the abort, so stdout must already point at stderr when the load
    // starts.
    ext->load(path);
}

TEST_F(NodeExtTest, AnActionEntryThatBuildsNothingStops) {
    write("missing.xml",
          R"(<node><actions><a name="run" value="Animate[1, [frames:none.png]]"/></actions></node>)");
    const IntrusivePtr<engine::NodeExt_> ext = engine::NodeExt_::create();
    EXPECT_DEATH(
        loadWithLogOnStderr(ext.ptr(), "missing.xml"),
        "cannot create animation. Path \\[none.png\\].*action, function loadActions, file .*qk/NodeExt.cpp");
}

TEST_F(NodeExtTest, ParamCollectionsTakeTheAttributeBeforeTheText) {
    write("params.xml", R"(<node><paramcollection>
        <mode value="hard"/>
        <level>5</level>
        <both value="attribute">text</both>
        <blank value="">text</blank>
        <none/>
    </paramcollection></node>)");
    const IntrusivePtr<engine::NodeExt_> ext = engine::NodeExt_::create();
    // A value set before the load is overwritten by the file's entry with the same key.
    ext->getParamCollection()["mode"] = "easy";
    ext->load("params.xml");
    // An attribute wins even when empty, as blank shows, and a bare element gives an empty value;
    // string() lists keys sorted and writes an empty value as the bare key.
    EXPECT_EQ(ext->getParamCollection().string(), "blank,both:attribute,level:5,mode:hard,none");
}

TEST_F(NodeExtTest, DirectoryAndFileMakeOnePath) {
    // ##n## is replaced by the value of macro n each time the file is loaded, so the same file
    // gives "one" and then "two".
    write("a/f.xml", R"(<node name="##n##"/>)");
    write("f.xml", R"(<node name="top"/>)");
    const IntrusivePtr<engine::NodeExt_> ext = engine::NodeExt_::create();
    engine::xmlLoader::set_macro("n", "one");
    // With or without a trailing slash the directory and file join to a/f.xml; an empty directory
    // leaves just the file.
    ext->load("a/", "f.xml");
    EXPECT_EQ(ext->getName(), "one");
    engine::xmlLoader::set_macro("n", "two");
    ext->load("a", "f.xml");
    EXPECT_EQ(ext->getName(), "two");
    engine::xmlLoader::erase_macro("n");
    ext->load("", "f.xml");
    EXPECT_EQ(ext->getName(), "top");

    testing::internal::CaptureStdout();
    // The capture shows that an empty path prints nothing and leaves the node untouched.
    ext->load("");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "an empty path loads nothing";
    EXPECT_EQ(ext->getName(), "top");
}

TEST_F(NodeExtTest, FreshExtensionsAndLookups) {
    const IntrusivePtr<Node> layer = engine::Factory::shared()->build<Node>("layerext");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getContentSize(), engine::Size(0, 0)) << "unlike a plain layer, not the window's size";

    auto* ext = dynamic_cast<engine::LayerExt*>(layer.ptr());
    Node* three = Node::create();
    Node* seven = Node::create();
    // Tags 3 then 7 name one child per level, starting from the layer's own children.
    layer->addChild(three, 0, 3);
    three->addChild(seven, 0, 7);
    seven->setName("seven");
    EXPECT_EQ(ext->getChildByTags({3, 7}), seven);
    EXPECT_EQ(ext->getChildByTags({7}), nullptr);
    EXPECT_EQ(ext->getChildByTags({3, 7, 1}), nullptr);
    // An empty tag list returns the layer itself; a tag missing at any level gives null.
    EXPECT_EQ(ext->getChildByTags({}), layer.ptr());
    three->setName("three");
    // Paths name children level by level with slashes, so "seven" alone is not found among the
    // layer's direct children.
    EXPECT_EQ(ext->getChildByPath("three/seven"), seven);
    EXPECT_EQ(ext->getChildByPath("seven"), nullptr);
}

}  // namespace
