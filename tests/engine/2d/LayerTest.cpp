// Layers: the touch, keyboard and accelerometer listeners they keep for
// themselves, and the events that reach their handlers.
#include "engine/2d/Layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/Device.h"

namespace engine {
namespace {

// A layer that writes down the keys and touches it hears.
class RecordingLayer : public Layer {
public:
    // init, then autorelease, in that order, as the engine's own create functions do.
    static RecordingLayer* create() {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        heard.push_back("began");
        // Returning true claims the touch.
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { heard.push_back("touches began"); }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        heard.push_back("released " + std::to_string(static_cast<int>(key)));
    }
    std::vector<std::string> heard;
};

class LayerTest : public testing::Test {
protected:
    // The dispatcher is enabled so the events dispatched in the tests reach listeners.
    void SetUp() override {
        director = Director::getInstance();
        director->getEventDispatcher()->setEnabled(true);
        layer = RecordingLayer::create();
        scene = Scene::create();
    }
    // Ends the director and runs a loop so it acts on that, then turns off the accelerometer and
    // clears the pool, so no test sees another's state.
    void TearDown() override {
        director->end();
        director->mainLoop();
        Device::setAccelerometerEnabled(false);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The layer joins a running scene.
    void run() {
        scene->addChild(layer);
        director->runWithScene(scene);
        // The frame is drawn so the scene and the layer are running before the test goes on.
        director->drawScene();
    }

    Director* director = nullptr;
    RecordingLayer* layer = nullptr;
    Scene* scene = nullptr;
};

TEST_F(LayerTest, SwitchingTheTouchModeReplacesTheListener) {
    run();
    layer->setTouchEnabled(true);
    EventListener* allAtOnce = layer->getTouchListener();
    ASSERT_NE(allAtOnce, nullptr);
    EXPECT_EQ(allAtOnce->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);

    // Switching the mode swaps the listener for a new one-by-one listener that swallows touches,
    // and unregisters the old one.
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());
    EXPECT_FALSE(allAtOnce->isRegistered()) << "the old listener is gone";
    EXPECT_TRUE(oneByOne->isRegistered());
    // Calling the listener's callback directly shows it is bound to the layer.
    EXPECT_TRUE(oneByOne->onTouchBegan(nullptr, nullptr)) << "bound to the layer's onTouchBegan";
    EXPECT_EQ(layer->heard, std::vector<std::string>{"began"});

    // Changing the swallowing also swaps in a new listener, so it is fetched again below.
    layer->setSwallowsTouches(false);
    auto* notSwallowing = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(notSwallowing, nullptr);
    EXPECT_FALSE(notSwallowing->isSwallowTouches());

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_FALSE(notSwallowing->isRegistered());
}

TEST_F(LayerTest, TheBackKeyReachesOnKeyReleased) {
    run();
    layer->setKeyboardEnabled(true);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_BACK, false);
    director->getEventDispatcher()->dispatchEvent(&released);
    // The handler logs the key code as an integer.
    EXPECT_EQ(layer->heard, std::vector<std::string>{"released 6"});
    // The alias turns the keyboard off just as setKeyboardEnabled(false) does.
    layer->setKeyboardEnabledAlias(false);
    EXPECT_FALSE(layer->isKeyboardEnabled());
    director->getEventDispatcher()->dispatchEvent(&released);
    EXPECT_EQ(layer->heard.size(), 1u) << "no listener once switched off";
}

TEST_F(LayerTest, TheAccelerometerIntervalReachesTheDeviceOnlyWhenOnAndRunning) {
    // The device starts at 0.5, so any change to the interval shows below.
    Device::setAccelerometerInterval(0.5f);
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    ASSERT_NE(layer->getAccelerationListener(), nullptr);
    // The layer keeps the value but does not pass it on while it is not running.
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(Device::getAccelerometerInterval(), 0.5f) << "the layer is not running";

    run();
    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(Device::getAccelerometerInterval(), 0.5f) << "the accelerometer is off";

    layer->setAccelerometerEnabled(true);
    // Enabled and running, the layer passes the interval on to the device.
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(Device::getAccelerometerInterval(), 0.1f);
}

}  // namespace
}  // namespace engine
