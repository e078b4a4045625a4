// The default camera's matrices under the Director's two projections, in a
// 1024 x 768 window.
#include "engine/2d/Camera.h"

#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

class CameraTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override { setUpView(1024, 768); }

    // Where a design point lands in normalised device coordinates.
    static Vec2 clip(const Mat4& viewProjection, float x, float y) {
        Vec4 out;
        viewProjection.transformVector(Vec4(x, y, 0, 1), &out);
        return Vec2(out.x / out.w, out.y / out.w);
    }
};

TEST_F(CameraTest, TheDefaultCameraMapsTheWindowOntoClipSpaceUnderBothProjections) {
    for (const Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        const bool is2D = projection == Director::Projection::_2D;
        SCOPED_TRACE(is2D ? "2D" : "3D");
        director->setProjection(projection);
        Camera* camera = Camera::createDefaultCamera();
        EXPECT_EQ(camera->getDepth(), 0);
        const Mat4& viewProjection = camera->getViewProjectionMatrix();
        // The eye distance h / 1.1566 is a rounded tan(30 degrees): the 3D
        // picture is a hair larger than the window.
        const float tolerance = is2D ? 1e-5f : 3e-3f;
        EXPECT_NEAR(clip(viewProjection, 0, 0).x, -1, tolerance) << "lower left";
        EXPECT_NEAR(clip(viewProjection, 0, 0).y, -1, tolerance);
        EXPECT_NEAR(clip(viewProjection, 1024, 768).x, 1, tolerance) << "upper right";
        EXPECT_NEAR(clip(viewProjection, 1024, 768).y, 1, tolerance);
        if (is2D) {
            EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
        } else {
            EXPECT_EQ(camera->getPosition3D(), Vec3(512, 384, director->getZEye()));
            EXPECT_EQ(camera->getRotation3D(), Vec3(0, 0, 0)) << "looking straight down at the design plane";
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(viewProjection.m[i],
                            director->getMatrix(Director::MatrixStackType::PROJECTION).m[i], 1e-4f)
                    << "the Director's own 3D projection, element " << i;
        }
    }
}

TEST_F(CameraTest, DepthInViewIsTheDistanceInFrontOfTheCamera) {
    director->setProjection(Director::Projection::_3D);
    Camera* camera = Camera::createDefaultCamera();
    Mat4 onThePlane;
    Mat4::createTranslation(100, 200, 0, &onThePlane);
    EXPECT_NEAR(camera->getDepthInView(onThePlane), director->getZEye(), 1e-3f);
    Mat4 nearer;
    Mat4::createTranslation(0, 0, 100, &nearer);
    EXPECT_NEAR(camera->getDepthInView(nearer), director->getZEye() - 100, 1e-3f);
}

TEST_F(CameraTest, LookAtTurnsTheCameraTowardsItsTarget) {
    director->setProjection(Director::Projection::_3D);
    Camera* camera = Camera::createDefaultCamera();
    camera->setPosition3D(Vec3(0, 0, 100));
    camera->lookAt(Vec3(100, 0, 100));
    EXPECT_NEAR(camera->getDepthInView(camera->getNodeToWorldTransform()), 0, 1e-3f);
    Mat4 ahead;
    Mat4::createTranslation(150, 0, 100, &ahead);
    EXPECT_NEAR(camera->getDepthInView(ahead), 150, 1e-2f) << "the target lies straight ahead";
}

TEST_F(CameraTest, ACameraJoinsTheSceneItEntersAndLeavesWithIt) {
    Scene* scene = Scene::create();
    Camera* extra = Camera::createDefaultCamera();
    extra->setDepth(-3);
    scene->addChild(extra);
    EXPECT_TRUE(scene->getCameras().empty()) << "only a running scene holds cameras";
    director->runWithScene(scene);
    director->drawScene();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{extra, scene->getDefaultCamera()})) << "by depth";
    scene->removeChild(extra);
    EXPECT_EQ(scene->getCameras(), std::vector<Camera*>{scene->getDefaultCamera()});
}

}  // namespace
}  // namespace engine
