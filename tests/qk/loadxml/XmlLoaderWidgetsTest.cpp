// Layouts of the framework's widgets: a scroll menu with its properties,
// "items" (new and reconfigured) and "children_nonscissor"; text-button
// properties; "callback" bound through the screen being loaded, also after
// a nested extension load earlier in the same layout; and the sections on a
// node that is no scroll menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qk/MenuItemImageWithText.h"
#include "qk/NodeExt.h"
#include "qk/ObjectFactory.h"
#include "qk/ScrollMenu.h"
#include "qk/loadxml/XmlLoader.h"
#include "qk/loadxml/XmlProperties.h"
#include "tests/qk/WidgetScene.h"
#include "tests/support/RegexLiteral.h"

namespace engine {
namespace {

// Points at the current fixture's "heard" between SetUp and TearDown, and is null outside them.
// Every callback the tests build pushes into it.
std::vector<std::string>* g_heard = nullptr;

// A screen that knows the callbacks "buy" and "close".
class Screen : public LayerExt {
public:
    QK_CREATE_FUNC(Screen)
    Callback get_callback_by_description(const std::string& name) override {
        // Any other name gets no callback, so a button naming "nothing" keeps none. The lambda
        // captures the name by value and can outlive this call.
        if (name != "buy" && name != "close") return nullptr;
        return [name](Ref*) { g_heard->push_back(name); };
    }
};

// An extension that loads its own layout while it is being built, as game
// classes do in their init ("selfloadingpanel").
class SelfLoading : public NodeExt_ {
public:
    QK_CREATE_FUNC(SelfLoading)
    bool init() override {
        // Loads a second file in the middle of the outer load. The callback test checks that the
        // outer screen is still the one callbacks come from afterwards.
        load("inner.xml");
        return true;
    }
};

class XmlLoaderWidgets : public widgetscene::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        g_heard = &heard;
        // SetUp runs for each test, but the key is booked only once per process.
        static const bool booked = [] {
            Factory::shared()->book<SelfLoading>("selfloadingpanel");
            return true;
        }();
        (void)booked;
        // Written before every test so that SelfLoading's init finds it wherever it is built.
        dir.write("inner.xml",
                  R"(<node name="inner"><children><node type="node" name="deep"/></children></node>)");
    }
    void TearDown() override {
        g_heard = nullptr;
        WidgetSceneTest::TearDown();
    }

    IntrusivePtr<Node> build(const std::string& name, const std::string& xml) {
        dir.write(name, xml);
        return xmlLoader::load_node(name);
    }

    std::vector<std::string> heard;
};

// Three cells of 100x100 start at 10x0, so the items' centres are 60, 160 and 260 across and 50
// down. The third item has no name.
constexpr const char* kShop = R"(
<menu type="scrollmenu" name="shop" scissorrect="10x0,300x100" scissorenabled="yes" scrollenabled="yes"
      allowscrollbyx="yes" allowscrollbyy="no" gridsize="100x100" alignstartpos="10x0" cols="0">
  <items>
    <item name="a" imageN="white.png" imageS="white.png" font="fonts/whitefont1.fnt" text="A"
          sound="click.wav" scale_effect="no"/>
    <item name="b" imageN="white.png"/>
    <item imageN="white.png"/>
  </items>
  <children_nonscissor>
    <node type="sprite" name="frame" image="white.png" z="2"/>
  </children_nonscissor>
  <children>
    <node type="sprite" name="clipped" image="white.png"/>
  </children>
</menu>)";

TEST_F(XmlLoaderWidgets, AScrollMenuTakesItsPropertiesItemsAndUnclippedChildren) {
    IntrusivePtr<ScrollMenu> menu(dynamic_cast<ScrollMenu*>(build("shop.xml", kShop).ptr()));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getScissorRect(), Rect(10, 0, 300, 100));
    EXPECT_TRUE(menu->isScissorEnabled());
    EXPECT_TRUE(menu->isScrollEnabled());
    EXPECT_TRUE(menu->getAllowScrollByX());
    EXPECT_FALSE(menu->getAllowScrollByY());
    EXPECT_EQ(menu->getGridSize(), Size(100, 100));
    EXPECT_EQ(menu->getAlignStartPosition(), Vec2(10, 0));
    EXPECT_EQ(menu->getColumns(), 0);

    // Only the named items could match existing ones; the unnamed third is added alongside them.
    ASSERT_EQ(menu->getItemsCount(), 3u) << "an item without a name is always a new one";
    const std::vector<Vec2> laidOut = {{60, 50}, {160, 50}, {260, 50}};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu->getItemByIndex(i)->getPosition(), laidOut[i])
            << "aligned after the section, item " << i;

    auto* a = dynamic_cast<MenuItemImageWithText*>(menu->getItemByName("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getText(), "A");
    EXPECT_NE(a->getNormalLabel(), nullptr);
    EXPECT_EQ(a->getSound(), "click.wav");
    EXPECT_FALSE(a->getScaleEffect());
    // Items and "children" go into the clipped container; "children_nonscissor" goes on the menu
    // itself.
    EXPECT_EQ(a->getParent(), menu->getContainer());

    Node* frame = menu->getChildByName("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), menu.ptr()) << "outside the clipped container";
    EXPECT_EQ(frame->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getChildByName("clipped")->getParent(), menu->getContainer());
}

TEST_F(XmlLoaderWidgets, AnItemNamedLikeAnExistingOneReconfiguresIt) {
    IntrusivePtr<Node> menu = build("shop.xml", kShop);
    auto* shop = dynamic_cast<ScrollMenu*>(menu.ptr());
    ASSERT_NE(shop, nullptr);
    MenuItem* b = shop->getItemByName("b");
    // With cols -1, the fourth item "c" sits at 50 - 3*100 = -250 below the first, in the first
    // column at x 60.
    dir.write("more.xml", R"(<menu cols="-1"><items><item name="b" imageN="white.png" imageD="white.png"/>
        <item name="c" imageN="white.png"/></items></menu>)");
    xmlLoader::load(menu.ptr(), "more.xml");
    EXPECT_EQ(shop->getItemsCount(), 4u);
    // The same pointer: "b" is reconfigured in place and gains a disabled picture rather than
    // being replaced.
    EXPECT_EQ(shop->getItemByName("b"), b);
    EXPECT_NE(dynamic_cast<MenuItemImageWithText*>(b)->getDisabledImage(), nullptr);
    EXPECT_EQ(shop->getItemByName("c")->getPosition(), Vec2(60, -250)) << "re-aligned in one column";
}

TEST_F(XmlLoaderWidgets, ScrollMenuSectionsOnAnotherNodeStop) {
    // Both "items" and "children_nonscissor" stop with an assertion naming "scrollmenu" when the
    // node is of another class.
    EXPECT_DEATH(build("bad.xml", R"(<n type="layer"><items><item imageN="white.png"/></items></n>)"),
                 "scrollmenu");
    EXPECT_DEATH(build("bad.xml", R"(<n type="node"><children_nonscissor/></n>)"), "scrollmenu");
}

// A layout slip stops with the line that names the layout's file, the
// element, the attribute and the value, wherever the slip is found.
TEST_F(XmlLoaderWidgets, AMissingPictureFontTemplateOrEndlessLoopStopsNamingWhereItIsWritten) {
    struct Case {
        const char* what;
        const char* layout;
        const char* report;
    };
    const Case cases[] = {
        {"a button's normal picture", R"(<b type="menuitem" name="play" imageN="gone.png"/>)",
         R"(bad.xml: /b, attribute "imageN" = "gone.png")"},
        {"its pressed picture", R"(<b type="menuitem" imageN="white.png" imageS="sheet::gone.png"/>)",
         R"(bad.xml: /b, attribute "imageS" = "sheet::gone.png")"},
        {"its disabled picture, deeper down",
         R"(<n type="node"><children><node type="menuitem" imageN="white.png" imageD="gone.png"/></children></n>)",
         R"(bad.xml: /n/children/node, attribute "imageD" = "gone.png")"},
        {"its caption's font, the text read after it",
         R"(<b type="menuitem" imageN="white.png" font="fonts/gone.fnt" text="GO"/>)",
         R"(bad.xml: /b, attribute "font" = "fonts/gone.fnt")"},
        {"a new scroll-menu item's picture",
         R"(<m type="scrollmenu"><items><item name="x" imageN="gone.png"/></items></m>)",
         R"(bad.xml: /m/items/item, attribute "imageN" = "gone.png")"},
        {"a missing template", R"(<n type="node"><children><node template="gone.xml"/></children></n>)",
         R"(no template file gone.xml for bad.xml: /n/children/node, attribute "template" = "gone.xml")"},
        {"a missing template at the root", R"(<n template="gone.xml"/>)",
         R"(no template file gone.xml for bad.xml: /n, attribute "template" = "gone.xml")"},
        {"a loop that would never stop",
         R"(<n type="nodeext"><events><list name="x"><playsound sound="a.wav" looped="yes"/></list></events></n>)",
         R"(bad.xml: /n/events/list/playsound, attribute "duration" = (none))"},
        {"a loop whose duration is no number",
         R"(<n type="nodeext"><events><list name="x"><playsound sound="a.wav" looped="yes" duration="nan"/></list></events></n>)",
         R"(bad.xml: /n/events/list/playsound, attribute "duration" = "nan")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reports hold quotes and parentheses, so they go through regexLiteral before being used
        // as the death pattern.
        EXPECT_DEATH(build("bad.xml", c.layout), testsupport::regexLiteral(c.report));
    }
}

// A template applied onto a node that is already there (a screen's own
// layout, a scroll-menu item) stops at the template itself, not at the
// first child that goes looking for what the template would have made.
TEST_F(XmlLoaderWidgets, AMissingTemplateAppliedOntoANodeStopsNamingTheTemplate) {
    // Without its template, "panel" has no type and would stop as a child that finds nothing. The
    // expected report instead names the template at /hint.
    const char* hint =
        R"(<hint template="gone.xml"><children><node name="panel" pos="0x0"/></children></hint>)";
    const std::string atRoot = testsupport::regexLiteral(
        R"(no template file gone.xml for bad.xml: /hint, attribute "template" = "gone.xml")");
    EXPECT_DEATH(
        {
            dir.write("bad.xml", hint);
            Screen::create()->load("bad.xml");
        },
        atRoot)
        << "a screen loading its layout";
    EXPECT_DEATH(
        {
            dir.write("bad.xml", hint);
            xmlLoader::load(Node::create(), "bad.xml");
        },
        atRoot)
        << "a layout loaded onto a node";
    EXPECT_DEATH(
        build("bad.xml",
              R"(<m type="scrollmenu"><items><item template="gone.xml" imageN="white.png"/></items></m>)"),
        testsupport::regexLiteral(
            R"(no template file gone.xml for bad.xml: /m/items/item, attribute "template" = "gone.xml")"))
        << "a scroll-menu item";
}

// A text without its font leaves a screen that works, so nobody would
// notice it drawn in the fallback type or missing: one line names where it
// is written and what is drawn, once.
TEST_F(XmlLoaderWidgets, ATextWithoutItsFontIsLoggedOnceNamingWhereItIsWritten) {
    // Each layout is built twice in one capture, and exactly one line is expected: a repeat logs
    // nothing.
    struct Case {
        const char* what;
        const char* layout;
        const char* line;
    };
    const Case cases[] = {
        {"a bitmap label's missing font file",
         R"(<n type="node"><children><node type="bmlabel" name="title" font="fonts/gone.fnt" text="Hi"/></children></n>)",
         R"(engine: font of label [title] not loaded; its text is drawn in the 12-point system font: )"
         R"(bad.xml: /n/children/node, attribute "font" = "fonts/gone.fnt")"},
        {"a label's empty font", R"(<l type="bmlabel" name="score" font="" text="0"/>)",
         R"(engine: font of label [score] not loaded; its text is drawn in the 12-point system font: )"
         R"(bad.xml: /l, attribute "font" = "")"},
        {"a button's empty font", R"(<b type="menuitem" name="go" imageN="white.png" font="" text="GO"/>)",
         R"(engine: button [go] has no font; its text is not drawn: bad.xml: /b, attribute "font" = "")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(build("bad.xml", c.layout));
        EXPECT_TRUE(build("bad.xml", c.layout));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
    }
}

TEST_F(XmlLoaderWidgets, CallbacksComeFromTheScreenBeingLoaded) {
    dir.write("screen.xml", R"(
<screen>
  <children>
    <node type="selfloadingpanel" name="nested"/>
    <node type="menuitem" name="buy" imageN="white.png" callback="buy"/>
    <node type="menuitem" name="unknown" imageN="white.png" callback="nothing"/>
  </children>
</screen>)");
    IntrusivePtr<Screen> screen = Screen::create();
    // The nested panel loads inner.xml while screen.xml is still being read. The "buy" button
    // comes after it and must still be bound through this screen.
    screen->load("screen.xml");
    ASSERT_NE(screen->getChildByPath("nested/deep"), nullptr) << "the nested extension loaded its own file";

    auto* buy = dynamic_cast<MenuItemImageWithText*>(screen->getChildByName("buy"));
    ASSERT_NE(buy, nullptr);
    buy->activate();
    EXPECT_EQ(heard, std::vector<std::string>{"buy"}) << "bound after the nested load";

    auto* unknown = dynamic_cast<MenuItemImageWithText*>(screen->getChildByName("unknown"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->getUserCallback()) << "a name the screen does not know binds nothing";
}

TEST_F(XmlLoaderWidgets, ACallbackOutsideAnyScreenLeavesTheButtonsOwn) {
    IntrusivePtr<MenuItemImageWithText> button =
        MenuItemImageWithText::create("white.png", [](Ref*) { g_heard->push_back("own"); });
    // No screen is being loaded, so "buy" finds nothing to bind and the button keeps the callback
    // it was created with.
    xmlLoader::setProperty(button.ptr(), "callback", "buy");
    button->activate();
    EXPECT_EQ(heard, std::vector<std::string>{"own"});
}

TEST_F(XmlLoaderWidgets, ButtonPropertiesGoThroughTheMacrosAndTheTexts) {
    // Set before the build, since image names are expanded as each property is read, and erased
    // after it so the macro does not reach other tests.
    xmlLoader::set_macro("button_image", "white.png");
    IntrusivePtr<Node> node = build("button.xml", R"(<b type="menuitem" imageN="##button_image##"
        imageS="##button_image##" font="fonts/whitefont1.fnt" text="OK"/>)");
    xmlLoader::erase_macro("button_image");
    auto* button = dynamic_cast<MenuItemImageWithText*>(node.ptr());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getImageNormal(), "white.png");
    EXPECT_EQ(button->getImageSelected(), "white.png");
    EXPECT_EQ(button->getFont(), "fonts/whitefont1.fnt");
    ASSERT_NE(button->getSelectedLabel(), nullptr);
    EXPECT_EQ(button->getSelectedLabel()->getString(), "OK");
}

}  // namespace
}  // namespace engine
