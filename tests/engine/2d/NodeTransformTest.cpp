/*
 * Checks a node's transform maths: anchor handling, skew, rotation direction and quaternion round
 * trips, conversion between node and world space through a parent, refusal of non-finite setter
 * values, normalized positions, and cascading opacity and colour. apply() runs a 2D point through
 * a 4x4 matrix with w = 1, so translation counts; this lets tests compare the engine's results
 * with matrices composed by hand. Each test that puts the fixture's node under a parent removes it
 * again before ending.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/2d/RecordingNode.h"

using namespace engine;
using namespace testsupport;

namespace {

Vec2 apply(const Mat4& m, const Vec2& p) {
    Vec3 out;
    // z is 0 and w is 1, so the matrix's translation is included in the result.
    m.transformVector(p.x, p.y, 0.0f, 1.0f, &out);
    return {out.x, out.y};
}

class NodeTransformTest : public ::testing::Test {
protected:
    Journal journal;
    Owned<RecordingNode> node = makeNode(&journal, "node");
};

TEST_F(NodeTransformTest, IgnoringTheAnchorPutsTheLowerLeftCornerAtThePosition) {
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize({100, 50});
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(50, 25));
    // An anchor of (0.5, 0.5) on 100 by 50 is (50, 25) in points, so with the position at the
    // origin the node's own origin maps to (-50, -25).
    EXPECT_EQ(apply(node->getNodeToParentTransform(), {0, 0}), Vec2(-50, -25));
    node->setIgnoreAnchorPointForPosition(true);
    // Once the anchor is ignored for positioning, the node's origin sits at the position and the
    // bounding box starts there.
    EXPECT_EQ(apply(node->getNodeToParentTransform(), {0, 0}), Vec2(0, 0));
    EXPECT_EQ(node->getBoundingBox(), Rect(0, 0, 100, 50));
}

TEST_F(NodeTransformTest, ASkewedNodeKeepsItsAnchorAtItsPosition) {
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 70);
    node->setScale(2.0f);
    node->setSkewX(30);
    node->setSkewY(-15);
    // Under scale 2 and both skews, the anchor at (20, 10) in points still maps onto the position
    // (100, 70), so skew and scale act about the anchor.
    Vec2 anchor = apply(node->getNodeToParentTransform(), node->getAnchorPointInPoints());
    EXPECT_NEAR(anchor.x, 100.0f, 1e-4f);
    EXPECT_NEAR(anchor.y, 70.0f, 1e-4f);
}

TEST_F(NodeTransformTest, WorldSpaceAndBackThroughARotatedScaledChain) {
    auto parent = makeNode(&journal, "parent");
    parent->setPosition(30, -10);
    parent->setRotation(37);
    parent->setScale(2.0f, 0.5f);
    parent->addChild(node.get());
    node->setPosition(5, 6);
    node->setRotation(-120);
    node->setScale(1.5f);
    node->setAnchorPoint({0.25f, 0.75f});
    node->setContentSize({8, 4});

    const Vec2 local{3, -7};
    Vec2 world = node->convertToWorldSpace(local);
    // The world point is the local point taken through the node's transform and then the parent's.
    // Converting it back to node space must return the local point.
    Vec2 byHand = apply(parent->getNodeToParentTransform(), apply(node->getNodeToParentTransform(), local));
    EXPECT_NEAR(world.x, byHand.x, 1e-3f);
    EXPECT_NEAR(world.y, byHand.y, 1e-3f);
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);

    AffineTransform affine = node->getNodeToWorldAffineTransform();
    // The 2D affine node-to-world transform must agree with the 4x4 path.
    Vec2 viaAffine = PointApplyAffineTransform(local, affine);
    EXPECT_NEAR(viaAffine.x, world.x, 1e-3f);
    EXPECT_NEAR(viaAffine.y, world.y, 1e-3f);
    parent->removeChild(node.get(), true);
}

TEST_F(NodeTransformTest, RotationIsClockwiseAndARotationalSkewLeavesTheQuaternionZAtZero) {
    node->setRotation(90);
    // At 90 degrees, (1, 0) goes to (0, -1): a clockwise turn with y pointing up.
    Vec2 p = apply(node->getNodeToParentTransform(), {1, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, -1.0f, 1e-5f) << "positive angles turn clockwise on screen";
    EXPECT_LT(node->getRotationQuat().z, 0.0f) << "a rotation about -Z";

    auto skewed = makeNode(&journal, "skewed");
    skewed->setRotationSkewX(30);
    // A rotational skew on X alone makes the X and Y angles differ, so the quaternion stays the
    // identity and the skew is applied in the transform.
    EXPECT_EQ(skewed->getRotationQuat(), Quaternion()) << "different Z angles are left to the transform";
    Vec2 x = apply(skewed->getNodeToParentTransform(), {1, 0});
    Vec2 y = apply(skewed->getNodeToParentTransform(), {0, 1});
    EXPECT_NEAR(x.y, 0.0f, 1e-5f);
    // The x axis keeps y = 0, while the y axis (0, 1) leans to x = sin 30 = 0.5.
    EXPECT_NEAR(y.x, 0.5f, 1e-5f) << "only the other axis leans: a rotational skew";
}

TEST_F(NodeTransformTest, QuaternionAnglesBeyondNinetyDegreesSurvive) {
    // Each angle is copied through a quaternion and must come back the same, including those past
    // 90 degrees; the 3D Y angle must also stay a number.
    for (float angle : {30.0f, 135.0f, -170.0f}) {
        auto source = makeNode(&journal, "source");
        source->setRotation(angle);
        node->setRotationQuat(source->getRotationQuat());
        EXPECT_NEAR(node->getRotation(), angle, 1e-3f) << angle;
        EXPECT_FALSE(std::isnan(node->getRotation3D().y));
    }
    // A half-turn about Y rounds the sine of the Y angle past 1.
    const float h = std::sqrt(0.5f);
    // Both components are nudged just past sqrt(0.5), so the conversion has to keep the Y angle
    // finite.
    node->setRotationQuat(Quaternion(0.0f, h * 1.0000001f, 0.0f, h * 1.0000001f));
    EXPECT_FALSE(std::isnan(node->getRotation3D().y));
}

TEST_F(NodeTransformTest, NonFiniteValuesAreRefused) {
    node->setPosition(1, 2);
    node->setPosition(NAN, 3);
    node->setScale(INFINITY);
    node->setContentSize({NAN, 1});
    // The NaN position, the infinite scale and the NaN size are all ignored, leaving the earlier
    // position, a scale of 1 and an empty size.
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getContentSize(), Size());
}

TEST_F(NodeTransformTest, NormalizedPositionFollowsTheParentContentSize) {
    auto parent = makeNode(&journal, "parent");
    parent->setContentSize({200, 100});
    parent->addChild(node.get());
    node->setNormalizedPosition({0.5f, 0.25f});
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The normalized position is turned into points when the parent is visited: 0.5 * 200 = 100
    // and 0.25 * 100 = 25.
    EXPECT_EQ(node->getPosition(), Vec2(100, 25));
    parent->setContentSize({400, 100});
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(node->getPosition(), Vec2(200, 25));
    parent->removeChild(node.get(), true);
    // With no parent there is no size to take a fraction of, so the last computed position
    // remains.
    node->visit(nullptr, Mat4::IDENTITY, 0);  // an orphan keeps its position
    EXPECT_EQ(node->getPosition(), Vec2(200, 25));
}

TEST_F(NodeTransformTest, OpacityCascadesAndStopsCascading) {
    auto parent = makeNode(&journal, "parent");
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(node.get());
    node->setOpacity(128);
    // With cascading on, the child's displayed opacity is 128 * 128 / 255 = 64.25, stored as 64;
    // with it off, the child shows its own 128.
    EXPECT_EQ(node->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(node->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 128, 0});
    node->setColor({128, 255, 255});
    // Channel by channel: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128 and 0 * 255 / 255 = 0.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 128, 0));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 255, 255));
    // Turning cascading off restores the child's own colour and leaves the parent's displayed
    // colour unchanged.
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 128, 0));
    parent->removeChild(node.get(), true);
}

}  // namespace

TEST(NodeSetters, NormalizedPositionSwitchesBackAndNonFiniteGlobalZIsIgnored) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* node = Node::create();
    parent->addChild(node);
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(3, 4));
    // A plain setPosition switches the node away from normalized positioning, so setting the same
    // normalized value again must switch it back. The next visit then gives 0.5 * 200 = 100 and
    // 0.5 * 100 = 50.
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50)) << "the same normalized value again is not a no-op";

    node->setGlobalZOrder(2.0f);
    // Standard output is captured and thrown away around the NaN call, so any message the setter
    // prints stays out of the test log; the earlier value of 2 must remain.
    testing::internal::CaptureStdout();
    node->setGlobalZOrder(std::nanf(""));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(node->getGlobalZOrder(), 2.0f);
}
