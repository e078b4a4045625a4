// What the battle model, the level scene and the screens rely on from the
// engine core: vectors, the frame time and its scale, the Director's view and
// scene stack, touches, listeners, file lookup and the log. Where the game's
// design speaks of a "engine: " prefix on log lines or of a missing file
// resolving to its own name, the engine here prints the bare line and answers
// "", and the game is written against that.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/DisplayLinkDirector.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "tests/Classes/contracts/Contract.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace engine;

// The using-declarations make the GL fixture's protected members public, because each contract is
// a free function that only receives the fixture by reference.
class EngineCoreContracts : public testing_gl::GLContextTest,
                            public testing::WithParamInterface<contracts::Contract<EngineCoreContracts>> {
public:
    using GLContextTest::director;
    using GLContextTest::kSize;
    using GLContextTest::view;

    // A running scene of the view's size; touches reach its nodes.
    Scene* runScene() {
        // Running the scene alone does not make it current; the one mainLoop pass does, before any
        // touch is sent.
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop();
        return scene;
    }
    // (x, y) in window points, y up, as the view maps them.
    void touch(void (GLView::*handler)(int, const std::intptr_t[], const float[], const float[]), float x,
               float y, std::intptr_t id) {
        // The handler takes window coordinates with y down, so y is flipped against kSize; the
        // node then sees the (x, y) that was given.
        const float xs[] = {x};
        const float ys[] = {static_cast<float>(kSize) - y};
        (view->*handler)(1, &id, xs, ys);
    }
    // Drives the scheduler by hand with an exact dt, bypassing the director's measured frame time.
    void tick(float dt) { director->getScheduler()->update(dt); }
};

// An Application that does nothing, whose life alone should show up in Application::getInstance.
class TestApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

const contracts::Contract<EngineCoreContracts> kEngineCore[] = {
    {"ANormalisedZeroVectorStaysZero",
     [](EngineCoreContracts&) {
         Vec2 zero;
         zero.normalize();
         EXPECT_EQ(zero, Vec2()) << "the mover normalises the step onto the point it stands on";
         EXPECT_EQ(Vec2().getNormalized(), Vec2());
         // A 3-4-5 triangle: the length is 5 and the unit vector is 3/5, 4/5.
         const Vec2 unit = Vec2(3, 4).getNormalized();
         EXPECT_FLOAT_EQ(unit.x, 0.6f);
         EXPECT_FLOAT_EQ(unit.y, 0.8f);
         EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5);
     }},
    {"TimeScaleScalesUpdatesAndActions",
     [](EngineCoreContracts& t) {
         Scheduler* scheduler = t.director->getScheduler();
         float seen = 0;
         // &seen serves only as the target key, and the same key unschedules the callback at the
         // end of the row.
         scheduler->schedulePerFrame([&seen](float dt) { seen = dt; }, &seen, 0, false);
         Node* node = Node::create();
         // The node is in no scene, so onEnter is called by hand for its action to run, and onExit
         // at the end.
         node->onEnter();
         int fired = 0;
         node->runAction(
             Sequence::create(DelayTime::create(1), CallFunc::create([&fired] { ++fired; }), nullptr));
         scheduler->setTimeScale(0.5f);
         // 0.2 s at scale 0.5 reaches both callbacks as 0.1 s.
         t.tick(0.2f);
         EXPECT_FLOAT_EQ(seen, 0.1f) << "0.5 halves the frame time";
         // At half speed each 0.5 s tick counts as 0.25 s, so the 1 s delay does not fire until
         // the fourth one.
         for (int frame = 0; frame < 3; ++frame)
             t.tick(0.5f);
         EXPECT_EQ(fired, 0) << "1 s of delay after 1.7 s of frames at half speed";
         t.tick(0.5f);
         EXPECT_EQ(fired, 1) << "after 2 s of frames past the first";
         scheduler->unscheduleUpdate(&seen);
         node->onExit();
         // The scheduler is shared with every later row, so the scale goes back to 1.
         scheduler->setTimeScale(1);
     }},
    {"ALogLineIsPrintedBareOnItsOwnLine",
     [](EngineCoreContracts&) {
         testing::internal::CaptureStdout();
         log("duplicate routes by index. index[%d]", 3);
         EXPECT_EQ(testing::internal::GetCapturedStdout(), "duplicate routes by index. index[3]\n");
     }},
    {"FilesAreFoundAlongTheSearchPathsInOrderAndAMissingOneIsEmpty",
     [](EngineCoreContracts&) {
         // creep.xml is in both directories and map1.xml only in the second, so the two files test
         // order and fallback separately.
         testsupport::TempDirectory first;
         testsupport::TempDirectory second;
         second.write("ini/map1.xml", "<map/>");
         second.write("ini/units/creep.xml", "<unit/>");
         first.write("ini/units/creep.xml", "<unit/>");
         FileUtils* files = FileUtils::getInstance();
         files->setSearchPaths({first.path(), second.path()});
         EXPECT_EQ(files->fullPathForFilename("ini/units/creep.xml"), first / "ini/units/creep.xml");
         EXPECT_EQ(files->fullPathForFilename("ini/map1.xml"), second / "ini/map1.xml");
         EXPECT_TRUE(files->isFileExist("ini/map1.xml"));
         EXPECT_FALSE(files->isFileExist("ini/map2.xml"));
         // A file found on no path, and the empty name too, come back as "", not as the name that
         // was asked for.
         EXPECT_EQ(files->fullPathForFilename("ini/map2.xml"), "");
         EXPECT_EQ(files->fullPathForFilename(""), "");
         // A full path is returned unchanged, without searching.
         EXPECT_EQ(files->fullPathForFilename(second / "ini/map1.xml"), second / "ini/map1.xml");
         // Clearing the paths keeps the temporary directories, soon deleted, off the shared
         // FileUtils.
         files->setSearchPaths({});
     }},
    {"EveryObjectHasItsOwnId",
     [](EngineCoreContracts&) {
         const Node* a = Node::create();
         const Node* b = Node::create();
         EXPECT_NE(a->getObjectId(), b->getObjectId()) << "menus key their counter observers by it";
     }},
    {"ASizeScalesBothSides", [](EngineCoreContracts&) { EXPECT_EQ(Size(30, 20) * 1.5f, Size(45, 30)); }},
    {"TheApplicationIsRecordedWhileItLives",
     [](EngineCoreContracts&) {
         // No Application may be alive when this row starts; the block limits app to its scope.
         ASSERT_EQ(Application::getInstance(), nullptr);
         {
             TestApplication app;
             EXPECT_EQ(Application::getInstance(), &app);
         }
         EXPECT_EQ(Application::getInstance(), nullptr);
     }},
    {"TheWindowIsTheDesignResolutionOfTheView",
     [](EngineCoreContracts& t) {
         EXPECT_EQ(t.director->getGLView(), t.view);
         t.view->setDesignResolutionSize(32, 16, ResolutionPolicy::Fit);
         EXPECT_EQ(t.director->getWinSize(), Size(32, 16));
         EXPECT_EQ(t.view->getDesignResolutionSize(), Size(32, 16));
         // Fit takes the smaller of the two scales, here 2, so 32x16 becomes 64x32, and it is
         // raised 16 points to sit in the middle of the window.
         EXPECT_EQ(t.view->getViewPortRect(), Rect(0, 16, 64, 32))
             << "fit: the smaller scale on both axes, the design area centred";
         // The rejected call leaves the previous design size, and with it the window size, in
         // place.
         t.view->setDesignResolutionSize(0, 50, ResolutionPolicy::Fit);
         EXPECT_EQ(t.director->getWinSize(), Size(32, 16)) << "a zero side is ignored";
     }},
    {"APushedSceneShowsFromTheNextFrameAndAPopReturns",
     [](EngineCoreContracts& t) {
         Scene* level = t.runScene();
         Scene* dialog = Scene::create();
         t.director->pushScene(dialog);
         // The push is queued; mainLoop swaps the scene, and the pop takes effect on the next pass
         // in the same way.
         EXPECT_EQ(t.director->getRunningScene(), level) << "until the next frame";
         t.director->mainLoop();
         EXPECT_EQ(t.director->getRunningScene(), dialog);
         t.director->popScene();
         t.director->mainLoop();
         EXPECT_EQ(t.director->getRunningScene(), level);
     }},
    {"AStoppedAnimationSkipsFramesUntilStarted",
     [](EngineCoreContracts& t) {
         t.runScene();
         // Counts drawn frames; a stopped director's mainLoop leaves the count unchanged, and a
         // restarted one adds exactly one.
         const std::uint32_t frames = t.director->getTotalFrames();
         t.director->stopAnimation();
         t.director->mainLoop();
         EXPECT_EQ(t.director->getTotalFrames(), frames);
         t.director->startAnimation();
         t.director->mainLoop();
         EXPECT_EQ(t.director->getTotalFrames(), frames + 1);
     }},
    {"ATouchKeepsItsIdAndWhereItBeganInWindowPoints",
     [](EngineCoreContracts&) {
         Touch touch;
         // The second call moves the touch but keeps its start from the first; both points come
         // back with y flipped against kSize.
         touch.setTouchInfo(3, 10, 20);
         touch.setTouchInfo(3, 30, 40);
         EXPECT_EQ(touch.getID(), 3);
         EXPECT_EQ(touch.getStartLocation(), Vec2(10, EngineCoreContracts::kSize - 20))
             << "y up, design points";
         EXPECT_EQ(touch.getLocation(), Vec2(30, EngineCoreContracts::kSize - 40));
     }},
    {"OnlyAClaimedTouchGoesOnAndASwallowedOneStops",
     [](EngineCoreContracts& t) {
         // tapLeft sits on the node above, claims touches only left of x = 32 and swallows them;
         // map, on the node below, claims every touch.
         Scene* scene = t.runScene();
         std::vector<std::string> heard;
         Node* below = Node::create();
         Node* above = Node::create();
         scene->addChild(below, 0);
         scene->addChild(above, 1);
         auto* tapLeft = EventListenerTouchOneByOne::create();
         tapLeft->setSwallowTouches(true);
         tapLeft->onTouchBegan = [&heard](Touch* touch, Event*) {
             heard.push_back("left began " + std::to_string(touch->getID()));
             return touch->getLocation().x < 32;
         };
         tapLeft->onTouchEnded = [&heard](Touch* touch, Event*) {
             heard.push_back("left ended " + std::to_string(touch->getID()));
         };
         auto* map = EventListenerTouchOneByOne::create();
         map->onTouchBegan = [&heard](Touch* touch, Event*) {
             heard.push_back("map began " + std::to_string(touch->getID()));
             return true;
         };
         map->onTouchEnded = [&heard](Touch* touch, Event*) {
             heard.push_back("map ended " + std::to_string(touch->getID()));
         };
         EventDispatcher* dispatcher = t.director->getEventDispatcher();
         // With scene-graph priority, the listener of the higher node hears first.
         dispatcher->addEventListenerWithSceneGraphPriority(tapLeft, above);
         dispatcher->addEventListenerWithSceneGraphPriority(map, below);
         // The first touch is claimed and swallowed, so map never sees it. The second is refused
         // by tapLeft and goes on to map. The window's ids 1 and 2 both arrive as 0.
         t.touch(&GLView::handleTouchesBegin, 10, 10, 1);
         t.touch(&GLView::handleTouchesEnd, 10, 10, 1);
         t.touch(&GLView::handleTouchesBegin, 50, 10, 2);
         t.touch(&GLView::handleTouchesEnd, 50, 10, 2);
         EXPECT_EQ(heard, (std::vector<std::string>{"left began 0", "left ended 0", "left began 0",
                                                    "map began 0", "map ended 0"}));
     }},
    {"ADisabledListenerHearsNothingAndRemovingAStrangerIsHarmless",
     [](EngineCoreContracts& t) {
         EventDispatcher* dispatcher = t.director->getEventDispatcher();
         int heard = 0;
         EventListenerCustom* listener =
             dispatcher->addCustomEventListener("wave", [&heard](EventCustom*) { ++heard; });
         listener->setEnabled(false);
         dispatcher->dispatchCustomEvent("wave");
         EXPECT_EQ(heard, 0);
         listener->setEnabled(true);
         dispatcher->dispatchCustomEvent("wave");
         EXPECT_EQ(heard, 1);
         // stranger was never added, so removing it must change nothing; removing the real
         // listener then stops the count at 1.
         auto* stranger = EventListenerKeyboard::create();
         dispatcher->removeEventListener(stranger);
         dispatcher->removeEventListener(listener);
         dispatcher->dispatchCustomEvent("wave");
         EXPECT_EQ(heard, 1);
     }},
    {"AKeyboardListenerStartsSilentAndTheBackKeyIsSix",
     [](EngineCoreContracts&) {
         const EventListenerKeyboard* keys = EventListenerKeyboard::create();
         EXPECT_FALSE(keys->onKeyPressed);
         EXPECT_FALSE(keys->onKeyReleased);
         // The game compares the key code with this value.
         EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);
     }},
};

// Each row of the table runs as its own test on a fresh fixture.
TEST_P(EngineCoreContracts, Holds) {
    GetParam().check(*this);
}

// nameOf gives each instance its row's name.
INSTANTIATE_TEST_SUITE_P(EngineCore, EngineCoreContracts, testing::ValuesIn(kEngineCore),
                         contracts::nameOf<EngineCoreContracts>);

}  // namespace
