// The range circle on a level's map: its ellipse, its one sprite moving from
// place to place, hiding when there is nothing to hide, and its release at
// the Director's purge.
#include "Classes/support/RangeCircle.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Classes/game/LevelHost.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

// The map of a level: objects go on one layer with the z-order minus their y.
class MapHost : public LevelHost {
public:
    // Makes itself the current level for its lifetime and records each add and remove, so tests
    // can check the order in which the circle used the map.
    explicit MapHost(Node* map) : _map(map) { setCurrent(this); }
    ~MapHost() override { setCurrent(nullptr); }

    const std::vector<TripleRoute>& getRoutes() const override { return _routes; }
    void removeUnit(Unit*) override {}
    void addObject(Node* node) override {
        // A node at y = 200 gets z-order -200, so objects lower on the map draw in front.
        _map->addChild(node, -static_cast<int>(node->getPosition().y));
        calls.push_back("addObject");
    }
    void removeObject(Node* node) override {
        _map->removeChild(node, true);
        calls.push_back("removeObject");
    }

    std::vector<std::string> calls;

private:
    Node* _map;
    std::vector<TripleRoute> _routes;
};

class RangeCircleTest : public testing_gl::GLContextTest {
protected:
    // Writes a 200-pixel half-transparent white circle image into a temporary directory, makes it
    // the resource root and runs a scene holding an empty map node.
    void SetUp() override {
        GLContextTest::SetUp();
        colouredsheets::writeImage(dir, "images/gamescene/circle.png", Color4B(255, 255, 255, 128), 200);
        FileUtilsLinux::setResourceRoot(dir.path());
        scene = Scene::create();
        map = Node::create();
        scene->addChild(map);
        director->runWithScene(scene);
    }

    testsupport::TempDirectory dir;
    Scene* scene = nullptr;
    Node* map = nullptr;
};

TEST_F(RangeCircleTest, HidingWithoutACircleOrWithoutALevelDoesNothing) {
    // Before the first show there is no circle, and asking dies on the assertion; hiding it then
    // does nothing, with or without a level.
    EXPECT_DEATH(isRangeCircleHidden(), "Assertion failed: circle\\(\\)") << "asked before it was made";
    hideRangeCircle();
    {
        MapHost host(map);
        hideRangeCircle();
        EXPECT_TRUE(host.calls.empty()) << "no circle to take off the map";
    }
    // With no level current the circle is made but put on no map, so it reads as hidden.
    showRangeCircle(Vec2(10, 20), 100);
    EXPECT_TRUE(isRangeCircleHidden()) << "no level: made, but not on a map";
    hideRangeCircle();
    EXPECT_TRUE(isRangeCircleHidden());
}

// The scale comes from the image's half width: 150 / (200 / 2) = 1.5 across, and half that, 0.75,
// up, matching the battle model's ellipse.
TEST_F(RangeCircleTest, TheCircleIsTheReachEllipseOnTheMapWhereItWasLastShown) {
    MapHost host(map);
    showRangeCircle(Vec2(100, 200), 150);
    ASSERT_FALSE(isRangeCircleHidden());
    ASSERT_EQ(map->getChildrenCount(), 1u);
    Node* circle = map->getChildren().front();
    EXPECT_EQ(circle->getContentSize(), Size(200, 200));
    EXPECT_FLOAT_EQ(circle->getScaleX(), 1.5f) << "150 over the image's half width";
    EXPECT_FLOAT_EQ(circle->getScaleY(), 0.75f) << "half as high as wide, like the battle model's reach";
    EXPECT_EQ(circle->getPosition(), Vec2(100, 200));
    EXPECT_EQ(circle->getLocalZOrder(), -200);

    // The second show moves the same sprite: 50 / 100 = 0.5 across, 0.25 up, z-order -50. It is
    // added again, so the calls list holds two adds before the one remove.
    showRangeCircle(Vec2(300, 50), 50);
    EXPECT_EQ(map->getChildrenCount(), 1u) << "one circle for every tower";
    EXPECT_EQ(map->getChildren().front(), circle);
    EXPECT_FLOAT_EQ(circle->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(circle->getScaleY(), 0.25f);
    EXPECT_EQ(circle->getLocalZOrder(), -50);

    hideRangeCircle();
    EXPECT_TRUE(isRangeCircleHidden());
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"addObject", "addObject", "removeObject"}));
}

TEST_F(RangeCircleTest, ARadiusThatIsNoDistanceShowsNothing) {
    MapHost host(map);
    showRangeCircle(Vec2(100, 200), 150);
    testing::internal::CaptureStdout();
    // A negative radius and NaN are both refused with a log line, and the circle keeps its last
    // place.
    showRangeCircle(Vec2(10, 10), -1);
    showRangeCircle(Vec2(10, 10), std::numeric_limits<float>::quiet_NaN());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not a distance"), std::string::npos);
    EXPECT_EQ(map->getChildren().front()->getPosition(), Vec2(100, 200)) << "the circle stays as it was";
}

TEST_F(RangeCircleTest, ThePurgeReleasesTheCircleWhileTheEngineIsThere) {
    MapHost host(map);
    showRangeCircle(Vec2(100, 200), 150);
    // Ending the director and running one loop performs the purge; after it the circle is gone, so
    // the query fails as before the first show.
    EXPECT_DEATH(
        {
            director->end();
            director->mainLoop();
            isRangeCircleHidden();
        },
        "Assertion failed: circle\\(\\)")
        << "after the purge the circle is gone, as if never made";
}

}  // namespace
}  // namespace engine
