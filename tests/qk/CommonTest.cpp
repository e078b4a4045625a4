/*
 * Checks the string helpers that turn layout text into points, rectangles, numbers, booleans,
 * colours and blend modes, and toStr, which writes values back. It also covers the node-tree
 * lookups, the geometry helpers, once-only logging and the back-key wiring. The screen-relative
 * point forms need a GL view, so DesignScreenTest builds one with a 1024 x 768 design resolution.
 * NodeTreeTest runs a scene holding a small tree of named and tagged nodes, which the path and tag
 * lookups walk. Most checks are tables of cases, traced with their input text so that a failure
 * names its case.
 */
#include "qk/Common.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/NodeExt.h"
#include "tests/qk/loadxml/LayoutFixture.h"
#include "tests/support/GLDriver.h"

using engine::Vec2;

namespace {

// A Director with a GL view whose design resolution is 1024 x 768.
class DesignScreenTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        view = engine::GLViewImpl::createWithSize("common", 1024, 768);
        // A fatal failure in SetUp skips the test body, so no case runs against a null view.
        ASSERT_NE(view, nullptr);
        director = engine::Director::getInstance();
        director->setGLView(view);
        // The prefixes of strToPoint measure this design resolution rather than the window, as the
        // test that switches to 1136 x 640 shows.
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::Fit);
    }
    void TearDown() override {
        // end() is followed by one mainLoop() step so the ending is carried out before the next
        // test sets up its own view.
        director->end();
        director->mainLoop();
    }
    engine::GLViewImpl* view = nullptr;
    engine::Director* director = nullptr;
};

// One row of the table: the text handed to strToPoint and the point it must give.
struct PointCase {
    const char* text;
    Vec2 expected;
};

// Text is "XxY" with an optional prefix that offsets or scales by the design screen of W = 1024 by
// H = 768. Traced: "right:-100x50" adds W to x, giving 924 x 50. "halftop:0x-40" gives x = 512 and
// y = 768 - 40 = 728. "frame:0.5x0.5" multiplies, giving 512 x 384. Text without the x separator
// reads as the zero point, and a missing side reads as 0.
TEST_F(DesignScreenTest, StrToPointReadsPlainAndScreenRelativePoints) {
    const float W = 1024, H = 768;
    const PointCase cases[] = {
        {"10x20", {10, 20}},
        {"-1.5x2.25", {-1.5f, 2.25f}},
        {"frame:0.5x0.5", {W / 2, H / 2}},
        {"right:-100x50", {W - 100, 50}},
        {"top:1x-2", {1, H - 2}},
        {"righttop:-1x-2", {W - 1, H - 2}},
        {"halfbottom:3x4", {W / 2 + 3, 4}},
        {"halftop:0x-40", {W / 2, H - 40}},
        {"lefthalf:5x6", {5, H / 2 + 6}},
        {"righthalf:-5x6", {W - 5, H / 2 + 6}},
        // The inner prefix applies first: (0 + W, 0), then scaled by the screen.
        {"frame:right:0x0", {W * W, 0}},
        {"12", {0, 0}},
        {"x7", {0, 7}},
        // Not at the start, so no prefix: y is atof("top:5").
        {"10xtop:5", {10, 0}},
        {"100x", {100, 0}},
        {"", {0, 0}},
        // Prefixes are case-sensitive: "Frame:1" reads as 0.
        {"Frame:1x1", {0, 1}},
    };
    for (const PointCase& c : cases) {
        // SCOPED_TRACE adds the case's text to any failure inside this iteration.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strToPoint(c.text), c.expected);
    }
    // strToSize reads the same forms: 1 x 0.5 of the screen is 1024 by 384.
    EXPECT_EQ(strToSize("frame:1x0.5").width, W);
    EXPECT_EQ(strToSize("frame:1x0.5").height, H / 2);
}

// The screen size is looked up on each call, so a design resolution changed after the first call
// is already reflected in the second.
TEST_F(DesignScreenTest, StrToPointFollowsAChangedDesignResolution) {
    EXPECT_EQ(strToPoint("frame:1x1"), Vec2(1024, 768));
    view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::Fit);
    EXPECT_EQ(strToPoint("frame:1x1"), Vec2(1136, 640));
}

// The text is split at commas into an origin point and a size point, each read like strToPoint.
// Pieces past the second are ignored and a missing size is zero, so "1x2" is a rectangle at 1, 2
// with no area.
TEST_F(DesignScreenTest, StrToRectReadsOriginAndSizeAsPoints) {
    EXPECT_EQ(strToRect("0x0,frame:1x1"), engine::Rect(0, 0, 1024, 768));
    EXPECT_EQ(strToRect("1x2,3x4,5x6"), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(strToRect("1x2"), engine::Rect(1, 2, 0, 0));
    EXPECT_EQ(strToRect(""), engine::Rect::ZERO);
}

TEST(StrToPoint, WithoutAGLViewMeasuresAgainstAnEmptyScreenAndSaysSo) {
    // Stops unless there is no Director or it has no GL view, the state this test measures. Below,
    // the child process points standard output at standard error, the stream EXPECT_EXIT matches.
    // The pattern is anchored at both ends, so the two calls may produce only one warning line.
    ASSERT_TRUE(!engine::Director::findInstance() || !engine::Director::findInstance()->getOpenGLView());
    // The warning goes to standard output once per process: checked first, in
    // a fresh process that has not logged it yet.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            strToPoint("top:1x1");
            strToPoint("top:1x1");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^engine: strToPoint: no GL view yet[^\n]*\n$");
    // With a 0 by 0 screen the prefixes add or scale by nothing: right keeps x at 5, and frame
    // turns any point into the origin.
    EXPECT_EQ(strToPoint("right:5x6"), Vec2(5, 6));
    EXPECT_EQ(strToPoint("frame:0.5x0.5"), Vec2(0, 0));
}

// strToInt skips leading blanks, stops at the first character that is not part of the number and
// gives 0 when there is none. Values out of int range clamp to INT_MAX or INT_MIN instead of
// wrapping. strToFloat likewise stops at the x of "2.5x".
TEST(StrToNumber, ReadsTheLeadingNumberAndSaturates) {
    EXPECT_EQ(strToInt("12abc"), 12);
    EXPECT_EQ(strToInt(" -7"), -7);
    EXPECT_EQ(strToInt(""), 0);
    EXPECT_EQ(strToInt("abc"), 0);
    EXPECT_EQ(strToInt("99999999999"), INT_MAX);
    EXPECT_EQ(strToInt("-99999999999"), INT_MIN);
    EXPECT_EQ(strToFloat("1.5"), 1.5f);
    EXPECT_EQ(strToFloat("2.5x"), 2.5f);
    EXPECT_EQ(strToFloat(""), 0.0f);
}

// The whole text must equal one of four spellings exactly; all capitals, a digit, the empty text
// or a trailing blank all read as false.
TEST(StrToBool, OnlyFourSpellingsAreTrue) {
    for (const char* yes : {"yes", "Yes", "true", "True"})
        EXPECT_TRUE(strToBool(yes)) << yes;
    for (const char* no : {"1", "YES", "TRUE", "", "no", "yes "})
        EXPECT_FALSE(strToBool(no)) << '"' << no << '"';
}

// Each pair of hex digits is one channel in red, green, blue order, upper or lower case alike:
// "ff8000" gives 255, 128, 0 and "0A0b0C" gives 10, 11, 12.
TEST(StrToColor3B, ReadsSixHexDigitsAndTheEmptyTextIsWhite) {
    EXPECT_EQ(strToColor3B(""), engine::Color3B(255, 255, 255));
    EXPECT_EQ(strToColor3B("ff8000"), engine::Color3B(255, 128, 0));
    EXPECT_EQ(strToColor3B("0A0b0C"), engine::Color3B(10, 11, 12));
}

// The length check is an assertion; the death pattern matches its report naming the condition, the
// function and Common.cpp.
TEST(StrToColor3BDeathTest, AnyOtherLengthStops) {
    EXPECT_DEATH(
        strToColor3B("12345"),
        "value.empty\\(\\) \\|\\| value.size\\(\\) == 6, function strToColor3B, file .*qk/Common.cpp");
}

// The names are matched case by case, so "Additive" is unknown. It prints a warning to standard
// output and falls back to kDisable, the same pair of factors as "disable".
TEST(StrToBlendFunc, NamesTheFourModesAndAnUnknownOneIsLoggedAndDisabled) {
    EXPECT_EQ(strToBlendFunc("additive"), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(strToBlendFunc("disable"), (engine::BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(strToBlendFunc("alphapremultiplied"), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(strToBlendFunc("alphanonpremultiplied"),
              (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));

    // Collects standard output from here until GetCapturedStdout returns it.
    testing::internal::CaptureStdout();
    const engine::BlendFunc unknown = strToBlendFunc("Additive");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: strToBlendFunc not know blending by string [Additive]\n");
    EXPECT_EQ(unknown, engine::BlendFunc::kDisable);
}

// Numbers and points are written in the forms the readers accept, floats with two rounded
// decimals: 2/3 becomes "0.67". Since 12.25 and -3.5 need no more than two decimals, the point
// survives the trip through toStr and strToPoint exactly. The last case shows that floats are
// printed in fixed notation however large they are.
TEST(ToStr, WritesTheFormsTheReadersTakeBack) {
    EXPECT_EQ(toStr(-42), "-42");
    EXPECT_EQ(toStr(1.5f), "1.50");
    EXPECT_EQ(toStr(2.0f / 3), "0.67");
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(toStr(false), "no");
    EXPECT_EQ(toStr(Vec2(1.5f, -2)), "1.50x-2.00");
    EXPECT_EQ(strToPoint(toStr(Vec2(12.25f, -3.5f))), Vec2(12.25f, -3.5f));
    EXPECT_TRUE(strToBool(toStr(true)));
    EXPECT_EQ(toStr(-3.4e38f), "-339999995214436424907732413799364296704.00");
}

// split appends the pieces to the vector it is given and leaves what was already there. An empty
// piece before or between separators is kept, but a final separator adds no piece after it: "a//"
// gives "a" and one empty piece, and "/" gives one empty piece.
TEST(Split, KeepsInnerAndLeadingEmptyPiecesButNoTrailingOne) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a//b", {"a", "", "b"}}, {"/a", {"", "a"}}, {"a/", {"a"}}, {"", {}}, {"/", {""}}, {"a", {"a"}},
        {"a//", {"a", ""}},
    };
    for (const Case& c : cases) {
        // The "kept" entry shows the output is appended to, not cleared.
        std::vector<std::string> out{"kept"};
        split(out, c.text, '/');
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';
    }
}

// scene
// |- menu
// |- a (tag 1)
//    |- b (tag 2)
//    |  |- c (tag 3)
//    |- x
class NodeTreeTest : public testing::Test {
protected:
    // One main loop turns the scene passed to runWithScene into the running scene, which the
    // assert checks before the tree is built on it.
    void SetUp() override {
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop();
        ASSERT_EQ(director->getRunningScene(), scene);
        // menu and x take tag -1, so only a, b and c answer to tags 1 to 3.
        menu = add(scene, "menu", -1);
        a = add(scene, "a", 1);
        b = add(a, "b", 2);
        c = add(b, "c", 3);
        x = add(a, "x", -1);
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
    }
    // Creates a node with the given name and tag, adds it under the parent and returns it for the
    // fixture's pointers.
    static engine::Node* add(engine::Node* parent, const char* name, int tag) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setTag(tag);
        parent->addChild(node);
        return node;
    }
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node *menu = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *x = nullptr;
};

// Paths are slash-separated names walked from root. ".." goes to the parent, "." stays, a leading
// slash starts at the root's scene, and the empty path is root itself. Any missing step, a step
// above the scene or a null root gives null. Traced: from c, "../../x" climbs to b, then a, then
// finds x.
TEST_F(NodeTreeTest, GetNodeByPathFollowsNamesParentsAndTheScene) {
    struct Case {
        engine::Node* root;
        const char* path;
        engine::Node* expected;
    };
    // Never added to a tree, so it has no scene of its own for "/" to start from.
    engine::Node* detached = engine::Node::create();
    const Case cases[] = {
        {a, "", a},
        {b, "../x", x},
        {c, "/menu", menu},
        {a, "b/c", c},
        {a, "b/./c", c},
        {c, "../../x", x},
        {a, "b/missing/c", nullptr},
        {a, "missing", nullptr},
        {scene, "..", nullptr},
        {scene, "../a", nullptr},
        {nullptr, "", nullptr},
        {nullptr, "a", nullptr},
        // In no scene: the running one stands in.
        {detached, "/menu", menu},
        {c, "/a/b", b},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(getNodeByPath(k.root, k.path), k.expected);
    }
    // The template form returns the found node as the given type.
    EXPECT_EQ(getNodeByPath<engine::Node>(scene, "a/b"), b);
}

// Each tag picks the child with that tag under the node reached so far: 1 finds a under the scene,
// 2 finds b, 3 finds c. An empty list returns the start node, and one unmatched tag anywhere gives
// null.
TEST_F(NodeTreeTest, GetNodeByTagsTakesOneChildPerTag) {
    EXPECT_EQ(getNodeByTags(scene, {1, 2, 3}), c);
    EXPECT_EQ(getNodeByTags(scene, {}), scene);
    EXPECT_EQ(getNodeByTags(scene, {1, 9, 3}), nullptr);
    EXPECT_EQ(getNodeByTags(nullptr, {1}), nullptr);
}

// b's box is 100 by 50 at 10, 20, under a, which stays at the origin, so the cases put it at x 10
// to 110 and y 20 to 70. A point on any edge counts as outside, while 10.5, 20.5, just inside,
// counts.
TEST_F(NodeTreeTest, CheckPointInNodeIsStrictlyInsideAndVisible) {
    b->setContentSize(engine::Size(100, 50));
    b->setPosition(10, 20);
    struct Case {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{50, 40}, true},   {{10.5f, 20.5f}, true}, {{10, 40}, false},
        {{110, 40}, false}, {{50, 20}, false},      {{50, 70}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(checkPointInNode(b, k.point), k.inside) << k.point.x << "x" << k.point.y;

    // A null node, a hidden node or any hidden ancestor all answer false, even for a point inside
    // the box.
    EXPECT_FALSE(checkPointInNode(nullptr, {0, 0}));
    a->setVisible(false);
    EXPECT_FALSE(checkPointInNode(b, {50, 40})) << "an invisible ancestor hides the node";
    a->setVisible(true);
    b->setVisible(false);
    EXPECT_FALSE(checkPointInNode(b, {50, 40}));
}

// Angles are in degrees with clockwise positive: turning from 1, 0 to 0, 1 is a quarter turn
// anticlockwise, hence -90. The one-argument form measures the vector from the x axis, so 0, -1
// gives 90. Opposite vectors give -180 rather than 180, and the zero vector gives exactly 0.
TEST(Geometry, AnglesAreClockwiseDegrees) {
    EXPECT_NEAR(getAngle(Vec2(1, 0), Vec2(0, 1)), -90, 1e-4);
    EXPECT_NEAR(getAngle(Vec2(0, 1), Vec2(1, 0)), 90, 1e-4);
    EXPECT_NEAR(getAngle(Vec2(1, 1), Vec2(-1, -1)), -180, 1e-4);
    EXPECT_NEAR(getAngle(Vec2(0, -1)), 90, 1e-4);
    EXPECT_NEAR(getAngle(Vec2(-2, 0)), -180, 1e-4);
    EXPECT_EQ(getAngle(Vec2(0, 0)), 0);
}

// The result is the perpendicular distance when the point's foot falls on the segment, ends
// included. A foot outside gives 1e37, even just 0.001 past the start. A segment of one point
// falls back to the plain distance: 4, 5 from 1, 1 is the 3-4-5 triangle, so 5.
TEST(Geometry, DistanceToSegmentIsHugeBesideTheSegment) {
    struct Case {
        const char* name;
        Vec2 a, b, p;
        float distance;
    };
    const Case cases[] = {
        {"above the middle", {0, 0}, {10, 0}, {5, 3}, 3},
        {"on the segment", {0, 0}, {10, 0}, {2, 0}, 0},
        {"above an end", {0, 0}, {10, 0}, {10, -4}, 4},
        {"just before the start", {0, 0}, {10, 0}, {-0.001f, 0}, 1e37f},
        {"just after the end", {0, 0}, {10, 0}, {10.01f, 0.5f}, 1e37f},
        {"a segment of one point", {1, 1}, {1, 1}, {4, 5}, 5},
        {"on a segment of one point", {1, 1}, {1, 1}, {1, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(getDistanceToSegment(c.a, c.b, c.p), c.distance, 1e-5) << c.name;
}

TEST(Geometry, PointsOnCircleAreEvenlySpacedFromTheStartAngle) {
    // The preset point shows that getPointsOnCircle replaces the vector's contents.
    std::vector<Vec2> points{{9, 9}};
    // Four points at radius 2 start at 90 degrees and step by 360 / 4 = 90 degrees anticlockwise:
    // 0, 2, then -2, 0, then 0, -2 and 2, 0.
    getPointsOnCircle(points, 4, 2, 90);
    const Vec2 expected[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5) << i;
    }
    // A count of zero leaves the vector empty.
    getPointsOnCircle(points, 0, 2, 0);
    EXPECT_TRUE(points.empty());
}

// The point comes from std::rand, so reseeding with the same value repeats it, and it lies 30 from
// the centre within 1e-4.
TEST(Geometry, RandomPointOnCircleLiesOnItAndFollowsTheSeed) {
    const Vec2 center(100, -50);
    std::srand(7);
    const Vec2 first = getRandomPointOnCircle(center, 30);
    std::srand(7);
    const Vec2 again = getRandomPointOnCircle(center, 30);
    EXPECT_EQ(first, again);
    EXPECT_NEAR((first - center).length(), 30, 1e-4);
}

// Duplicates are judged by the formatted text, not the format: "%d" with 1 and "%s" with "1" both
// give the same line, so only the first prints. Each printed line is prefixed with "engine: ".
TEST(LogOnce, PrintsEachDistinctTextOnce) {
    testing::internal::CaptureStdout();
    logOnce("log once test %d", 1);
    logOnce("log once test %d", 1);
    logOnce("log once test %d", 2);
    logOnce("log once test %s", "1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "engine: log once test 1\nengine: log once test 2\n");
}

// A dialog whose layout records "closed" from its onexit list is wired as the back button. Of a
// back press, an A release and a back release, only the last runs the list.
TEST(BackButton, ReleasingTheBackKeyRunsOnExit) {
    layouts::bookTestKeys();
    // Cleared so that only this test's records are compared.
    layouts::records().clear();
    engine::Director* director = engine::Director::getInstance();
    // Enabled explicitly so that the keyboard events dispatched below are delivered.
    director->getEventDispatcher()->setEnabled(true);
    const IntrusivePtr<engine::LayerExt> dialog = engine::LayerExt::create();
    dialog->setName("dialog");
    pugi::xml_document layout;
    layout.load_string(R"(<node><events><list name="onexit"><record say="closed"/></list></events></node>)");
    dialog->load(layout.document_element());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(dialog.ptr());
    director->runWithScene(scene);
    // One draw carries out runWithScene, so the dialog is in the running scene before any key is
    // sent.
    director->drawScene();

    setKeyDispatcherBackButton(dialog.ptr());
    using Key = engine::EventKeyboard::KeyCode;
    for (auto [key, pressed] :
         {std::pair{Key::KEY_BACK, true}, {Key::KEY_A, false}, {Key::KEY_BACK, false}}) {
        engine::EventKeyboard event(key, pressed);
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    EXPECT_EQ(layouts::records(), std::vector<std::string>{"dialog>dialog:closed"})
        << "only the release of the back key, which Escape sends";
    // Ends the Director the way the fixtures' TearDown does.
    director->end();
    director->mainLoop();
}

}  // namespace
