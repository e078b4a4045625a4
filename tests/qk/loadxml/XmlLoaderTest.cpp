// The loader: reading files, building trees from layouts (templates,
// sections, child resolution, precedence), flat files, and bad input.
#include "qk/loadxml/XmlLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/qk/loadxml/LayoutFixture.h"
#include "tests/support/GLDriver.h"

using engine::Node;
using engine::xmlLoader::load;
using engine::xmlLoader::load_node;
using layouts::dump;
using layouts::records;

namespace {

// The search paths hold only the scratch folder here, so the relative "ini/table.xml" is found
// inside it.
TEST(LoadXmlDocument, ReadsAFileThroughTheSearchPaths) {
    testsupport::TempDirectory dir;
    dir.write("ini/table.xml", "<root><row name=\"a\" value=\"1\"/></root>");
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});

    pugi::xml_document document;
    pugi::xml_parse_result result = loadXmlDocument(document, "ini/table.xml");
    ASSERT_TRUE(result) << result.description();
    EXPECT_STREQ(document.child("root").child("row").attribute("value").as_string(), "1");
}

TEST(LoadXmlDocument, FailuresLeaveTheDocumentEmpty) {
    testsupport::TempDirectory dir;
    dir.write("broken.xml", "<root><unclosed></root>");
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});

    struct Case {
        const char* name;
        const char* path;
        pugi::xml_parse_status status;
        const char* log;
    };
    // A missing file logs only the path. A parse failure adds pugixml's description and byte
    // offset after a colon.
    const Case cases[] = {
        {"missing file", "nowhere.xml", pugi::status_file_not_found,
         "cannot load xmlfile by path [nowhere.xml]\n"},
        {"malformed file", "broken.xml", pugi::status_end_element_mismatch,
         "cannot load xmlfile by path [broken.xml]: Start-end tags mismatch at offset 18\n"},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        // This appended child plays the part of an earlier document's contents, which a failed
        // load must clear.
        document.append_child("stale");
        testing::internal::CaptureStdout();
        pugi::xml_parse_result result = loadXmlDocument(document, c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_FALSE(document.first_child()) << c.name << ": nothing of a failed or earlier load stays";
    }
}

using Loader = layouts::LayoutTest;

TEST_F(Loader, BuildsAScreenWithATemplateSectionsAndEvents) {
    // Defined before the load because event parameters are expanded while loading; the record
    // "screen>none:hello" depends on it. It is erased straight after so it does not leak into
    // other tests.
    engine::xmlLoader::set_macro("greeting", "hello");
    testing::internal::CaptureStdout();
    const IntrusivePtr<engine::LayerExt> screen = load_node<engine::LayerExt>("screen.xml");
    const std::string logged = testing::internal::GetCapturedStdout();
    engine::xmlLoader::erase_macro("greeting");
    ASSERT_TRUE(screen);

    // dump sorts children by z before walking them, so "back" at z -1 is listed before "play" at z
    // 5 whatever the file order.
    EXPECT_EQ(dump(screen.ptr()),
              "layerext screen 0x0 z0\n"
              "  node back 0x0 z-1\n"
              "  nodeext play 900x50 z5\n"
              "    node title 1x1 z0 hidden\n"
              "    node icon 0x0 z0\n")
        << "the template's child \"title\" is changed, not duplicated; z -1 is drawn before z 5";
    EXPECT_EQ(logged, "") << "a layout without faults loads silently";
    EXPECT_EQ(screen->getContentSize(), engine::Size(1024, 768));
    EXPECT_EQ(screen->getChildByName("play")->getChildByName("icon")->getTag(), 7) << "reached by path";
    Node* back = screen->getChildByName("back");
    EXPECT_EQ(back->getScaleX(), 2);
    EXPECT_EQ(back->getScaleY(), 3);
    // 300 is 0x12C, and keeping the low byte 0x2C gives 44.
    EXPECT_EQ(back->getOpacity(), 44) << "the low 8 bits of 300";
    EXPECT_EQ(back->getColor(), engine::Color3B(255, 128, 0));

    EXPECT_EQ(screen->getParamCollection().string(), "level:5,mode:hard");

    auto* play = dynamic_cast<engine::NodeExt*>(screen->getChildByName("play"));
    ASSERT_NE(play, nullptr);
    // Both lists of "play" resolve their target to "play" itself. The screen's onenter has no
    // target, so it records "none".
    play->runEvent("onclick");
    screen->runEvent("onenter");
    EXPECT_EQ(records(),
              (std::vector<std::string>{"play>play:template", "play>play:screen", "screen>none:hello"}))
        << "the template's list runs first; parameters are macro-expanded";
}

TEST_F(Loader, EveryDrawableKindOfTheFrameworkLoads) {
    testsupport::keepGLDriverLoaded();
    engine::Director* director = engine::Director::getInstance();
    // A 480x320 window is set before the load, so the menu's expected position of 240x160 is its
    // centre.
    director->setGLView(engine::GLViewImpl::createWithSize("loader", 480, 320));
    // The "gold" label's text is this macro; the check below expects "120".
    engine::xmlLoader::set_macro("gold", "120");
    testing::internal::CaptureStdout();
    const IntrusivePtr<Node> hud = load_node("hud.xml");
    const std::string logged = testing::internal::GetCapturedStdout();
    engine::xmlLoader::erase_macro("gold");
    ASSERT_TRUE(hud);
    EXPECT_EQ(logged, "");
    EXPECT_EQ(dump(hud.ptr()),
              "layerext hud 0x0 z0\n"
              "  label gold 400x32 z0\n"
              "  label caption 0x0 z0\n"
              "  sprite coin 440x32 z0\n"
              "  progresstimer wave 0x0 z0\n"
              "  menu buttons 240x160 z1\n")
        << "a menu starts at the centre of the window";
    EXPECT_EQ(static_cast<engine::Label*>(hud->getChildByName("gold"))->getString(), "120");
    EXPECT_EQ(static_cast<engine::ProgressTimer*>(hud->getChildByName("wave"))->getPercentage(), 50);
    director->end();
    director->mainLoop();
}

TEST_F(Loader, TemplateBesideTypeDecidesTheClass) {
    // The root element has no name, so it keeps the template's name "base". Its pos 5x6 overrides
    // the template's 1x2. The child sets a name, so it is "child", but it keeps the template's
    // pos.
    write("base.xml", R"(<node type="nodeext" name="base" pos="1x2" tag="4"/>)");
    write("root.xml", R"(<node type="layer" template="base.xml" pos="5x6">
        <children><node type="layer" template="base.xml" name="child"/></children></node>)");

    testing::internal::CaptureStdout();
    const IntrusivePtr<Node> root = load_node("root.xml");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning! type redifinited name[child] type[layer]\n")
        << "silent at the root, warned inside \"children\"";
    ASSERT_TRUE(root);
    EXPECT_EQ(dump(root.ptr()),
              "nodeext base 5x6 z0\n"
              "  nodeext child 1x2 z0\n")
        << "the element's own attributes override the template's";
    EXPECT_EQ(root->getTag(), 4) << "what the element does not set stays as the template set it";
}

TEST_F(Loader, SectionsAndTextThatNobodyReads) {
    write("odd.xml", R"(<node type="node" name="odd">
        <children><item type="node" name="skipped"/><node type="node" name="kept"/></children>
        <extras/>
        stray text
    </node>)");
    write("ext.xml", R"(<node type="nodeext" name="ext"><extras/><paramcollection/></node>)");

    testing::internal::CaptureStdout();
    const IntrusivePtr<Node> odd = load_node("odd.xml");
    // Loading twice adds no lines. ext.xml's "extras" has the same path /node/extras, which was
    // already logged, so it adds nothing either. The stray text is logged under "/node/" because a
    // text node has an empty name.
    load_node("odd.xml");
    const IntrusivePtr<Node> ext = load_node("ext.xml");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "engine: xml node will not reading. path=[/node/extras]\n"
              "engine: xml node will not reading. path=[/node/]\n")
        << "each unread path once; other tags in \"children\" and a \"paramcollection\" say nothing";
    EXPECT_EQ(dump(odd.ptr()), "node odd 0x0 z0\n  node kept 0x0 z0\n");
}

// The second "a" has no type and is found by name, so it only moves the first "a" to 1x1. "a/deep"
// is found and renamed. "a/missing" finds nothing, no child is named "fresh", and so a new node of
// type "node" is built under root.
TEST_F(Loader, NodesOfTheSameTreeAreFoundByPathThenByName) {
    write("tree.xml", R"(<node type="node" name="root">
        <children>
            <node type="node" name="a"><children><node type="node" name="deep"/></children></node>
            <node name="a" pos="1x1"/>
            <node path="a/deep" name="renamed"/>
            <node path="a/missing" name="fresh" type="node"/>
        </children></node>)");
    testing::internal::CaptureStdout();
    const IntrusivePtr<Node> root = load_node("tree.xml");
    // Read only to end the capture; the test checks the tree, not the log.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dump(root.ptr()),
              "node root 0x0 z0\n"
              "  node a 1x1 z0\n"
              "    node renamed 0x0 z0\n"
              "  node fresh 0x0 z0\n")
        << "a path that finds nothing falls through to the name, then the type";
}

TEST_F(Loader, FlatNameValueFiles) {
    ParamCollection params;
    params["kept"] = "yes";
    // The key already present stays, and the file's entries are added beside it.
    load(&params, "sounds.xml");
    EXPECT_EQ(params.string(), "kept:yes,sound_button:audio/sound/Click.m4a,sound_waveicon")
        << "an entry without \"value\" stores the empty text";
    EXPECT_DEATH(load(static_cast<ParamCollection*>(nullptr), "sounds.xml"), "params");
}

TEST_F(Loader, LoadAppliesOverAnExistingNode) {
    write("over.xml", R"(<node type="layer" name="over" visible="no"/>)");
    // A plain Node receives the layout whose type is "layer". Name and visibility are applied, but
    // the node itself is not replaced.
    Node* node = Node::create();
    load(node, "over.xml");
    EXPECT_EQ(node->getName(), "over");
    EXPECT_FALSE(node->isVisible());

    testing::internal::CaptureStdout();
    load(node, "nowhere.xml");
    // After the missing file the name set by the first load is unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot load xmlfile by path [nowhere.xml]\n")
        << "a missing file applies nothing";
    EXPECT_EQ(node->getName(), "over");
}

TEST_F(Loader, ActionsAndEventsNeedANodeExtension) {
    write("actions.xml", R"(<node type="node"><actions><a name="x" value="Show[]"/></actions></node>)");
    write("events.xml", R"(<node type="node"><events><list name="x"><record/></list></events></node>)");
    // "actions" and "events" on a plain node each stop with an assertion naming "nodeext".
    EXPECT_DEATH(load_node("actions.xml"), "nodeext, function load");
    write("nocommand.xml", R"(<node type="nodeext"><events><list name="x"><node/></list></events></node>)");
    EXPECT_DEATH(load_node("events.xml"), "nodeext");
    EXPECT_DEATH(load_node("nocommand.xml"), "event") << "a key whose object is no command";
}

// One row per kind of bad input. Each gives its log lines, or ends in the
// assertion the loader asks for, never in a crash, a hang or a sanitizer
// report.
struct BadInput {
    const char* name;
    const char* path;
    // Defined around the load.
    std::vector<std::pair<std::string, std::string>> macros;
    // Everything written to standard output, or, with an assertion, a pattern
    // of standard output and error together.
    std::string log;
    // When set, the case runs under EXPECT_DEATH and log is a pattern. Otherwise log is compared
    // exactly and tree is compared with dump.
    bool dies;
    // The tree built, when there is one.
    std::string tree;
};

class BadInputs : public layouts::LayoutTest {
protected:
    // Written at run time because 10,000 levels are too many to commit. Only the first 64 are
    // built, which gives the deepTree expected below.
    void SetUp() override {
        LayoutTest::SetUp();
        std::string deep;
        for (int level = 0; level < 10000; ++level)
            deep += "<node type=\"node\" name=\"n\"><children>";
        for (int level = 0; level < 10000; ++level)
            deep += "</children></node>";
        write("deep.xml", deep);
    }
};

TEST_F(BadInputs, EndInALogLineOrTheLoadersAssertion) {
    // Nothing parsed is no type at all, which no one booked.
    const std::string noType = "Assertion failed: Factory::shared\\(\\)->isBooked\\(type\\)[^\n]*: ";
    // The two "%s" are filled in by failsToParse. ".*" spans whatever is printed between the log
    // line and the assertion, since a dying case matches standard output and standard error
    // merged.
    const std::string parseFailure = "cannot load xmlfile by path \\[bad/%s\\]: [^\n]+ at offset [0-9]+\n.*" +
                                     noType + "bad/%s: \\(no element\\), attribute \"type\" = \\(none\\)";
    const auto failsToParse = [&](const char* file) {
        std::string pattern = parseFailure;
        // Replaces every "%s", not only the first, since the pattern has two.
        for (std::size_t at; (at = pattern.find("%s")) != std::string::npos;)
            pattern.replace(at, 2, file);
        return pattern;
    };
    std::string deepTree;
    std::string deepPath;
    // Each level adds two spaces of indent and one "/node/children" step. The logged path is the
    // parent path of the first skipped node, 64 steps long.
    for (int level = 0; level < 64; ++level) {
        deepTree += std::string(level * 2, ' ') + "node n 0x0 z0\n";
        deepPath += "/node/children";
    }

    // In the macros row, "itself" adds one "x" per level and stops at 32 levels with the rest as
    // written. The loop of loop_a and loop_b yields no text, so only its log line is checked.
    const BadInput cases[] = {
        {"unclosed tag", "bad/unclosed.xml", {}, failsToParse("unclosed.xml"), true, ""},
        {"binary junk", "bad/junk.xml", {}, failsToParse("junk.xml"), true, ""},
        {"empty file", "bad/empty.xml", {}, failsToParse("empty.xml"), true, ""},
        {"missing file",
         "bad/nowhere.xml",
         {},
         "cannot load xmlfile by path \\[bad/nowhere.xml\\]\n.*" + noType +
             "bad/nowhere.xml: \\(no element\\), attribute \"type\" = \\(none\\)",
         true,
         ""},
        {"bad entity: kept as written", "bad/entity.xml", {}, "", false, "node &bogus; 0x0 z0\n"},
        {"a template naming itself",
         "bad/self.xml",
         {},
         "engine: xml template cycle skipped: bad/self.xml -> bad/self.xml\n",
         false,
         "node self 0x0 z0\n"},
        {"A to B to A",
         "bad/cycle_a.xml",
         {},
         "engine: xml template cycle skipped: bad/cycle_a.xml -> bad/cycle_b.xml -> bad/cycle_a.xml\n",
         false,
         "nodeext a 0x0 z0\n"},
        {"self and mutual macros",
         "bad/macros.xml",
         {{"itself", "x##itself##"}, {"loop_a", "##loop_b##"}, {"loop_b", "##loop_a##"}},
         "engine: macros in [##itself##] expand too deep or too long; the rest is left as written\n"
         "engine: macros in [##loop_a##] expand too deep or too long; the rest is left as written\n",
         false,
         "node " + std::string(32, 'x') + "##itself## 0x0 z0\n"},
        {"unknown type",
         "bad/unknown_type.xml",
         {},
         noType + "bad/unknown_type.xml: /node, attribute \"type\" = \"nosuchtype\"",
         true,
         ""},
        {"an action text that does not parse",
         "bad/action_text.xml",
         {},
         "Assertion failed: understood, function load_action[^\n]*: "
         "bad/action_text.xml: /node/actions/action, attribute \"value\" = \"0x10\"",
         true,
         ""},
        {"a child's type misspelt",
         "bad/misspelt_type.xml",
         {},
         noType + "bad/misspelt_type.xml: /node/children/node, attribute \"type\" = \"sprit\"",
         true,
         ""},
        {"a child's path that finds nothing, with no type to build",
         "bad/lost_path.xml",
         {},
         noType + "bad/lost_path.xml: /node/children/node, attribute \"path\" = \"panel/title\"",
         true,
         ""},
        {"a child's name that finds nothing, with no type to build",
         "bad/lost_name.xml",
         {},
         noType + "bad/lost_name.xml: /node/children/node, attribute \"name\" = \"pannel\"",
         true,
         ""},
        {"unknown property",
         "bad/unknown_property.xml",
         {},
         "engine: property [0] \"colour\" not handled by node [plain]; skipped\n",
         false,
         "node plain 0x0 z0\n"},
        {"a path to the node itself",
         "bad/self_path.xml",
         {},
         "engine: xml node is an ancestor of its parent and stays where it is. path=[/node/children/node]\n",
         false,
         "node root 0x0 z0\n"},
        {"10,000 nested nodes",
         "deep.xml",
         {},
         "engine: xml nodes nested deeper than 64 levels skipped. path=[" + deepPath + "]\n",
         false,
         deepTree},
    };
    for (const BadInput& c : cases) {
        // Set before the load and erased after it, so a death case also sees them: the load runs
        // inside EXPECT_DEATH.
        for (const auto& [name, value] : c.macros)
            engine::xmlLoader::set_macro(name, value);
        if (c.dies) {
            EXPECT_DEATH(
                {
                    // Both streams in one, unbuffered, so the log lines before
                    // the abort are part of what is matched.
                    std::setvbuf(stdout, nullptr, _IONBF, 0);
                    dup2(STDERR_FILENO, STDOUT_FILENO);
                    load_node(c.path);
                },
                c.log)
                << c.name;
        } else {
            testing::internal::CaptureStdout();
            const IntrusivePtr<Node> node = load_node(c.path);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.name;
            // A null result ends the test here, since dump needs a node.
            ASSERT_TRUE(node) << c.name;
            EXPECT_EQ(dump(node.ptr()), c.tree) << c.name;
        }
        for (const auto& [name, value] : c.macros)
            engine::xmlLoader::erase_macro(name);
    }
}

TEST_F(BadInputs, APathUpToTheRunningSceneIsNotAddedBelowItself) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    // A frame is drawn before loading so that the scene passed to runWithScene is the running
    // scene that the path "/." reaches.
    director->drawScene();
    Node* screen = Node::create();
    scene->addChild(screen);

    write("up.xml", R"(<screen><children><node path="/." name="scene"/></children></screen>)");
    testing::internal::CaptureStdout();
    load(screen, "up.xml");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "engine: xml node is an ancestor of its parent and stays where it is. "
              "path=[/screen/children/node]\n");
    // The scene found through "/." is an ancestor of the node being loaded, so it is not moved
    // under it, yet its attributes are still applied.
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_EQ(scene->getName(), "scene") << "the scene was still configured";
    director->end();
    director->mainLoop();
}

}  // namespace
