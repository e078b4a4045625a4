/*
 * Exercises the engine's event listeners: which callbacks make each listener type available, what
 * an EventDispatcher does with unavailable ones, how a keyboard event picks its callback from the
 * pressed flag, and what clone carries over. Listeners come from create() and are never released
 * by hand. The fixture clears the current autorelease pool after each test to drop them. Each test
 * builds its own EventDispatcher, and those that dispatch enable it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Touch.h"

using namespace engine;

namespace {

class EventListenerTest : public testing::Test {
protected:
    // Clearing here releases every listener that create() autoreleased during the test, so none
    // stays pending into the next test's pool.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(EventListenerTest, AvailabilityFollowsTheCallbacksThatAreSet) {
    // One row holds a label printed on failure, the listener under test and the availability
    // expected of it.
    struct Case {
        const char* what;
        EventListener* listener;
        bool available;
    };
    // The rows show the touch rules. A one-by-one listener needs onTouchBegan, so onTouchMoved
    // alone leaves it unavailable. An all-at-once listener with any single callback, here only
    // onTouchesCancelled, is available.
    auto* moveOnly = EventListenerTouchOneByOne::create();
    moveOnly->onTouchMoved = [](Touch*, Event*) {};
    auto* beganOnly = EventListenerTouchOneByOne::create();
    beganOnly->onTouchBegan = [](Touch*, Event*) { return true; };
    auto* cancelledOnly = EventListenerTouchAllAtOnce::create();
    cancelledOnly->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
    auto* keyboardReleasedOnly = EventListenerKeyboard::create();
    keyboardReleasedOnly->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};

    const Case cases[] = {
        {"one-by-one with only onTouchMoved", moveOnly, false},
        {"one-by-one with onTouchBegan", beganOnly, true},
        {"all-at-once with nothing", EventListenerTouchAllAtOnce::create(), false},
        {"all-at-once with only onTouchesCancelled", cancelledOnly, true},
        {"keyboard with nothing", EventListenerKeyboard::create(), false},
        {"keyboard with only onKeyReleased", keyboardReleasedOnly, true},
        {"custom with an empty callback", EventListenerCustom::create("x", nullptr), false},
        {"custom with a callback", EventListenerCustom::create("x", [](EventCustom*) {}), true},
        {"acceleration", EventListenerAcceleration::create(nullptr), true},
    };
    // Every fresh listener, whatever its type, starts paused, enabled, unregistered and at fixed
    // priority 0.
    for (const Case& c : cases) {
        EXPECT_EQ(c.listener->checkAvailable(), c.available) << c.what;
        EXPECT_TRUE(c.listener->isPaused()) << c.what;
        EXPECT_TRUE(c.listener->isEnabled()) << c.what;
        EXPECT_FALSE(c.listener->isRegistered()) << c.what;
        EXPECT_EQ(c.listener->getFixedPriority(), 0) << c.what;
    }
}

// Adding an unavailable listener does not fail; the dispatcher just leaves it unregistered.
TEST_F(EventListenerTest, UnavailableListenersAreNotRegistered) {
    EventDispatcher dispatcher;
    auto* moveOnly = EventListenerTouchOneByOne::create();
    moveOnly->onTouchMoved = [](Touch*, Event*) {};
    dispatcher.addEventListenerWithFixedPriority(moveOnly, 1);
    EXPECT_FALSE(moveOnly->isRegistered());

    // With a null callback the listener is still created and returned, so a non-null result does
    // not mean it was registered.
    auto* custom = dispatcher.addCustomEventListener("x", nullptr);
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->isRegistered()) << "returned, but unregistered";
}

// Only the callback matching the event's pressed flag runs. The expected text is "released 6"
// because KEY_BACK is 6, as the next test pins.
TEST_F(EventListenerTest, KeyboardListenerCallsTheCallbackOfThePressedState) {
    EventDispatcher dispatcher;
    dispatcher.setEnabled(true);
    std::vector<std::string> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        heard.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    dispatcher.addEventListenerWithFixedPriority(listener, 1);

    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher.dispatchEvent(&pressed);
    EXPECT_TRUE(heard.empty()) << "a press with no onKeyPressed calls nothing";
    EventKeyboard released(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher.dispatchEvent(&released);
    EXPECT_EQ(heard, std::vector<std::string>{"released 6"});
}

// Pins the numeric values of some KeyCode members; inserting or reordering enum members ahead of
// them fails here.
TEST_F(EventListenerTest, KeyCodesTheGameBindsHaveTheirNumbers) {
    using K = EventKeyboard::KeyCode;
    EXPECT_EQ(static_cast<int>(K::KEY_BACK), 6);
    EXPECT_EQ(static_cast<int>(K::KEY_F4), 47);
    EXPECT_EQ(static_cast<int>(K::KEY_F12), 55);
    EXPECT_EQ(static_cast<int>(K::KEY_0), 76);
    EXPECT_EQ(static_cast<int>(K::KEY_9), 85);
}

// A touch dispatched to a listener whose onTouchBegan returns true goes into its claimed list. The
// clone copies that list and the swallow flag, comes back available, and is left unregistered.
TEST_F(EventListenerTest, CloneOfOneByOneKeepsClaimedTouchesAndSwallowFlag) {
    EventDispatcher dispatcher;
    dispatcher.setEnabled(true);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->setSwallowTouches(true);
    dispatcher.addEventListenerWithFixedPriority(listener, 1);

    Touch touch;
    touch.setTouchInfo(0, 1, 1);
    EventTouch began;
    // No event code is set on this EventTouch; the claim asserted next shows that the dispatcher
    // handled it as a began event.
    began.setTouches({&touch});
    dispatcher.dispatchEvent(&began);
    ASSERT_EQ(listener->getClaimedTouches(), std::vector<Touch*>{&touch});

    EventListenerTouchOneByOne* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<Touch*>{&touch});
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->checkAvailable());
    EXPECT_FALSE(copy->isRegistered());
}

TEST_F(EventListenerTest, CustomAndAccelerationClonesKeepTheirCallbacks) {
    EventDispatcher dispatcher;
    dispatcher.setEnabled(true);
    int customCalls = 0;
    double heardX = 0;
    auto* custom = EventListenerCustom::create("ping", [&](EventCustom*) { ++customCalls; });
    auto* acceleration =
        EventListenerAcceleration::create([&](Acceleration* acc, Event*) { heardX = acc->x; });
    // Only the clones are registered below, so the events reaching the original lambdas show that
    // the callbacks and the custom listener's ID were copied.
    EventListenerCustom* customCopy = custom->clone();
    EXPECT_EQ(customCopy->getListenerID(), "ping");
    dispatcher.addEventListenerWithFixedPriority(customCopy, 1);
    dispatcher.addEventListenerWithFixedPriority(acceleration->clone(), 1);

    dispatcher.dispatchCustomEvent("ping");
    EventAcceleration accEvent(Acceleration{0.5, 0, 0, 0});
    dispatcher.dispatchEvent(&accEvent);
    EXPECT_EQ(customCalls, 1);
    EXPECT_EQ(heardX, 0.5);
}

}  // namespace
