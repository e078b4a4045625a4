/*
 * Tests the EventDispatcher. It covers priority order, where negative fixed priorities come first,
 * then scene-graph listeners in reverse drawing order, then positive priorities. Scene-graph
 * listeners hear only while their node is running. It also covers touch claiming and swallowing,
 * listeners added or removed inside callbacks, stopPropagation, the enabled switch and which
 * listeners survive removeAllEventListeners. Each test uses the Director's dispatcher and a
 * retained root scene. TearDown ends the Director and runs one tick so the purge clears the
 * listeners, then drains the pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Touch.h"

using namespace engine;

namespace {

// The Director's dispatcher, enabled, with a root node that `run` makes the
// running scene; listeners write their names into `heard` when called.
class EventDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        _dispatcher = Director::getInstance()->getEventDispatcher();
        _dispatcher->setEnabled(true);
        _root = Scene::create();
        // Retained so the root outlives the pool drains in the tests and is released only in
        // TearDown.
        _root->retain();
    }

    void TearDown() override {
        Director* director = Director::getInstance();
        director->end();
        director->mainLoop();
        _root->release();
        // Draining the pool frees what a test created with create and never attached anywhere.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Node* makeNode() { return Node::create(); }
    // The scene takes over (and enters) in one frame of the Director.
    static void run(Scene* scene) {
        Director* director = Director::getInstance();
        director->pushScene(scene);
        // pushScene only queues the scene; drawScene switches to it and makes it enter, which is
        // what activates its scene-graph listeners.
        director->drawScene();
    }
    Node* addChild(Node* parent, int z) {
        Node* child = makeNode();
        parent->addChild(child, z);
        return child;
    }

    EventListenerCustom* customListener(const std::string& name, const std::string& event = "ping") {
        return EventListenerCustom::create(event, [this, name](EventCustom*) { heard.push_back(name); });
    }

    EventListenerTouchOneByOne* oneByOne(const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; only a claiming listener later gets moved and ended for
        // it.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + " ended"); };
        listener->setSwallowTouches(swallow);
        return listener;
    }

    EventListenerTouchAllAtOnce* allAtOnce(const std::string& name) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this, name](const std::vector<Touch*>& touches, Event*) {
            heard.push_back(name + " began x" + std::to_string(touches.size()));
        };
        return listener;
    }

    // Dispatch happens within this call, so the stack event lives as long as the listeners need
    // it.
    void touch(EventTouch::EventCode code, std::vector<Touch*> touches) {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        _dispatcher->dispatchEvent(&event);
    }

    EventDispatcher* _dispatcher = nullptr;
    Scene* _root = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// "-1 first" and "-1 second" keep registration order, and so do the two +2 listeners. The
// addCustomEventListener listener hears after the scene graph and before both +2 listeners,
// although "+2 first" was added before it.
TEST_F(EventDispatcherTest, NegativeThenSceneGraphThenPositiveEqualPrioritiesInRegistrationOrder) {
    run(_root);
    _dispatcher->addEventListenerWithFixedPriority(customListener("+2 first"), 2);
    _dispatcher->addEventListenerWithFixedPriority(customListener("-1 first"), -1);
    _dispatcher->addCustomEventListener("ping", [this](EventCustom*) { heard.push_back("custom"); });
    _dispatcher->addEventListenerWithSceneGraphPriority(customListener("node"), _root);
    _dispatcher->addEventListenerWithFixedPriority(customListener("-1 second"), -1);
    _dispatcher->addEventListenerWithFixedPriority(customListener("+2 second"), 2);
    _dispatcher->addEventListenerWithFixedPriority(customListener("-5"), -5);

    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"-5", "-1 first", "-1 second", "node", "custom", "+2 first", "+2 second"}));
}

TEST_F(EventDispatcherTest, SceneGraphListenersHearByGlobalZThenTopMostDrawnFirst) {
    // Drawn: under(-1), root, a1(-1), a, a#2 on a, a2(1), c. `under` is added
    // last, so only a sorted child list puts it first.
    Node* a = addChild(_root, 0);
    Node* c = addChild(_root, 0);
    Node* a1 = addChild(a, -1);
    Node* a2 = addChild(a, 1);
    Node* under = addChild(_root, -1);
    run(_root);
    for (auto [node, name] : std::vector<std::pair<Node*, const char*>>{
             {_root, "root"}, {a, "a"}, {c, "c"}, {a1, "a1"}, {a2, "a2"}, {under, "under"}}) {
        _dispatcher->addEventListenerWithSceneGraphPriority(customListener(name), node);
    }
    _dispatcher->addEventListenerWithSceneGraphPriority(customListener("a#2"), a);

    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"c", "a2", "a", "a#2", "a1", "root", "under"}))
        << "a negative-z child hears after its parent; one node's listeners keep registration order";

    heard.clear();
    // A global z of 1 puts under ahead of every node still at global z 0.
    under->setGlobalZOrder(1);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"under", "c", "a2", "a", "a#2", "a1", "root"}))
        << "a higher global z hears first wherever it sits in the tree";
}

// A node drawing a subtree of its own after its children, the way a
// clipping layer draws its container: its `getChildren` shows that subtree's
// children, not its own list.
class DrawsAfterChildren : public Node {
public:
    static DrawsAfterChildren* create() {
        auto* node = new DrawsAfterChildren();
        node->autorelease();
        return node;
    }
    // _after's parent is this node, so it is detached before the unique_ptr releases it.
    ~DrawsAfterChildren() override { _after->setParent(nullptr); }
    Node* getAfter() const { return _after.get(); }
    // Both overloads show _after's children, hiding this node's own list, which only
    // Node::addChild reaches.
    std::vector<Node*>& getChildren() override { return _after->getChildren(); }
    const std::vector<Node*>& getChildren() const override { return _after->getChildren(); }
    Node* getDrawnAfterChildren() const override { return _after.get(); }
    // _after is not in any child list, so entering and exiting are forwarded to it by hand.
    void onEnter() override {
        Node::onEnter();
        _after->onEnter();
    }
    void onExit() override {
        Node::onExit();
        _after->onExit();
    }

private:
    // create returns an autoreleased node. The retain gives the unique_ptr its own reference for
    // Releaser to balance.
    DrawsAfterChildren() {
        _after.reset(Node::create());
        _after->retain();
        _after->setParent(this);
    }
    struct Releaser {
        void operator()(Node* node) const { node->release(); }
    };
    std::unique_ptr<Node, Releaser> _after;
};

TEST_F(EventDispatcherTest, ANodesOwnChildrenAndWhatItDrawsAfterThemHearInDrawingOrder) {
    // Drawn: back(-1), layer, badge(1), then the layer's own subtree: item.
    DrawsAfterChildren* layer = DrawsAfterChildren::create();
    _root->addChild(layer);
    Node* item = addChild(layer->getAfter(), 0);
    Node* badge = makeNode();
    // Called on the base class so badge and back go into the node's own child list, which the
    // getChildren override hides.
    layer->Node::addChild(badge, 1);
    Node* back = makeNode();
    layer->Node::addChild(back, -1);
    run(_root);
    for (auto [node, name] : std::vector<std::pair<Node*, const char*>>{
             {layer, "layer"}, {item, "item"}, {badge, "badge"}, {back, "back"}}) {
        _dispatcher->addEventListenerWithSceneGraphPriority(customListener(name), node);
    }

    _dispatcher->dispatchCustomEvent("ping");
    // The item in the after-subtree is drawn last and so hears first. Next come badge at z 1, the
    // layer and back at z -1.
    EXPECT_EQ(heard, (Heard{"item", "badge", "layer", "back"}))
        << "children outside what getChildren shows are not left to hear last";
}

TEST_F(EventDispatcherTest, ListenerOfANodeThatIsNotRunningHearsNothingUntilItEnters) {
    Node* child = addChild(_root, 0);
    _dispatcher->addEventListenerWithSceneGraphPriority(customListener("child"), child);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(heard.empty());
    run(_root);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"child"});
    // Exiting the root switches the child's listener off again.
    _root->onExit();
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"child"});
}

TEST_F(EventDispatcherTest, SwallowingWithBothKindsAndWithOneByOneOnly) {
    struct Case {
        const char* what;
        bool swallow;
        bool withAllAtOnce;
        Heard expected;
    };
    // In the first two rows, top claims and swallows, so neither low nor the all-at-once listener
    // hears. In the third row, nothing is swallowed and all three hear. Top hears first because it
    // was added after low and is drawn later.
    const Case cases[] = {
        {"swallowed, both kinds", true, true, {"top began"}},
        {"swallowed, one-by-one only", true, false, {"top began"}},
        {"not swallowed, both kinds", false, true, {"top began", "low began", "all began x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        Node* low = addChild(scene, 0);
        Node* top = addChild(scene, 0);
        run(scene);
        _dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("low", true, false), low);
        _dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("top", true, c.swallow), top);
        if (c.withAllAtOnce) _dispatcher->addEventListenerWithSceneGraphPriority(allAtOnce("all"), scene);

        Touch finger;
        finger.setTouchInfo(0, 5, 5);
        heard.clear();
        touch(EventTouch::EventCode::BEGAN, {&finger});
        EXPECT_EQ(heard, c.expected);

        // Clears this case's listeners before the next case builds a new scene.
        _dispatcher->removeEventListenersForTarget(scene, true);
    }
}

TEST_F(EventDispatcherTest, AllAtOnceListenersSeeOnlyTheTouchesNobodySwallowed) {
    run(_root);
    auto* picky = EventListenerTouchOneByOne::create();
    Touch first;
    Touch second;
    first.setTouchInfo(0, 1, 1);
    second.setTouchInfo(1, 2, 2);
    // Only the first touch is claimed and swallowed, so the all-at-once listener on the root gets
    // just the second.
    picky->onTouchBegan = [&](Touch* t, Event*) { return t == &first; };
    picky->setSwallowTouches(true);
    _dispatcher->addEventListenerWithSceneGraphPriority(picky, addChild(_root, 1));
    std::vector<Touch*> seen;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) { seen = touches; };
    _dispatcher->addEventListenerWithSceneGraphPriority(all, _root);

    touch(EventTouch::EventCode::BEGAN, {&first, &second});
    EXPECT_EQ(seen, std::vector<Touch*>{&second});
}

TEST_F(EventDispatcherTest, UnclaimedTouchIsNeverReportedAgain) {
    run(_root);
    // Declines at began, so moved and ended never reach it.
    _dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("decliner", false, false), _root);
    Touch finger;
    finger.setTouchInfo(0, 5, 5);
    touch(EventTouch::EventCode::BEGAN, {&finger});
    touch(EventTouch::EventCode::MOVED, {&finger});
    touch(EventTouch::EventCode::ENDED, {&finger});
    EXPECT_EQ(heard, Heard{"decliner began"});
}

TEST_F(EventDispatcherTest, TouchThatEndedWhileItsListenerWasPausedIsNoLongerClaimed) {
    run(_root);
    bool claim = true;
    auto* listener = oneByOne("l", true, false);
    listener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("l began");
        return claim;
    };
    _dispatcher->addEventListenerWithSceneGraphPriority(listener, _root);
    Touch finger;
    finger.setTouchInfo(0, 5, 5);
    touch(EventTouch::EventCode::BEGAN, {&finger});

    _dispatcher->pauseEventListenersForTarget(_root);
    // The touch ends while the listener is paused, so it never hears the end. After the resume,
    // its claim must still be gone.
    touch(EventTouch::EventCode::ENDED, {&finger});
    _dispatcher->resumeEventListenersForTarget(_root);
    EXPECT_TRUE(listener->getClaimedTouches().empty());

    // A later finger at the same Touch object, declined at began.
    claim = false;
    // The same Touch object comes back and is declined this time. A leftover claim would let moved
    // and ended through.
    touch(EventTouch::EventCode::BEGAN, {&finger});
    touch(EventTouch::EventCode::MOVED, {&finger});
    touch(EventTouch::EventCode::ENDED, {&finger});
    EXPECT_EQ(heard, (Heard{"l began", "l began"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedInItsCallbackIsSkippedAndReleasedAfterTheDispatch) {
    auto* self = customListener("self");
    // Retained so its reference count can be read after the dispatcher lets go.
    self->retain();
    std::uint32_t countInsideCallback = 0;
    self->onCustomEvent = [&](EventCustom*) {
        heard.push_back("self");
        _dispatcher->removeEventListener(self);
        countInsideCallback = self->getReferenceCount();
        _dispatcher->dispatchCustomEvent("ping");  // nested: must not reach it
    };
    _dispatcher->addEventListenerWithFixedPriority(self, 1);
    // Draining the pool leaves only the test's and the dispatcher's references. Inside the
    // callback the count is therefore 2, and 1 after the dispatch.
    PoolManager::getInstance()->getCurrentPool()->clear();

    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(countInsideCallback, 2u) << "still held by the running dispatch";
    EXPECT_EQ(self->getReferenceCount(), 1u) << "released once the dispatch ended";
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"self"});
    self->release();
}

TEST_F(EventDispatcherTest, ListenerAddedInACallbackHearsFromTheNextDispatch) {
    auto* adder = customListener("adder");
    adder->onCustomEvent = [&](EventCustom*) {
        heard.push_back("adder");
        // The size is 1 only in the first callback, so exactly one listener is added.
        if (heard.size() == 1) _dispatcher->addEventListenerWithFixedPriority(customListener("added"), 2);
    };
    _dispatcher->addEventListenerWithFixedPriority(adder, 1);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"adder"});
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"adder", "adder", "added"}));
}

TEST_F(EventDispatcherTest, NodeDestroyedInsideACallbackTakesItsListenersAlong) {
    run(_root);
    Node* doomed = addChild(_root, 1);
    _dispatcher->addEventListenerWithSceneGraphPriority(customListener("doomed"), doomed);
    auto* killer = customListener("killer");
    killer->onCustomEvent = [&](EventCustom*) {
        heard.push_back("killer");
        // Killer hears at -1, before any scene-graph listener. Because the pool was drained,
        // removing doomed frees it together with its listener in the middle of the dispatch.
        _root->removeChild(doomed);
    };
    _dispatcher->addEventListenerWithFixedPriority(killer, -1);
    PoolManager::getInstance()->getCurrentPool()->clear();

    _dispatcher->dispatchCustomEvent("ping");
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"killer", "killer"}));
}

TEST_F(EventDispatcherTest, StopInANegativePriorityListenerReachesNoSceneGraphListener) {
    run(_root);
    _dispatcher->addEventListenerWithSceneGraphPriority(customListener("node"), _root);
    _dispatcher->addEventListenerWithFixedPriority(customListener("after"), 1);
    auto* stopper = customListener("stopper");
    stopper->onCustomEvent = [&](EventCustom* event) {
        heard.push_back("stopper");
        event->stopPropagation();
    };
    // The stopper at -1 stops the dispatch before the scene graph and priority 1 are reached.
    _dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"stopper"});
}

TEST_F(EventDispatcherTest, EventsBeforeTheDispatcherIsEnabledAreDropped) {
    _dispatcher->setEnabled(false);
    // A listener added while the dispatcher is disabled still counts once the dispatcher is
    // enabled.
    _dispatcher->addCustomEventListener("ping", [this](EventCustom*) { heard.push_back("custom"); });
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(heard.empty());
    _dispatcher->setEnabled(true);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, Heard{"custom"});
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheInternalIds) {
    const std::vector<std::string> internal = {EventDispatcher::kEventComeToForeground,
                                               EventDispatcher::kEventComeToBackground,
                                               EventDispatcher::kEventRendererRecreated};
    for (const std::string& name : internal) {
        _dispatcher->addCustomEventListener(name, [this, name](EventCustom*) { heard.push_back(name); });
    }
    auto* other =
        _dispatcher->addCustomEventListener("ping", [this](EventCustom*) { heard.push_back("ping"); });
    // User listeners go, while those on the three internal event names stay and still hear.
    _dispatcher->removeAllEventListeners();
    EXPECT_FALSE(other->isRegistered());

    for (const std::string& name : internal)
        _dispatcher->dispatchCustomEvent(name);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, internal);
}

}  // namespace

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainHearsOnce) {
    // Inside its own callback, and while another event's dispatch runs.
    auto* self = customListener("self");
    self->retain();
    self->onCustomEvent = [&](EventCustom*) {
        heard.push_back("self");
        if (heard.size() == 1) {
            _dispatcher->removeEventListener(self);
            // Re-added at priority 3 during its own dispatch, it must not hear that ping a second
            // time.
            _dispatcher->addEventListenerWithFixedPriority(self, 3);
        }
    };
    _dispatcher->addEventListenerWithFixedPriority(self, 1);
    auto* other = customListener("other", "pong");
    other->onCustomEvent = [&](EventCustom*) {
        _dispatcher->removeEventListener(self);
        // The nested dispatch of another event must not undo the removal made just before it.
        _dispatcher->dispatchCustomEvent("unrelated");
    };
    _dispatcher->addEventListenerWithFixedPriority(other, 1);

    _dispatcher->dispatchCustomEvent("ping");
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"self", "self"})) << "one delivery per dispatch after the re-add";

    _dispatcher->dispatchCustomEvent("pong");
    // After the pong, self must be out, so re-adding it brings the total to three selfs and no
    // more.
    _dispatcher->addEventListenerWithFixedPriority(self, 1);
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, (Heard{"self", "self", "self"}));
    self->release();
}

TEST_F(EventDispatcherTest, ListenerRemovedAddedAndRemovedAgainInOneDispatchStaysOut) {
    // A screen switching modes twice in one tap: off, on, off again.
    Node* node = makeNode();
    _root->addChild(node);
    run(_root);
    auto* mode = customListener("mode");
    mode->retain();
    _dispatcher->addEventListenerWithSceneGraphPriority(mode, node);
    auto* tap = customListener("tap", "tap");
    tap->onCustomEvent = [&](EventCustom*) {
        _dispatcher->removeEventListener(mode);
        _dispatcher->addEventListenerWithSceneGraphPriority(mode, node);
        // Remove, add and remove happen within one dispatch; only the final removal may count.
        _dispatcher->removeEventListener(mode);
    };
    _dispatcher->addEventListenerWithFixedPriority(tap, 1);
    _dispatcher->dispatchCustomEvent("tap");
    _dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(heard.empty()) << "the last removal holds";
    EXPECT_FALSE(mode->isRegistered());
    // Removing the node after its listener is already out must leave later dispatches working.
    _root->removeChild(node);
    _dispatcher->dispatchCustomEvent("ping");
    mode->release();
}
