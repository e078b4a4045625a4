/*
 * Drives the Director's frame loop with a hand-set clock and with scenes that write their
 * lifecycle, draws and destruction into a shared journal. Listeners on the Director's custom
 * events log their names into the same journal, so one list shows how everything interleaves.
 * Topics include delta time, the order of the after-events, how pushes and pops queued during a
 * frame take effect at the draw, exit hooks that change the stack in the middle of a switch,
 * pausing, projections, action order and the purge that end triggers. TearDown ends any Director
 * still alive and expects the purge to release it.
 */
#include "engine/base/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/DisplayLinkDirector.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "tests/engine/2d/ActionDriver.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

// SetUp clears it and take drains it, so each expectation sees only what happened since the last
// take.
std::vector<std::string> journal;

// A scene that writes down its lifecycle, its draws and its end.
class NamedScene : public Scene {
public:
    explicit NamedScene(std::string name) : name(std::move(name)) {}
    ~NamedScene() override { journal.push_back(name + " freed"); }
    void onEnter() override {
        journal.push_back(name + " onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal.push_back(name + " enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal.push_back(name + " exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        journal.push_back(name + " onExit");
        Scene::onExit();
        // Once only: the purge exits the running scene again.
        if (auto hook = std::move(exitHook)) {
            // A moved-from std::function is left valid but unspecified, so the member is cleared
            // explicitly before the hook runs.
            exitHook = nullptr;
            hook();
        }
    }
    void cleanup() override {
        journal.push_back(name + " cleanup");
        Scene::cleanup();
    }
    // The draw is replaced by a journal entry, so a render line shows which scene was drawn in a
    // frame without any GL work.
    void draw(Renderer*, const Mat4&, std::uint32_t) override { journal.push_back(name + " render"); }
    std::string name;
    std::function<void()> exitHook;
};

// The autorelease pool holds the only reference at first. The scene survives the frame only if the
// Director retains it, which is why the freed lines show when the Director let go.
NamedScene* autoreleasedScene(const char* name) {
    auto* scene = new NamedScene(name);
    scene->autorelease();
    return scene;
}

// A clock the test sets by hand.
class HandClock final : public FrameClock {
public:
    // An unreadable clock returns false and leaves out untouched; the Director must then use a
    // zero delta.
    bool read(ClockTime& out) override {
        if (!readable) return false;
        out = now;
        return true;
    }
    // Splits decimal seconds into whole seconds and rounded microseconds; for example, 12.75 gives
    // 12 and 750000. Adding 0.5 rounds rather than truncates, so floating error cannot leave the
    // value one microsecond low.
    void set(double seconds) {
        now.seconds = static_cast<std::int64_t>(seconds);
        now.microseconds =
            static_cast<std::int64_t>((seconds - static_cast<double>(now.seconds)) * 1e6 + 0.5);
    }
    ClockTime now;
    bool readable = true;
};

class DirectorTest : public testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        director = Director::getInstance();
        director->setFrameClock(&clock);
        // The Director enables its dispatcher with the GL view; these tests
        // run without one.
        EventDispatcher* dispatcher = director->getEventDispatcher();
        dispatcher->setEnabled(true);
        // Each listener logs its bare event name, or a mismatch line if the event's user data is
        // not the Director.
        for (const char* name : {"after_update", "after_visit", "after_draw", "projection_changed"}) {
            dispatcher->addCustomEventListener(
                std::string("director_") + name, [this, name](EventCustom* event) {
                    journal.push_back(event->getUserData() == director ? name : "event without the Director");
                });
        }
    }
    void TearDown() override {
        // A test that already purged the Director leaves no instance, so end is only called on one
        // that still exists.
        if (Director::findInstance()) {
            director->end();
            director->mainLoop();
        }
        EXPECT_EQ(Director::findInstance(), nullptr) << "the purge releases the Director";
    }
    NamedScene* scene(const char* name) { return autoreleasedScene(name); }
    // Returns only the matching lines but clears the whole journal. The filter " " keeps scene
    // lines, which contain a space, and drops the bare event names.
    std::vector<std::string> take(const char* filter = nullptr) {
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (!filter || line.find(filter) != std::string::npos) out.push_back(line);
        journal.clear();
        return out;
    }

    HandClock clock;
    Director* director = nullptr;
};

TEST_F(DirectorTest, FirstFrameHasZeroDeltaThenTheClockDecides) {
    clock.set(10.0);
    director->runWithScene(scene("A"));
    // The clock jumps 2.5 seconds before the first frame, yet the delta must be zero: time before
    // the scene started is not counted.
    clock.set(12.5);
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "the first frame after runWithScene";
    struct Step {
        double at;
        float delta;
    };
    // Going backwards gives zero rather than a negative delta. A five-second stall is passed on
    // whole, not capped.
    for (const Step& step :
         {Step{12.75, 0.25f}, Step{12.5, 0.0f} /* backwards */, Step{17.5, 5.0f} /* stall */}) {
        clock.set(step.at);
        director->mainLoop();
        EXPECT_NEAR(director->getDeltaTime(), step.delta, 1e-4) << step.at;
    }
    clock.readable = false;
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "an unreadable clock gives no time";
    // Five ticks: the first frame, three steps and the unreadable one, which still counts as a
    // frame.
    EXPECT_EQ(director->getTotalFrames(), 5u);
}

TEST_F(DirectorTest, AfterEventsFireOncePerFrameInOrder) {
    director->runWithScene(scene("A"));
    take();
    director->mainLoop();
    // The enter calls fall between after_update and the render, so the switch happens in the draw
    // phase after the Scheduler has run.
    EXPECT_EQ(take(), (std::vector<std::string>{"after_update", "A onEnter", "A enterDone", "A render",
                                                "after_visit", "after_draw"}))
        << "the new scene takes over after the Scheduler ran and before drawing";
    director->mainLoop();
    EXPECT_EQ(take(), (std::vector<std::string>{"after_update", "A render", "after_visit", "after_draw"}));
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopCleansUpThePoppedOne) {
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->pushScene(scene("B"));
    take();
    director->mainLoop();
    // The filter keeps only scene lines. A gets exitStart and onExit because B now covers it.
    EXPECT_EQ(take(" "),
              (std::vector<std::string>{"A exitStart", "A onExit", "B onEnter", "B enterDone", "B render"}))
        << "the covered scene exits without cleanup";
    director->popScene();
    director->mainLoop();
    // B was held only by the stack, so popping it frees it before A enters again.
    EXPECT_EQ(take(" "), (std::vector<std::string>{"B exitStart", "B onExit", "B cleanup", "B freed",
                                                   "A onEnter", "A enterDone", "A render"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushAndPopInOneFrameLeaveTheRunningSceneAlone) {
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->pushScene(scene("B"));
    director->popScene();
    take();
    director->mainLoop();
    // The push and pop cancel out, so the stack ends the frame as it began.
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A render", "B freed"}))
        << "no exit, no enter; B goes with the frame's autorelease pool";
}

TEST_F(DirectorTest, SeveralStackChangesInOneFrameCleanUpOnlyScenesThatLeftTheStack) {
    director->runWithScene(scene("A"));
    director->mainLoop();
    // Push B, push C, pop C: A is still covered on the stack.
    director->pushScene(scene("B"));
    director->pushScene(scene("C"));
    director->popScene();
    take();
    director->mainLoop();
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A exitStart", "A onExit", "B onEnter", "B enterDone",
                                                   "B render", "C freed"}))
        << "A stays on the stack and keeps its actions and timers";
    // Pop B, push D: B left the stack and is done for.
    director->popScene();
    director->pushScene(scene("D"));
    director->mainLoop();
    EXPECT_EQ(take(" "), (std::vector<std::string>{"B exitStart", "B onExit", "B cleanup", "B freed",
                                                   "D onEnter", "D enterDone", "D render"}));
    EXPECT_EQ(director->getSceneCount(), 2u);
}

TEST_F(DirectorTest, PoppingTheLastSceneBeforeItRanLeavesNothingToSwitchTo) {
    director->runWithScene(scene("A"));
    // Draining the pool leaves the stack as A's only holder, so the pop frees A at once, before
    // any draw could switch to it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    director->popScene();
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A freed"}));
    director->drawScene();
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the freed scene is not switched to";
}

TEST_F(DirectorTest, PoppingTheLastScenePurgesOnTheNextTick) {
    EventListenerCustom* listener =
        director->getEventDispatcher()->addCustomEventListener("ping", [](EventCustom*) {});
    // Retained so the listener outlives the purge and its registration can still be checked.
    listener->retain();
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->popScene();
    take();
    EXPECT_NE(Director::findInstance(), nullptr) << "nothing happens until the next tick";
    director->mainLoop();
    EXPECT_EQ(Director::findInstance(), nullptr);
    // The purging tick logs no after-events, only A leaving and being freed.
    EXPECT_EQ(take(), (std::vector<std::string>{"A onExit", "A cleanup", "A freed"}));
    EXPECT_FALSE(listener->isRegistered()) << "the purge removes every listener";
    listener->release();
}

// What a scene's exit hook does to the stack while the Director switches from
// that scene (A, alone on the stack) to a pushed one (B).
struct ExitHookCase {
    const char* name;
    std::function<void(Director*)> hook;
    const char* runningAfter;  // the scene drawn in the switching frame; null for none
    std::size_t scenesAfter;
    bool purgedNextTick;
};

// Lets gtest print a row by its name in messages instead of its raw bytes.
void PrintTo(const ExitHookCase& row, std::ostream* out) {
    *out << row.name;
}

class DirectorExitHookTest : public DirectorTest, public testing::WithParamInterface<ExitHookCase> {};

TEST_P(DirectorExitHookTest, TheSwitchFollowsWhatTheHookLeftOnTheStack) {
    const ExitHookCase& row = GetParam();
    NamedScene* a = scene("A");
    director->runWithScene(a);
    director->mainLoop();
    // Armed only after A's first frame, so it fires when A exits for B. The row is captured by
    // reference and outlives the test body.
    a->exitHook = [this, &row] { row.hook(director); };
    director->pushScene(scene("B"));
    take();
    director->mainLoop();
    Node* running = director->getRunningScene();
    if (row.runningAfter == nullptr) {
        EXPECT_EQ(running, nullptr) << "an emptied stack leaves nothing to draw";
    } else {
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(static_cast<NamedScene*>(running)->name, row.runningAfter);
        EXPECT_EQ(take(" render"), std::vector<std::string>{std::string(row.runningAfter) + " render"});
    }
    EXPECT_EQ(director->getSceneCount(), row.scenesAfter);
    director->mainLoop();
    EXPECT_EQ(Director::findInstance() == nullptr, row.purgedNextTick);
}

// PopsEveryScene empties A and B, so nothing is drawn and the next tick purges.
// PopsTheSceneComingIn removes B and keeps A. PushesAnother puts C above A and B, giving three.
// PopsEverySceneThenPushes leaves only C but still purges. EndsTheDirector lets B draw with two
// scenes, then purges.
INSTANTIATE_TEST_SUITE_P(
    Reentrant, DirectorExitHookTest,
    testing::Values(ExitHookCase{"PopsEveryScene",
                                 [](Director* d) {
                                     while (d->getSceneCount() > 0)
                                         d->popScene();
                                 },
                                 nullptr, 0, true},
                    ExitHookCase{"PopsTheSceneComingIn", [](Director* d) { d->popScene(); }, "A", 1, false},
                    ExitHookCase{"PushesAnother", [](Director* d) { d->pushScene(autoreleasedScene("C")); },
                                 "C", 3, false},
                    ExitHookCase{"PopsEverySceneThenPushes",
                                 [](Director* d) {
                                     while (d->getSceneCount() > 0)
                                         d->popScene();
                                     d->pushScene(autoreleasedScene("C"));
                                 },
                                 "C", 1, true},
                    ExitHookCase{"EndsTheDirector", [](Director* d) { d->end(); }, "B", 2, true}),
    [](const testing::TestParamInfo<ExitHookCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, AStoppedFrameEventReachesEveryListenerAgainNextFrame) {
    int frame = 0;
    int laterHeard = 0;
    EventDispatcher* dispatcher = director->getEventDispatcher();
    // The Director dispatches its after_draw event each frame; this listener stops it in the first
    // frame only.
    auto* stopper = EventListenerCustom::create("director_after_draw", [&](EventCustom* event) {
        if (++frame == 1) event->stopPropagation();
    });
    // A negative fixed priority makes the stopper hear before the listener added on the next line.
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    dispatcher->addCustomEventListener("director_after_draw", [&](EventCustom*) { ++laterHeard; });
    director->runWithScene(scene("A"));
    director->mainLoop();
    EXPECT_EQ(laterHeard, 0) << "stopped in the first frame";
    director->mainLoop();
    EXPECT_EQ(laterHeard, 1) << "the same event object, not stopped any more";
}

// While animation is stopped, a tick counts no frame. After startAnimation the first delta is
// zero, so the 29 seconds spent stopped are not counted.
TEST_F(DirectorTest, StoppedAnimationSkipsTicksAndRestartsWithZeroDelta) {
    clock.set(1.0);
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->stopAnimation();
    clock.set(30.0);
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    director->startAnimation();
    clock.set(31.0);
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, PausedDirectorDrawsWithoutRunningTheScheduler) {
    int updates = 0;
    // The update is scheduled before the first frame, so two updates mean the frame before the
    // pause and the frame after the resume ran it, while the paused frame did not.
    director->getScheduler()->schedulePerFrame([&](float) { ++updates; }, this, 0, false);
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    take();
    director->mainLoop();
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A render"}));
    director->resume();
    // Besides the switch itself, pause and resume change the animation interval, and resume sets
    // it back to one sixtieth.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    director->mainLoop();
    EXPECT_EQ(updates, 2);
}

TEST_F(DirectorTest, ProjectionsMapTheViewOntoTheWindow) {
    // A real GL driver is needed to create the view.
    testsupport::keepGLDriverLoaded();
    GLViewImpl* view = GLViewImpl::createWithSize("projection", 1024, 768);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(director->getGLView(), nullptr) << "no view before one is set";
    director->setGLView(view);
    EXPECT_EQ(director->getGLView(), view);
    ASSERT_EQ(director->getWinSize(), Size(1024, 768));
    take();

    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(take("projection_changed").size(), 1u);
    Vec4 corner;
    // Transforming the GL origin gives clip coordinates (-1, -1), the lower-left corner of clip
    // space.
    director->getMatrix(Director::MatrixStackType::PROJECTION).transformVector(Vec4(0, 0, 0, 1), &corner);
    EXPECT_FLOAT_EQ(corner.x, -1) << "the GL origin is the bottom left";
    EXPECT_FLOAT_EQ(corner.y, -1);
    // convertToGL flips y: the view's (0, 0) maps to (0, 768), while the centre maps to itself.
    Vec2 origin = director->convertToGL(Vec2(0, 0));
    EXPECT_NEAR(origin.x, 0, 1e-3);
    EXPECT_NEAR(origin.y, 768, 1e-3) << "the view's top left is the window's top";
    const Vec2 centre = director->convertToGL(Vec2(512, 384));
    EXPECT_NEAR(centre.x, 512, 1e-3);
    EXPECT_NEAR(centre.y, 384, 1e-3);

    director->setProjection(Director::Projection::_3D);
    const Vec2 centre3D = director->convertToGL(Vec2(512, 384));
    EXPECT_NEAR(centre3D.x, 512, 0.01) << "the eye looks at the window's centre";
    EXPECT_NEAR(centre3D.y, 384, 0.01);
    origin = director->convertToGL(Vec2(0, 0));
    // The wide tolerance allows for the perspective projection at the window's corner.
    EXPECT_NEAR(origin.x, 0, 2) << "the z = 0 plane fills the view";
    EXPECT_NEAR(origin.y, 768, 2);
}

TEST_F(DirectorTest, ActionsStepBeforeEveryOtherPerFrameUpdate) {
    director->runWithScene(scene("A"));
    director->mainLoop();
    // Even at kPrioritySystem, this update is expected to run after the action manager's step.
    director->getScheduler()->schedulePerFrame([](float) { journal.push_back("update"); }, this,
                                               Scheduler::kPrioritySystem, false);
    director->getRunningScene()->runAction(CallFunc::create([] { journal.push_back("action"); }));
    take();
    director->mainLoop();
    EXPECT_EQ(take(), (std::vector<std::string>{"action", "update", "after_update", "A render", "after_visit",
                                                "after_draw"}))
        << "the action manager was scheduled first at the lowest priority";
}

TEST_F(DirectorTest, ACoveredScenesActionsWaitAndAPoppedScenesAreDropped) {
    NamedScene* a = scene("A");
    director->runWithScene(a);
    director->mainLoop();
    // A's action starts while A runs. B's action is attached before B is pushed, so it waits until
    // B is running.
    a->runAction(testsupport::Probe::create(&journal, "A acts", 10));
    NamedScene* b = scene("B");
    b->runAction(testsupport::Probe::create(&journal, "B acts", 10));
    director->pushScene(b);
    take();
    director->mainLoop();
    // In the pushing frame, actions step before the switch, so only A's ran. From the next frame
    // on, A is covered and its action waits.
    EXPECT_EQ(take("acts"), (std::vector<std::string>{"A acts 0"})) << "B takes over after the actions ran";
    director->mainLoop();
    EXPECT_EQ(take("acts"), (std::vector<std::string>{"B acts 0"})) << "A is covered";
    director->popScene();
    director->mainLoop();
    // B's action steps once more in the popping frame, because the pop takes effect in the draw
    // phase after the update.
    EXPECT_EQ(take(), (std::vector<std::string>{"B acts 0", "after_update", "B exitStart", "B onExit",
                                                "B cleanup", "B freed", "A onEnter", "A enterDone",
                                                "A render", "after_visit", "after_draw"}))
        << "the popped scene's actions no longer hold it";
    director->mainLoop();
    EXPECT_EQ(take("acts"), (std::vector<std::string>{"A acts 0"}));
}

TEST_F(DirectorTest, ThePurgeFreesCoveredScenesThatStillHaveActions) {
    NamedScene* a = scene("A");
    director->runWithScene(a);
    director->mainLoop();
    // A 100-second delay keeps an action on the covered A when the purge comes.
    a->runAction(DelayTime::create(100));
    director->pushScene(scene("B"));
    director->mainLoop();
    director->end();
    take();
    director->mainLoop();
    EXPECT_EQ(take(" freed"), (std::vector<std::string>{"A freed", "B freed"}));
}

// Hooks stay for the life of the process: they record only while a test
// arms them.
bool purgeHooksArmed = false;
// Kept apart from journal, which SetUp clears and take drains.
std::vector<std::string> purgeHookJournal;

// Hooks must run at the start of the purge, while the Director, its running scene and its texture
// cache still exist. A hook added during a purge runs in that same purge. A null hook is ignored.
// Registered hooks stay for the next Director and run once each there.
TEST_F(DirectorTest, PurgeHooksRunFirstInOrderWhileTheEngineIsWholeAndStayForTheNextDirector) {
    purgeHooksArmed = true;
    purgeHookJournal.clear();
    // What a hook sees of the engine it runs in.
    const auto seen = [](const char* name) {
        if (!purgeHooksArmed) return;
        Director* director = Director::findInstance();
        // All three must exist at once; if any is missing, the hook is marked as too late.
        const bool whole = director && director->getRunningScene() && director->getTextureCache();
        purgeHookJournal.push_back(std::string(name) + (whole ? " whole" : " too late"));
    };
    Director::addPurgeHook([seen] {
        seen("first");
        // Added during a purge: runs after the others, in this purge too.
        static bool addedOnce = false;
        // std::exchange returns the old flag, so only the first purge adds the extra hook. Without
        // it, the second purge would add another and log "added whole" twice.
        if (!std::exchange(addedOnce, true)) Director::addPurgeHook([seen] { seen("added"); });
    });
    Director::addPurgeHook([seen] { seen("second"); });
    // Because only the three named hooks are logged, this null hook must be accepted and skipped.
    Director::addPurgeHook(nullptr);

    director->runWithScene(scene("A"));
    director->mainLoop();
    director->end();
    director->mainLoop();
    ASSERT_EQ(Director::findInstance(), nullptr);
    EXPECT_EQ(purgeHookJournal, (std::vector<std::string>{"first whole", "second whole", "added whole"}));

    purgeHookJournal.clear();
    // The previous Director was released, so getInstance builds a new one. The member is
    // reassigned so TearDown ends this new Director.
    director = Director::getInstance();
    director->runWithScene(scene("B"));
    director->mainLoop();
    director->end();
    director->mainLoop();
    EXPECT_EQ(purgeHookJournal, (std::vector<std::string>{"first whole", "second whole", "added whole"}))
        << "the hooks run again for the next Director, once each";
    purgeHooksArmed = false;
}

}  // namespace
}  // namespace engine
