// The property table: names to ids, what each id does to each kind of node,
// and the order in which an extension's hooks see a property.
#include "qk/loadxml/XmlProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Menu.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/ImageManager.h"
#include "qk/NodeExt.h"
#include "qk/loadxml/Macros.h"
#include "tests/engine/2d/SheetFixtures.h"
#include "tests/engine/renderer/TextureFiles.h"
#include "tests/support/GLDriver.h"
#include "tests/support/TempDirectory.h"

using engine::Node;
using engine::ProgressTimer;
using engine::Sprite;
using engine::xmlLoader::bookProperty;
using engine::xmlLoader::setProperty;
using engine::xmlLoader::strToPropertyType;

namespace {

// A node with an extension whose hooks write down what they are offered; the
// id hook takes "tag" (30) and the booked id 70, the name hook takes "radius".
class HookedNode : public Node, public engine::NodeExt {
public:
    QK_CREATE_FUNC(HookedNode)
    bool init() override { return true; }

    // Records every offer as "id N=value" and claims only ids 30 and 70. Returning true stops the
    // built-in handling: a claimed "tag" never reaches the node's tag. A declined "pos" (21) is
    // still applied.
    bool setProperty(int property, const std::string& value) override {
        heard.push_back("id " + std::to_string(property) + "=" + value);
        return property == 30 || property == 70;
    }
    // Records every offer as "name N=value" and claims only "radius". A name it claims is not
    // logged as unhandled; "reach", which it declines, is.
    bool setProperty(const std::string& name, const std::string& value) override {
        heard.push_back("name " + name + "=" + value);
        return name == "radius";
    }
    // Offers from both hooks in the order they arrived. Tests compare the whole vector, so its
    // order is part of what they check.
    std::vector<std::string> heard;
};

// The design resolution is 1024 x 768, for values with screen prefixes.
class Properties : public testing::Test {
protected:
    // keepGLDriverLoaded runs before the view is created. The view is then attached to the
    // director and given a Fit design resolution of 1024 x 768, which is what screen-relative
    // values such as "right:-100x50" and "frame" are measured against.
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        view = engine::GLViewImpl::createWithSize("properties", 1024, 768);
        ASSERT_NE(view, nullptr);
        director = engine::Director::getInstance();
        director->setGLView(view);
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::Fit);
    }
    // Clearing the current autorelease pool releases the nodes the tests made with create(). The
    // mainLoop pass after end() gives the director's shutdown request a frame in which to be acted
    // on.
    void TearDown() override {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        director->end();
        director->mainLoop();
    }
    engine::GLViewImpl* view = nullptr;
    engine::Director* director = nullptr;
};

// Formats with %g, so whole numbers print without a fraction. For example, 924 and 50 give
// "924x50", and 0.5 and 1 give "0.5x1". That is how the expected strings in the tables are
// written.
std::string text(float x, float y) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%gx%g", x, y);
    return buffer;
}

// One row of the plain-node table. The property name is turned into an id by strToPropertyType.
// The reader renders the affected state as text so that every row compares strings.
struct PropertyCase {
    const char* name;
    const char* property;
    const char* value;
    // The node's content size before the property.
    engine::Size size;
    // Renders only the state the row's property should change, so a property that must do nothing
    // is checked by reading a state it would change if it acted.
    std::function<std::string(Node*)> read;
    const char* expected;
};

// Every row must be accepted (setProperty returns true) and must print nothing, on a plain Node
// and on a Layer alike.
TEST_F(Properties, BuiltInPropertiesOnPlainNodes) {
    const auto position = [](Node* n) { return text(n->getPosition().x, n->getPosition().y); };
    const auto scale = [](Node* n) { return text(n->getScaleX(), n->getScaleY()); };
    const auto size = [](Node* n) { return text(n->getContentSize().width, n->getContentSize().height); };
    // Worked values from the table. "right:-100x50" gives x = 1024 - 100 = 924. Opacity 300 keeps
    // 300 mod 256 = 44. Global z "3.7" is read as the int 3. For strech, "frame:1x1:max" on
    // 512x256 gives factors 1024/512 = 2 and 768/256 = 3; max applies 3 to both axes and min
    // applies 2. With a zero width, only the y factor 300/100 = 3 exists: max uses it for both
    // axes, and xy leaves x at 1.
    const PropertyCase cases[] = {
        {"a point", "pos", "10x-20", {}, position, "10x-20"},
        {"a point against the screen", "pos", "right:-100x50", {}, position, "924x50"},
        {"macros are expanded first", "pos", "##spot##", {}, position, "3x4"},
        {"scale as two factors", "scale", "2x3", {}, scale, "2x3"},
        {"rotation in degrees",
         "rotation",
         "45",
         {},
         [](Node* n) { return std::to_string(n->getRotation()); },
         "45.000000"},
        {"size", "size", "512x256", {}, size, "512x256"},
        {"hidden by \"no\"",
         "visible",
         "no",
         {},
         [](Node* n) { return std::to_string(n->isVisible()); },
         "0"},
        {"\"1\" is no yes", "visible", "1", {}, [](Node* n) { return std::to_string(n->isVisible()); }, "0"},
        {"local z", "z", "-1", {}, [](Node* n) { return std::to_string(n->getLocalZOrder()); }, "-1"},
        {"global z from an int",
         "globalzorder",
         "3.7",
         {},
         [](Node* n) { return std::to_string(n->getGlobalZOrder()); },
         "3.000000"},
        {"anchor",
         "center",
         "0x1",
         {},
         [](Node* n) { return text(n->getAnchorPoint().x, n->getAnchorPoint().y); },
         "0x1"},
        {"tag", "tag", "9", {}, [](Node* n) { return std::to_string(n->getTag()); }, "9"},
        {"cascading colour",
         "cascadecolor",
         "yes",
         {},
         [](Node* n) { return std::to_string(n->isCascadeColorEnabled()); },
         "1"},
        {"cascading opacity",
         "cascadeopacity",
         "True",
         {},
         [](Node* n) { return std::to_string(n->isCascadeOpacityEnabled()); },
         "1"},
        {"name", "name", "title", {}, [](Node* n) { return n->getName(); }, "title"},
        {"opacity keeps the low 8 bits",
         "opacity",
         "300",
         {},
         [](Node* n) { return std::to_string(n->getOpacity()); },
         "44"},
        {"colour",
         "color",
         "ff8000",
         {},
         [](Node* n) {
             // "ff8000" is read as three hex byte pairs: ff = 255, 80 = 128, 00 = 0.
             const engine::Color3B c = n->getColor();
             return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
         },
         "255,128,0"},
        {"type does nothing", "type", "sprite", {}, position, "0x0"},
        {"image on a plain node does nothing", "image", "missing.png", {}, size, "0x0"},
        {"strech to the screen, larger factor", "strech", "frame:1x1:max", {512, 256}, scale, "3x3"},
        {"strech, smaller factor", "strech", "frame:1x1:min", {512, 256}, scale, "2x2"},
        {"strech x only", "strech", "100x50:x", {200, 100}, scale, "0.5x1"},
        {"strech y only", "strech", "100x50:y", {200, 100}, scale, "1x0.5"},
        {"strech both", "strech", "100x300:xy", {200, 100}, scale, "0.5x3"},
        {"strech of nothing does nothing", "strech", "frame:1x1:max", {0, 0}, scale, "1x1"},
        {"strech of a flat side uses the other", "strech", "100x300:max", {0, 100}, scale, "3x3"},
        {"strech of a flat side leaves that axis", "strech", "100x300:xy", {0, 100}, scale, "1x3"},
    };
    // The macro table is global. "spot" must exist before "##spot##" is expanded, and it is erased
    // after the loop so the definition does not reach other tests.
    engine::xmlLoader::set_macro("spot", "3x4");
    for (const PropertyCase& c : cases) {
        // The static_cast gives the initializer list one element type. Each row runs on a fresh
        // node of each kind.
        for (Node* node : {Node::create(), static_cast<Node*>(engine::Layer::create())}) {
            // Content size is set before the property because strech divides its target size by
            // it. A zero side must leave that axis alone.
            node->setContentSize(c.size);
            // Any output counts as a failure here: a handled property logs nothing.
            testing::internal::CaptureStdout();
            EXPECT_TRUE(setProperty(node, strToPropertyType(c.property), c.value)) << c.name;
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
            EXPECT_EQ(c.read(node), c.expected) << c.name << " on " << node->getDescription();
        }
    }
    engine::xmlLoader::erase_macro("spot");
}

TEST_F(Properties, ImagesAndBlendingOnSpritesAndTimers) {
    testsupport::TempDirectory dir;
    // With the temporary directory as the only search path, "file.png", "ui.png" and "ui.plist"
    // resolve to the files written below.
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
    dir.write("ui.png", texturefiles::solidPNG(8, 8, {255, 0, 0, 255}));
    dir.write("file.png", texturefiles::solidPNG(16, 8, {0, 255, 0, 255}));
    // The sheet holds one frame, ok.png, 4x2 at the origin of ui.png. loadAtlas registers it under
    // "ui", which is why the value "ui::ok.png" names that frame and a sprite showing it is 4x2.
    dir.write("ui.plist",
              sheetfixtures::sheet({{"ok.png", sheetfixtures::frame2(0, 0, 4, 2, false)}}, 2, "ui.png"));
    engine::ImageManager::shared()->loadAtlas("ui.plist", "ui");

    const auto size = [](Node* n) { return text(n->getContentSize().width, n->getContentSize().height); };
    // Prints "none" when the timer has no sprite, so a missing sprite is not mistaken for a zero
    // size.
    const auto timerSprite = [&](Node* n) {
        Sprite* sprite = static_cast<ProgressTimer*>(n)->getSprite();
        return sprite ? size(sprite) : std::string("none");
    };
    const struct {
        const char* name;
        std::function<Node*()> make;
        const char* property;
        const char* value;
        std::function<std::string(Node*)> read;
        const char* expected;
        // A substring expected in the output. An empty string means the output is not checked.
        const char* log;
    } cases[] = {
        {"a sprite shows a sheet frame", [] { return Sprite::create(); }, "image", "ui::ok.png", size, "4x2",
         ""},
        {"a sprite shows a file", [] { return Sprite::create(); }, "image", "file.png", size, "16x8", ""},
        {"a plain node has no image", [] { return Node::create(); }, "image", "file.png", size, "0x0", ""},
        {"a timer takes a frame", [] { return ProgressTimer::create(nullptr); }, "image", "ui::ok.png",
         timerSprite, "4x2", ""},
        {"a timer takes a file", [] { return ProgressTimer::create(nullptr); }, "image", "file.png",
         timerSprite, "16x8", ""},
        {"a timer keeps its sprite for a name that gives none", [] { return ProgressTimer::create(nullptr); },
         "image", "missing.png", timerSprite, "none",
         "engine: image [missing.png] of progress timer [] not found\n"},
        {"a sprite blends as named", [] { return Sprite::create(); }, "blending", "additive",
         [](Node* n) {
             return std::to_string(static_cast<Sprite*>(n)->getBlendFunc() == engine::BlendFunc::kAdditive);
         },
         "1", ""},
    };
    for (const auto& c : cases) {
        Node* node = c.make();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(setProperty(node, strToPropertyType(c.property), c.value)) << c.name;
        const std::string logged = testing::internal::GetCapturedStdout();
        // Checked with find, so other output around the expected line does not fail the row.
        if (*c.log) {
            EXPECT_NE(logged.find(c.log), std::string::npos) << c.name << ": " << logged;
        }
        EXPECT_EQ(c.read(node), c.expected) << c.name;
    }
    // Unloads the "ui" sheet so its frames are not left registered for later tests.
    engine::ImageManager::shared()->unloadAllAtlases();
}

TEST_F(Properties, TextPropertiesOnLabels) {
    // The assets come from the source directory named by the environment, or from "./assets" when
    // it is unset.
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    engine::FileUtils::getInstance()->setSearchPaths({std::string(source ? source : ".") + "/assets"});
    engine::xmlLoader::set_macro("who", "Ann");
    engine::Label* label = engine::Label::create();
    // The alignment is preset so that the test can see "textalign" change the horizontal alignment
    // and keep the vertical one, BOTTOM.
    label->setAlignment(engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);

    // Output is captured and discarded so that anything printed while the font loads does not
    // reach the test log.
    testing::internal::CaptureStdout();
    for (const auto& [name, value] : {std::pair{"font", "fonts/helvetica.fnt"},
                                      {"text", "##who## wins"},
                                      {"textwidth", "120"},
                                      {"textalign", "center"}})
        EXPECT_TRUE(setProperty(label, strToPropertyType(name), value)) << name;
    testing::internal::GetCapturedStdout();
    engine::xmlLoader::erase_macro("who");

    EXPECT_EQ(label->getBMFontFilePath(), "fonts/helvetica.fnt");
    EXPECT_EQ(label->getString(), "Ann wins") << "macros first, then the text table (which knows no such id)";
    EXPECT_EQ(label->getContentSize().width, 120) << "the box is as wide as asked";
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::BOTTOM) << "kept";

    // Matching is exact: "right" selects RIGHT, while "Center", with a capital, and the empty
    // string both fall back to LEFT. These calls use the overload that takes the property name.
    for (const auto& [value, alignment] : {std::pair{"right", engine::TextHAlignment::RIGHT},
                                           {"Center", engine::TextHAlignment::LEFT},
                                           {"", engine::TextHAlignment::LEFT}}) {
        setProperty(label, "textalign", value);
        EXPECT_EQ(label->getHorizontalAlignment(), alignment) << value;
    }
}

// Each of the four rotations of the property order must give the same timer, so no one of these
// properties may reset another's value.
TEST_F(Properties, TheFourTimerPropertiesInAnyOrder) {
    const std::pair<const char*, const char*> properties[] = {
        {"progresstype", "radial"}, {"percent", "40"}, {"midpoint", "0x1"}, {"barchangerate", "1x0"}};
    for (int first = 0; first < 4; ++first) {
        ProgressTimer* timer = ProgressTimer::create(nullptr);
        // The type is preset to BAR so that RADIAL can only come from "progresstype".
        timer->setType(ProgressTimer::Type::BAR);
        for (int i = 0; i < 4; ++i) {
            // The order is rotated rather than permuted. For example, first = 2 applies midpoint,
            // barchangerate, progresstype, percent.
            const auto& [name, value] = properties[(first + i) % 4];
            EXPECT_TRUE(setProperty(timer, strToPropertyType(name), value));
        }
        EXPECT_EQ(timer->getType(), ProgressTimer::Type::RADIAL) << "starting at " << first;
        EXPECT_EQ(timer->getPercentage(), 40) << "starting at " << first;
        EXPECT_EQ(timer->getMidpoint(), engine::Vec2(0, 1)) << "starting at " << first;
        EXPECT_EQ(timer->getBarChangeRate(), engine::Vec2(1, 0)) << "starting at " << first;
    }
    ProgressTimer* timer = ProgressTimer::create(nullptr);
    // The capital "R" makes this an exact-match miss, so the timer is left a bar.
    setProperty(timer, "progresstype", "Radial");
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::BAR) << "anything but \"radial\" is a bar";
}

// Each property asserts on the kind of node it serves. "text" and "font" accept either a menu item
// or a label. The others accept just the kind named in the message.
TEST_F(Properties, APropertyOnTheWrongKindOfNodeStops) {
    EXPECT_DEATH(setProperty(Node::create(), "blending", "additive"), "Assertion failed: sprite");
    EXPECT_DEATH(setProperty(Sprite::create(), "percent", "10"), "Assertion failed: progress");
    EXPECT_DEATH(setProperty(engine::Layer::create(), "midpoint", "0x0"), "Assertion failed: progress");
    for (const char* property : {"textwidth", "textalign"})
        EXPECT_DEATH(setProperty(Sprite::create(), property, "1"), "Assertion failed: label") << property;
    for (const char* property : {"text", "font"}) {
        EXPECT_DEATH(setProperty(Sprite::create(), property, "1"), "Assertion failed: menuitem \\|\\| label")
            << property;
    }
    for (const char* property : {"imageN", "imageS", "imageD", "callback", "scale_effect", "sound"}) {
        EXPECT_DEATH(setProperty(engine::Menu::create(), property, "1"), "Assertion failed: menuitem")
            << property;
    }
    for (const char* property : {"cols", "alignstartpos", "gridsize", "scissorrect", "scissorenabled",
                                 "scrollenabled", "allowscrollbyx", "allowscrollbyy"}) {
        EXPECT_DEATH(setProperty(engine::Layer::create(), property, "1"), "Assertion failed: scrollmenu")
            << property;
    }
}

TEST_F(Properties, AuthoringErrorsStopTheProgram) {
    Node* node = Node::create();
    node->setContentSize({10, 10});
    // A strech value needs a known mode after its size. A bad mode and a missing one hit the same
    // assertion.
    EXPECT_DEATH(setProperty(node, "strech", "1x1:zz"), "knownMode");
    EXPECT_DEATH(setProperty(node, "strech", "1x1"), "knownMode") << "no mode at all";
    // The three-digit "fff" is rejected by an assertion that mentions value.empty.
    EXPECT_DEATH(setProperty(node, "color", "fff"), "value.empty");
    // Id 21 is "pos". A null node is refused before the value is read.
    EXPECT_DEATH(setProperty(nullptr, 21, "1x1"), "node");
}

TEST_F(Properties, AnAnimationRunsAtOnceAndOneWithAMissingFrameIsSkipped) {
    Node* node = Node::create();
    node->setName("mover");
    // onEnter lets the node run actions. onExit at the end balances it.
    node->onEnter();
    setProperty(node, "animation", "MoveBy[1, 10, ##dy##]");
    // After a 0 s tick and a 0.5 s tick, the 1 s MoveBy of 10 is half done, so x = 5. The
    // undefined ##dy## reads as 0, leaving y at 0.
    director->getScheduler()->update(0);
    director->getScheduler()->update(0.5f);
    EXPECT_EQ(node->getPosition(), engine::Vec2(5, 0)) << "running, an unknown macro reads as 0";

    testing::internal::CaptureStdout();
    // The missing frame makes the animation builder fail. The property logs the node's name and
    // runs nothing instead of stopping the program.
    setProperty(node, "animation", "Sequence[DelayTime[1], Animate[1, [frames:none.png]]]");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cannot create animation. Path [none.png].\n"
              "engine: animation of node [mover] builds no action, skipped\n");
    node->onExit();
}

TEST_F(Properties, PropertiesNobodyTakesAreLoggedOnceNamingTheAttributeAndTheNode) {
    // Both nodes share the name "bare". The second "colour" is not logged because the log
    // remembers the property name together with the node name, not the node itself.
    Node* a = Node::create();
    a->setName("bare");
    Node* b = Node::create();
    b->setName("bare");
    testing::internal::CaptureStdout();
    setProperty(a, "colour", "ff0000");
    setProperty(b, "colour", "00ff00");
    // Id 59 lies inside the built-in range but belongs to no built-in name. With no name to
    // report, the log shows only the id. false means nobody took the property.
    EXPECT_FALSE(setProperty(b, 59, "1"));
    // Here the caller supplies the name for id 0, and that name is what the log shows.
    EXPECT_FALSE(setProperty(b, 0, "1", "hue"));
    // "template" and "path" are taken without output by the built-in handling.
    setProperty(a, "template", "x.xml");
    setProperty(a, "path", "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "engine: property [0] \"colour\" not handled by node [bare]; skipped\n"
              "engine: property [59] not handled by node [bare]; skipped\n"
              "engine: property [0] \"hue\" not handled by node [bare]; skipped\n")
        << "once per name and node name; the id alone when the caller has no name; \"template\" and "
           "\"path\" are the loader's own";
}

TEST_F(Properties, ExtensionHooksSurroundTheBuiltInHandling) {
    const IntrusivePtr<HookedNode> unit = HookedNode::create();
    unit->setName("unit");
    engine::xmlLoader::set_macro("r", "40");

    testing::internal::CaptureStdout();
    // "pos" (21) and "tag" (30) go to the id hook only, never to the name hook. "pos" is declined
    // and set by the built-in code. "tag" is claimed, so the node's tag stays INVALID_TAG.
    setProperty(unit.ptr(), "pos", "1x2");
    setProperty(unit.ptr(), "tag", "5");
    // An unknown name reaches the id hook as id 0 with the macro already expanded ("40"). It then
    // reaches the name hook with the value as written ("##r##").
    setProperty(unit.ptr(), "radius", "##r##");
    setProperty(unit.ptr(), "reach", "##r##");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "engine: property [0] \"reach\" not handled by node [unit]; skipped\n")
        << "a name the name hook takes is no stranger; one it declines is";
    engine::xmlLoader::erase_macro("r");

    EXPECT_EQ(unit->heard, (std::vector<std::string>{"id 21=1x2", "id 30=5", "id 0=40", "name radius=##r##",
                                                     "id 0=40", "name reach=##r##"}))
        << "the id hook first, with the expanded value; the name hook last, with the value as written";
    EXPECT_EQ(unit->getPosition(), engine::Vec2(1, 2));
    EXPECT_EQ(unit->getTag(), engine::Node::INVALID_TAG) << "the id hook took \"tag\"";
}

TEST_F(Properties, BookingKeepsKnownIds) {
    // Booking cannot move a built-in name: "pos" stays 21.
    bookProperty("pos", 99);
    EXPECT_EQ(strToPropertyType("pos"), 21);
    // For a name already booked, the first booking wins: "hint" keeps 67.
    bookProperty("hint", 67);
    bookProperty("hint", 68);
    EXPECT_EQ(strToPropertyType("hint"), 67);
    // Looking up an unknown name returns 0 without registering it, so "later" can still be booked
    // as 70.
    EXPECT_EQ(strToPropertyType("later"), 0);
    bookProperty("later", 70);
    EXPECT_EQ(strToPropertyType("later"), 70) << "a name only looked up before is not known";

    const IntrusivePtr<HookedNode> unit = HookedNode::create();
    testing::internal::CaptureStdout();
    // The booked id reaches the id hook, which claims 70, so nothing is logged.
    setProperty(unit.ptr(), "later", "1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "")
        << "a booked id taken by the id hook is no stranger";
    EXPECT_EQ(unit->heard, std::vector<std::string>{"id 70=1"});

    // The names are listed in id order, starting at "type" = 20. So "pos" is 21 and "tag" is 30,
    // the ids the hooks above rely on.
    const char* builtIn[] = {"type",
                             "pos",
                             "scale",
                             "rotation",
                             "strech",
                             "size",
                             "visible",
                             "z",
                             "globalzorder",
                             "center",
                             "tag",
                             "cascadecolor",
                             "cascadeopacity",
                             "name",
                             "image",
                             "blending",
                             "opacity",
                             "color",
                             "animation",
                             "imageN",
                             "imageS",
                             "imageD",
                             "text",
                             "font",
                             "textwidth",
                             "textalign",
                             "callback",
                             "scale_effect",
                             "sound",
                             "path",
                             "template",
                             "cols",
                             "alignstartpos",
                             "gridsize",
                             "scissorrect",
                             "scissorenabled",
                             "scrollenabled",
                             "allowscrollbyx",
                             "allowscrollbyy",
                             "progresstype",
                             "percent",
                             "midpoint",
                             "barchangerate"};
    std::vector<int> ids;
    for (const char* name : builtIn)
        ids.push_back(strToPropertyType(name));
    std::vector<int> expected;
    // Ids 20 to 63 are 44 numbers. Without 59, which falls between "allowscrollbyy" (58) and
    // "progresstype" (60), there are 43, one per name.
    for (int id = 20; id <= 63; ++id) {
        if (id != 59) expected.push_back(id);
    }
    EXPECT_EQ(ids, expected) << "the 43 built-in names in id order";
}

}  // namespace
