// Scenes: the default camera, rendering once per camera through the
// Director's frame, camera masks and culling per camera, drawn in a
// 1024 x 768 headless window and read back before the swap.
#include "engine/2d/Scene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/2d/Camera.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/QuadNode.h"

namespace engine {
namespace {

using testing_gl::QuadNode;
using testing_gl::solidTexture;

// Renders scenes through the Director into the headless 1024 x 768 view and checks pixels, draw
// counts and camera state. Each test builds a Scene and puts 4 x 4 solid quads in it through
// quadAt. It hands the scene to the Director by runWithScene or pushScene, then reads pixels with
// frame(), which hooks the Director's after-draw event for one drawScene call. Colours compare
// exactly, so the clear colour set in SetUp has to match kClear.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kClear(0, 0, 0, 255);

class SceneTest : public testing_gl::GLContextTest {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override {
        setUpView(kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
    }

    // One Director frame; the pixels at `points` as they were drawn.
    std::vector<Color4B> frame(const std::vector<std::pair<int, int>>& points) {
        std::vector<Color4B> seen;
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                for (const auto& [x, y] : points)
                    seen.push_back(pixel(x, y));
            });
        director->drawScene();
        // The listener captures seen and points by reference, so it is removed before they go out
        // of scope; left in place, it would write into dead locals on the next frame.
        director->getEventDispatcher()->removeEventListener(listener);
        return seen;
    }

    QuadNode* quadAt(Node* parent, float x, float y, const Color4B& color) {
        // A 4 x 4 quad, so a pixel one or two in from (x, y) lies inside it.
        QuadNode* node = QuadNode::create(solidTexture(color), Size(4, 4));
        node->setPosition(x, y);
        parent->addChild(node);
        return node;
    }
};

TEST_F(SceneTest, ANewScenesOnlyChildIsItsDefaultCameraWhichOutlivesRemoveAllChildren) {
    Scene* scene = Scene::create();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(scene->getChildren()[0], camera);
    EXPECT_EQ(camera->getDepth(), 0);
    EXPECT_EQ(camera->getCameraFlag(), 1);
    EXPECT_EQ(scene->getContentSize(), Size(kWidth, kHeight));
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = -1>");

    quadAt(scene, 0, 0, kRed);
    director->runWithScene(scene);
    director->drawScene();
    // removeAllChildren keeps the default camera as the only child and in the camera list, so the
    // green quad added afterwards still draws.
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], camera);
    EXPECT_EQ(scene->getCameras(), std::vector<Camera*>{camera}) << "it still renders the scene";
    quadAt(scene, 0, 0, kGreen);
    EXPECT_EQ(frame({{1, 1}}), std::vector<Color4B>{kGreen});
}

TEST_F(SceneTest, QuadsAtTheWindowCornersShowThereUnderBothProjections) {
    for (const Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        SCOPED_TRACE(projection == Director::Projection::_2D ? "2D" : "3D");
        director->setProjection(projection);
        Scene* scene = Scene::create();
        quadAt(scene, 0, 0, kRed);
        quadAt(scene, kWidth - 4, kHeight - 4, kGreen);
        director->pushScene(scene);
        // Inner pixels one short of the quads' far edges: the 3D eye distance
        // (height / 1.1566) magnifies the design plane by 0.2 %.
        EXPECT_EQ(frame({{0, 0}, {2, 2}, {kWidth - 1, kHeight - 1}, {kWidth - 3, kHeight - 3}, {512, 384}}),
                  (std::vector<Color4B>{kRed, kRed, kGreen, kGreen, kClear}))
            << "the scene pushed shows in the next frame, bottom left and top right";
    }
}

TEST_F(SceneTest, AChangeOfProjectionSetsTheDefaultCameraUpAgain) {
    director->setProjection(Director::Projection::_2D);
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
    director->setProjection(Director::Projection::_3D);
    // Under 3D the camera sits above the view's centre, (512, 384), at the Director's eye
    // distance, with a 60 degree field of view; under 2D it was at the origin.
    EXPECT_EQ(camera->getPosition3D(), Vec3(kWidth / 2, kHeight / 2, director->getZEye()));
    EXPECT_EQ(camera->getFOV(), 60);
}

TEST_F(SceneTest, ANodeOutsideTheCamerasMaskIsNotDrawnButItsChildrenAre) {
    Scene* scene = Scene::create();
    QuadNode* hidden = quadAt(scene, 0, 0, kRed);
    // Passing false leaves the child's mask as it was. The hidden quad at 0..4 shows the clear
    // colour at (1, 1), while the child at 10..14 shows green at (11, 1).
    hidden->setCameraMask(2, false);
    QuadNode* child = quadAt(hidden, 10, 0, kGreen);
    director->runWithScene(scene);
    EXPECT_EQ(frame({{1, 1}, {11, 1}}), (std::vector<Color4B>{kClear, kGreen}));
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(child->draws, 1);
}

TEST_F(SceneTest, GetSceneFindsTheRootScene) {
    Scene* scene = Scene::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    scene->addChild(child);
    child->addChild(grandchild);
    // A scene asked for its own scene answers nullptr; only its descendants find it, the default
    // camera included.
    EXPECT_EQ(scene->getScene(), nullptr) << "a scene asked about itself";
    EXPECT_EQ(grandchild->getScene(), scene);
    EXPECT_EQ(scene->getDefaultCamera()->getScene(), scene);
    Node* loose = Node::create();
    loose->addChild(Node::create());
    EXPECT_EQ(loose->getChildren()[0]->getScene(), nullptr) << "a tree without a scene at its root";
}

// Records, each time it is drawn, whether a box well off the screen counts
// as visible.
class VisibilityProbe : public Node {
public:
    void draw(Renderer* renderer, const Mat4&, std::uint32_t) override {
        Mat4 offScreen;
        // A 10 x 10 box at (-500, -500) lies wholly outside the 1024 x 768 view.
        Mat4::createTranslation(-500, -500, 0, &offScreen);
        visible.push_back(renderer->checkVisibility(offScreen, Size(10, 10)));
    }
    std::vector<bool> visible;
};

TEST_F(SceneTest, EachCameraRendersInDepthOrderAndOnlyTheDefaultOneCulls) {
    Scene* scene = Scene::create();
    // Depth 1 sorts this camera after the default one, and flag 2 makes it draw only nodes whose
    // mask includes 2.
    Camera* second = Camera::createDefaultCamera();
    second->setDepth(1);
    second->setCameraFlag(2);
    scene->addChild(second);
    auto* probe = new VisibilityProbe();
    probe->autorelease();
    // Mask 1 | 2 puts the probe under both cameras, so draw runs twice per frame: first under the
    // default camera, which culls the off-screen box, then under the second, which does not.
    probe->setCameraMask(1 | 2);
    scene->addChild(probe);
    director->runWithScene(scene);
    director->drawScene();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{scene->getDefaultCamera(), second}));
    EXPECT_EQ(probe->visible, (std::vector<bool>{false, true}))
        << "culled under the default camera, visible under the other";
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr) << "outside the scene's render";
}

TEST_F(SceneTest, AScenePoppedBackToDrawsAgain) {
    Scene* first = Scene::create();
    quadAt(first, 0, 0, kRed);
    director->runWithScene(first);
    director->drawScene();
    Scene* second = Scene::create();
    quadAt(second, 0, 0, kGreen);
    director->pushScene(second);
    EXPECT_EQ(frame({{1, 1}}), std::vector<Color4B>{kGreen});
    // After popScene the first scene is current again, and its red quad draws at (1, 1) in the
    // next frame.
    director->popScene();
    EXPECT_EQ(frame({{1, 1}}), std::vector<Color4B>{kRed}) << "its camera joined it again on the way back";
}

}  // namespace
}  // namespace engine
