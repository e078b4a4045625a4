#include "engine/base/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DisplayLinkDirector.h"
#include "engine/base/Scheduler.h"

namespace engine {
namespace {

std::vector<std::string> journal;

class NamedScene : public Ref {
public:
    explicit NamedScene(std::string name) : name(std::move(name)) {}
    ~NamedScene() override { journal.push_back(name + " freed"); }
    std::string name;
};

class JournalSeams final : public SceneSeam, public EventSeam {
public:
    static std::string nameOf(Ref* scene) { return static_cast<NamedScene*>(scene)->name; }
    void onEnter(Ref* s) override { journal.push_back(nameOf(s) + " onEnter"); }
    void onEnterTransitionDidFinish(Ref* s) override { journal.push_back(nameOf(s) + " enterDone"); }
    void onExitTransitionDidStart(Ref* s) override { journal.push_back(nameOf(s) + " exitStart"); }
    void onExit(Ref* s) override { journal.push_back(nameOf(s) + " onExit"); }
    void cleanup(Ref* s) override { journal.push_back(nameOf(s) + " cleanup"); }
    void render(Ref* s) override { journal.push_back(nameOf(s) + " render"); }

    void dispatchDirectorEvent(DirectorEvent event) override {
        static const char* names[] = {"after_update", "after_visit", "after_draw", "projection_changed"};
        journal.push_back(names[static_cast<int>(event)]);
    }
    void dispatchTouches(TouchPhase, const std::vector<TouchUpdate>&) override {}
    void dispatchBackKey(bool) override {}
    void setEnabled(bool) override {}
    void removeAllEventListeners() override { journal.push_back("listeners removed"); }
};

// A clock the test sets by hand.
class HandClock final : public FrameClock {
public:
    bool read(ClockTime& out) override {
        if (!readable) return false;
        out = now;
        return true;
    }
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
        director->setSceneSeam(&seams);
        director->setEventSeam(&seams);
        director->setFrameClock(&clock);
    }
    void TearDown() override {
        if (Director::findInstance()) {
            director->end();
            director->mainLoop();
        }
        EXPECT_EQ(Director::findInstance(), nullptr) << "the purge releases the Director";
    }
    NamedScene* scene(const char* name) {
        auto* s = new NamedScene(name);
        s->autorelease();
        return s;
    }
    std::vector<std::string> take(const char* filter = nullptr) {
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (!filter || line.find(filter) != std::string::npos) out.push_back(line);
        journal.clear();
        return out;
    }

    JournalSeams seams;
    HandClock clock;
    Director* director = nullptr;
};

TEST_F(DirectorTest, FirstFrameHasZeroDeltaThenTheClockDecides) {
    clock.set(10.0);
    director->runWithScene(scene("A"));
    clock.set(12.5);
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "the first frame after runWithScene";
    struct Step {
        double at;
        float delta;
    };
    for (const Step& step :
         {Step{12.75, 0.25f}, Step{12.5, 0.0f} /* backwards */, Step{17.5, 5.0f} /* stall */}) {
        clock.set(step.at);
        director->mainLoop();
        EXPECT_NEAR(director->getDeltaTime(), step.delta, 1e-4) << step.at;
    }
    clock.readable = false;
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "an unreadable clock gives no time";
    EXPECT_EQ(director->getTotalFrames(), 5u);
}

TEST_F(DirectorTest, AfterEventsFireOncePerFrameInOrder) {
    director->runWithScene(scene("A"));
    take();
    director->mainLoop();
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
    EXPECT_EQ(take(" "),
              (std::vector<std::string>{"A exitStart", "A onExit", "B onEnter", "B enterDone", "B render"}))
        << "the covered scene exits without cleanup";
    director->popScene();
    director->mainLoop();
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
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A render", "B freed"}))
        << "no exit, no enter; B goes with the frame's autorelease pool";
}

TEST_F(DirectorTest, PoppingTheLastScenePurgesOnTheNextTick) {
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->popScene();
    take();
    EXPECT_NE(Director::findInstance(), nullptr) << "nothing happens until the next tick";
    director->mainLoop();
    EXPECT_EQ(Director::findInstance(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"A onExit", "A cleanup", "A freed", "listeners removed"}));
}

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
    director->getScheduler()->schedulePerFrame([&](float) { ++updates; }, this, 0, false);
    director->runWithScene(scene("A"));
    director->mainLoop();
    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    take();
    director->mainLoop();
    EXPECT_EQ(take(" "), (std::vector<std::string>{"A render"}));
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    director->mainLoop();
    EXPECT_EQ(updates, 2);
}

TEST_F(DirectorTest, TwoDimensionalProjectionPutsTheOriginBottomLeft) {
    director->setProjection(Director::Projection::_2D);
    // Without a view the window size is (0, 0); give the projection a size by
    // loading the matrix as a 1024 x 768 window would.
    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(0, 1024, 0, 768, -1024, 1024, &orthographic);
    director->loadMatrix(Director::MatrixStackType::PROJECTION, orthographic);
    Vec4 corner;
    orthographic.transformVector(Vec4(0, 0, 0, 1), &corner);
    EXPECT_FLOAT_EQ(corner.x, -1);
    EXPECT_FLOAT_EQ(corner.y, -1);
    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director->popMatrix(Director::MatrixStackType::MODELVIEW);
    EXPECT_EQ(take("projection_changed").size(), 1u);
}

}  // namespace
}  // namespace engine
