// The object factory: the framework's keys, the game's keys booked after
// them (with stand-ins for the battle model's classes), and its failures.
#include "qk/ObjectFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Menu.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Events.h"
#include "qk/NodeExt.h"
#include "tests/support/GLDriver.h"

using engine::Factory;
using engine::Node;

namespace {

// Stand-ins for the battle model's commands and heroes: a command configured
// through setParam, and a node with an extension whose init may fail.
class StandInCommand : public engine::EventBase {
public:
    // Satisfies EventBase with an empty execute and getParam, so only its creation is tested.
    QK_CREATE_FUNC(StandInCommand)
    bool init() { return true; }
    void execute(engine::NodeExt*) override {}
    std::string getParam(const std::string&) override { return {}; }
};

class StandInHero : public Node, public engine::NodeExt {
public:
    // init fails while failInit is set, which lets a test see build return an empty pointer.
    QK_CREATE_FUNC(StandInHero)
    bool init() override { return !failInit; }
    static inline bool failInit = false;
};

// Drawable nodes need a GL context for their programs.
class ObjectFactory : public testing::Test {
protected:
    void SetUp() override {
        testsupport::keepGLDriverLoaded();
        engine::Director::getInstance()->setGLView(engine::GLViewImpl::createWithSize("factory", 64, 64));
    }
    // The autorelease pool is cleared before the director is ended, so the test's objects go
    // first.
    void TearDown() override {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->mainLoop();
    }
};

TEST_F(ObjectFactory, FrameworkKeysBuildTheirClasses) {
    Factory* factory = Factory::shared();
    // typeid of the dereferenced pointer compares the dynamic type, so a subclass built under a
    // key would fail the check.
    EXPECT_EQ(typeid(*factory->build<Node>("node")), typeid(Node));
    EXPECT_EQ(typeid(*factory->build<Node>("layer")), typeid(engine::Layer));
    EXPECT_EQ(typeid(*factory->build<Node>("layerext")), typeid(engine::LayerExt));
    EXPECT_EQ(typeid(*factory->build<Node>("nodeext")), typeid(engine::NodeExt_));
    EXPECT_EQ(typeid(*factory->build<Node>("sprite")), typeid(engine::Sprite));
    EXPECT_EQ(typeid(*factory->build<Node>("bmlabel")), typeid(engine::Label));
    EXPECT_EQ(typeid(*factory->build<Node>("label")), typeid(engine::Label))
        << "one class: the \"font\" property chooses bitmap-font text";
    EXPECT_EQ(typeid(*factory->build<Node>("menu")), typeid(engine::Menu));
    const IntrusivePtr<engine::ProgressTimer> timer = factory->build<engine::ProgressTimer>("progresstimer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->getSprite(), nullptr) << "created without a sprite";

    const IntrusivePtr<Node> node = factory->build<Node>("node");
    const IntrusivePtr<Node> other = factory->build<Node>("node");
    EXPECT_NE(node, other) << "a fresh object every time";
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // After the pool drains, the count of 1 shows build's autoreleased reference has gone and the
    // IntrusivePtr holds the only one.
    EXPECT_EQ(node->getReferenceCount(), 1u) << "the autoreleased engine object is held by the pointer alone";
    EXPECT_EQ(factory->build<engine::LayerExt>("layerext")->getReferenceCount(), 1u);

    // A key whose object is not of the requested type yields an empty pointer rather than
    // stopping.
    EXPECT_FALSE(factory->build<engine::EventBase>("node")) << "a node is no event command";
    EXPECT_FALSE(factory->build<engine::Layer>("node"));
}

TEST_F(ObjectFactory, GameKeysAreBookedAfterTheFrameworksOwn) {
    Factory* factory = Factory::shared();
    // Keys booked by the game sit beside the framework's, which still build afterwards.
    factory->book<StandInCommand>("createunit");
    factory->book<StandInCommand>("createunit_reverseroute");
    factory->book<StandInCommand>("areadamage");
    factory->book<StandInHero>("hero");
    factory->book<StandInHero>("hero2");

    const IntrusivePtr<engine::EventBase> command = factory->build<engine::EventBase>("createunit");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getReferenceCount(), 1u) << "the framework's create gives the only reference";
    EXPECT_FALSE(factory->build<Node>("areadamage")) << "a command is no node";
    EXPECT_TRUE(factory->build<Node>("hero2"));
    EXPECT_TRUE(factory->build<Node>("node")) << "the framework's keys stay";

    // failInit is reset right after, so later builds of hero succeed.
    StandInHero::failInit = true;
    EXPECT_FALSE(factory->build<Node>("hero")) << "an object whose init fails gives an empty pointer";
    StandInHero::failInit = false;

    // Booking a key already present stops on the factory's assertion, whether the key is the
    // game's or the framework's.
    EXPECT_DEATH(factory->book<StandInHero>("hero"), "m_objects.find\\(key\\) == m_objects.end\\(\\)");
    EXPECT_DEATH(factory->book<Node>("node"), "m_objects.find");
}

TEST_F(ObjectFactory, AnUnknownKeyIsLoggedAndStops) {
    EXPECT_DEATH(
        {
            std::setvbuf(stdout, nullptr, _IONBF, 0);
            Factory::shared()->build<Node>("nosuchkey");
        },
        "isreg");
    testing::internal::CaptureStdout();
    // An empty key stops in the same way as an unknown one.
    EXPECT_DEATH(Factory::shared()->build<Node>(""), "isreg") << "a description without type or template";
    testing::internal::GetCapturedStdout();
}

}  // namespace
