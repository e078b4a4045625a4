/*
 * Checks the rotate, move, jump, skew and scale actions by starting each directly on a fixture
 * node, calling update with chosen progress values and reading node properties back through Reader
 * functions. Table-driven cases cover the values at given progress and show that a By action
 * followed by its reverse returns to the start, while To actions have no reverse. They also check
 * that clones match their originals and that moves running together add up. The last tests cover a
 * negative jump count and a missing target.
 */
#include "engine/2d/ActionTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/engine/2d/ActionDriver.h"

using namespace engine;
using namespace testsupport;

namespace {

class ActionTransformTest : public ActionDriver {};

using Reader = std::function<std::vector<float>(const Node*)>;

// Reads both rotation-skew axes, which a RotateBy on an unevenly skewed node moves separately.
const Reader rotation = [](const Node* n) {
    return std::vector<float>{n->getRotationSkewX(), n->getRotationSkewY()};
};
const Reader position = [](const Node* n) {
    return std::vector<float>{n->getPositionX(), n->getPositionY()};
};
// Includes Z so that MoveTo's effect on depth can be checked.
const Reader position3D = [](const Node* n) {
    return std::vector<float>{n->getPositionX(), n->getPositionY(), n->getPositionZ()};
};
const Reader skew = [](const Node* n) { return std::vector<float>{n->getSkewX(), n->getSkewY()}; };
// Includes Z to show which ScaleTo and ScaleBy forms keep it and which reset it.
const Reader scale = [](const Node* n) {
    return std::vector<float>{n->getScaleX(), n->getScaleY(), n->getScaleZ()};
};

TEST_F(ActionTransformTest, PropertiesFollowTheProgress) {
    // Each case prepares a fresh node, makes the action, then checks the read values after update
    // at each sampled progress.
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<ActionInterval*()> make;
        // Its length must match each sample's expected list.
        Reader read;
        // For JumpTo from (10, 10) to (30, 50) with one hop of 10, half progress is the midpoint
        // (20, 30) plus the full hop height, which gives (20, 40).
        std::vector<std::pair<float, std::vector<float>>> samples;
    };
    // From 350 to 90 the shorter way is +100, so half progress gives 400 and the end gives 450. A
    // target of 190 from 0 goes -170, while exactly 180 and -180 go with their own sign. A start
    // of -370 is first reduced, keeping its sign, to -10.
    const Case cases[] = {
        {"RotateTo 90 from 350 turns +100 through 360",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 90); },
         rotation,
         {{0, {350, 350}}, {0.5f, {400, 400}}, {1, {450, 450}}}},
        {"RotateTo 190 from 0 turns -170",
         [](Node*) {},
         [] { return RotateTo::create(1, 190); },
         rotation,
         {{1, {-170, -170}}}},
        {"RotateTo -180 from 0 turns -180",
         [](Node*) {},
         [] { return RotateTo::create(1, -180); },
         rotation,
         {{1, {-180, -180}}}},
        {"RotateTo 180 from 0 turns +180",
         [](Node*) {},
         [] { return RotateTo::create(1, 180); },
         rotation,
         {{1, {180, 180}}}},
        {"RotateTo starts from the angle reduced with its sign",
         [](Node* n) { n->setRotation(-370); },
         [] { return RotateTo::create(1, 0); },
         rotation,
         {{0, {-10, -10}}, {1, {0, 0}}}},
        {"RotateBy on a rotation-skewed node turns each axis",
         [](Node* n) {
             // With axes at 10 and 20, RotateBy 30 adds 15 to each at half progress, giving 25 and
             // 35.
             n->setRotationSkewX(10);
             n->setRotationSkewY(20);
         },
         [] { return RotateBy::create(1, 30); },
         rotation,
         {{0.5f, {25, 35}}, {1, {40, 50}}}},
        {"RotateBy keeps the start as it is",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateBy::create(1, 20); },
         rotation,
         {{1, {370, 370}}}},
        {"MoveBy moves by its change",
         [](Node* n) { n->setPosition(10, 20); },
         [] { return MoveBy::create(1, Vec2(100, -20)); },
         position,
         {{0.5f, {60, 10}}, {1, {110, 0}}}},
        {"MoveTo goes to (x, y, 0)",
         [](Node* n) { n->setPosition3D(Vec3(10, 10, 4)); },
         [] { return MoveTo::create(1, Vec2(110, 10)); },
         position3D,
         {{0.5f, {60, 10, 2}}, {1, {110, 10, 0}}}},
        {"JumpBy hops above the line",
         [](Node*) {},
         [] { return JumpBy::create(1, Vec2(200, 0), 50, 2); },
         position,
         {{0.25f, {50, 50}}, {0.5f, {100, 0}}, {0.75f, {150, 50}}, {1, {200, 0}}}},
        {"JumpBy with 0 jumps moves on the line",
         [](Node*) {},
         [] { return JumpBy::create(1, Vec2(100, 100), 50, 0); },
         position,
         {{0.5f, {50, 50}}}},
        {"JumpTo lands on its end position",
         [](Node* n) { n->setPosition(10, 10); },
         [] { return JumpTo::create(1, Vec2(30, 50), 10, 1); },
         position,
         {{0.5f, {20, 40}}, {1, {30, 50}}}},
        {"SkewTo starts from X modulo 180 and Y modulo 360",
         [](Node* n) {
             // X 200 reduces modulo 180 to 20, while Y 200 is already below 360. SkewTo 0 then
             // runs X from 20 to 0, and Y takes the shorter +160 to end at 360.
             n->setSkewX(200);
             n->setSkewY(200);
         },
         [] { return SkewTo::create(1, 0, 0); },
         skew,
         {{0, {20, 200}}, {1, {0, 360}}}},
        {"SkewBy goes on from the reduced start",
         [](Node* n) { n->setSkewX(200); },
         [] { return SkewBy::create(1, 10, 10); },
         skew,
         {{0, {20, 0}}, {1, {30, 10}}}},
        {"ScaleBy 2 on a node of scale 0.5 ends at 1",
         [](Node* n) { n->setScale(0.5f); },
         [] { return ScaleBy::create(1, 2); },
         scale,
         {{0.5f, {0.75f, 0.75f, 0.75f}}, {1, {1, 1, 1}}}},
        {"ScaleTo with two values takes Z to 1",
         [](Node* n) { n->setScaleZ(3); },
         [] { return ScaleTo::create(1, 2, 4); },
         scale,
         {{1, {2, 4, 1}}}},
        {"ScaleBy with two factors keeps Z",
         [](Node* n) { n->setScaleZ(3); },
         [] { return ScaleBy::create(1, 2, 2); },
         scale,
         {{1, {2, 2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionNode* target = makeNode();
        c.prepare(target);
        ActionInterval* action = c.make();
        // Started directly rather than through the manager, so update can be given any progress in
        // any order.
        action->startWithTarget(target);
        for (const auto& [t, expected] : c.samples) {
            action->update(t);
            const std::vector<float> got = c.read(target);
            // Stops the case before indexing if the reader and the sample differ in length.
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], expected[i], 1e-3) << "at t " << t << ", value " << i;
        }
    }
}

// Each By action runs to its end, then its reverse runs to its end on the same node, and the
// properties must be back where they started. Position and scale are set off their defaults first,
// so a reverse that ignored the start would show up.
TEST_F(ActionTransformTest, ReversesLeadBackAndToActionsHaveNone) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
        Reader read;
    };
    const Case cases[] = {
        {"RotateBy", [] { return RotateBy::create(1, 30); }, rotation},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(30, -40)); }, position},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(30, -40), 10, 3); }, position},
        {"SkewBy", [] { return SkewBy::create(1, 15, -25); }, skew},
        {"ScaleBy", [] { return ScaleBy::create(1, 2); }, scale},
        {"ScaleBy of two factors", [] { return ScaleBy::create(1, 4, 0.5f); }, scale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionNode* target = makeNode();
        target->setPosition(5, 5);
        target->setScale(0.5f);
        const std::vector<float> before = c.read(target);
        // The reverse is taken from a second instance, and each action is stopped before the next
        // starts.
        for (ActionInterval* action : {c.make(), c.make()->reverse()}) {
            action->startWithTarget(target);
            action->update(1);
            action->stop();
        }
        const std::vector<float> after = c.read(target);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(after[i], before[i], 1e-4) << i;
    }
    EXPECT_EQ(RotateTo::create(1, 10)->reverse(), nullptr);
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(SkewTo::create(1, 1, 1)->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2(), 1, 1)->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
}

// Each original and its clone run on separate nodes to progress 0.7 of the 2-second duration and
// must leave identical properties.
TEST_F(ActionTransformTest, ClonesRepeatTheOriginal) {
    const std::vector<std::function<ActionInterval*()>> makers = {
        [] { return RotateTo::create(2, 45); },
        [] { return RotateBy::create(2, 45); },
        [] { return MoveTo::create(2, Vec2(7, 8)); },
        [] { return MoveBy::create(2, Vec2(7, 8)); },
        [] { return SkewTo::create(2, 7, 8); },
        [] { return SkewBy::create(2, 7, 8); },
        [] { return JumpTo::create(2, Vec2(7, 8), 9, 2); },
        [] { return JumpBy::create(2, Vec2(7, 8), 9, 2); },
        [] { return ScaleTo::create(2, 3, 4); },
        [] { return ScaleBy::create(2, 3); },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        ActionInterval* original = makers[i]();
        ActionNode* a = makeNode();
        ActionNode* b = makeNode();
        for (auto [action, target] : {std::pair{original, a}, std::pair{original->clone(), b}}) {
            EXPECT_EQ(action->getDuration(), 2);
            action->startWithTarget(target);
            action->update(0.7f);
        }
        EXPECT_EQ(a->getPosition(), b->getPosition());
        EXPECT_EQ(a->getRotationSkewX(), b->getRotationSkewX());
        EXPECT_EQ(a->getSkewX(), b->getSkewX());
        EXPECT_EQ(a->getSkewY(), b->getSkewY());
        EXPECT_EQ(a->getScaleX(), b->getScaleX());
        EXPECT_EQ(a->getScaleY(), b->getScaleY());
    }
}

// Three moves on one node add their changes: 100 plus 10 in x and 100 in y, with the jump back on
// its line at the end. The 1000 added by other code between passes is kept, so x ends at 10 + 1000
// + 110 = 1120 and y at 10 + 100 = 110.
TEST_F(ActionTransformTest, MovesStackWithEachOtherAndWithOtherCode) {
    node->setPosition(10, 10);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    node->runAction(JumpBy::create(1, Vec2(10, 0), 20, 1));
    frame();
    frame();
    node->setPositionX(node->getPositionX() + 1000);  // other code moves the node meanwhile
    frame();
    frame();
    frame();
    EXPECT_FALSE(filed(node));
    EXPECT_FLOAT_EQ(node->getPositionX(), 1120);
    EXPECT_FLOAT_EQ(node->getPositionY(), 110);
}

// A count of -1 is reported on stdout. The action still lasts its 0.5 s: it is filed after two
// passes and gone after the third. The node never leaves (10, 10).
TEST_F(ActionTransformTest, ANegativeJumpCountIsLoggedAndOnlyTakesTime) {
    node->setPosition(10, 10);
    testing::internal::CaptureStdout();
    node->runAction(JumpTo::create(0.5f, Vec2(100, 100), 10, -1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("-1 jumps"), std::string::npos);
    frame();
    frame();
    EXPECT_TRUE(filed(node));
    frame();
    EXPECT_FALSE(filed(node));
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

// With a null target, update on each action must return without touching any node.
TEST_F(ActionTransformTest, WithoutATargetNothingIsTouched) {
    for (ActionInterval* action : std::initializer_list<ActionInterval*>{
             RotateTo::create(1, 1), RotateBy::create(1, 1), MoveTo::create(1, Vec2(1, 1)),
             MoveBy::create(1, Vec2(1, 1)), SkewTo::create(1, 1, 1), SkewBy::create(1, 1, 1),
             JumpTo::create(1, Vec2(1, 1), 1, 1), JumpBy::create(1, Vec2(1, 1), 1, 1), ScaleTo::create(1, 2),
             ScaleBy::create(1, 2)}) {
        action->startWithTarget(nullptr);
        action->update(0.5f);
    }
    // Stopping the returned action before any pass means the following frame leaves the node at
    // the origin.
    node->runAction(MoveBy::create(1, Vec2(10, 0)))->stop();
    frame();
    EXPECT_EQ(node->getPosition(), Vec2()) << "a stopped action has no target";
}

}  // namespace
