/*
 * Drives a Menu through simulated touches on a GL view and records, as a list of strings, every
 * selection, unselection and activation of its items, plus every touch that falls through to a
 * layer beneath. RecordingItem and BelowLayer append to the fixture's heard vector through the
 * global g_heard. SetUp points g_heard at heard and TearDown resets it, so the items can report
 * without holding the fixture. SetUp builds a scene with the touch-claiming layer and then a menu
 * of two 16-point items, runs it and performs one main-loop pass. Tests then feed touches through
 * touch() and tap() and compare the recorded sequence. Touch positions are given y-up in window
 * points and flipped before they reach the view.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/MenuItemImage.h"
#include "engine/2d/Scene.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"

using namespace engine;

namespace {

// This pointer is valid only between SetUp and TearDown; RecordingItem and BelowLayer dereference
// it whenever they record something.
std::vector<std::string>* g_heard = nullptr;

// An item that says what happens to it.
class RecordingItem : public MenuItem {
public:
    // Builds the item the way create() helpers do: new, initialise, set a 16 by 16 size and the
    // position, then autorelease so the pool owns the first reference. With no callback given,
    // activation records "activate <name>". The default lambda captures name by value, so setting
    // _name afterwards does not affect it.
    static RecordingItem* create(const std::string& name, const Vec2& position,
                                 const Callback& callback = nullptr) {
        auto* item = new RecordingItem();
        item->initWithCallback(callback ? callback
                                        : [name](Ref*) { g_heard->push_back("activate " + name); });
        item->_name = name;
        item->setContentSize(Size(16, 16));
        item->setPosition(position);
        item->autorelease();
        return item;
    }
    void selected() override {
        // The base class updates the item's state first; only then is the event recorded.
        MenuItem::selected();
        g_heard->push_back("selected " + _name);
    }
    void unselected() override {
        MenuItem::unselected();
        g_heard->push_back("unselected " + _name);
    }

private:
    std::string _name;
};

// The layer under the menu: claims every touch it is offered.
class BelowLayer : public Layer {
public:
    // In one-by-one mode, returning true from onTouchBegan claims each touch the layer is offered.
    // Recording "below" shows every touch the menu refused.
    static BelowLayer* create() {
        auto* layer = new BelowLayer();
        layer->init();
        layer->setTouchMode(TouchMode::ONE_BY_ONE);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        g_heard->push_back("below");
        return true;
    }
};

class MenuTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        g_heard = &heard;
        scene = Scene::create();
        // The layer goes in before the menu. The tests expect the menu to be offered each touch
        // first and the layer to get only the touches the menu turns down.
        scene->addChild(BelowLayer::create());
        // In window points the menu's origin is the centre (32, 32): A covers
        // x 8 to 24 and B x 40 to 56, both y 24 to 40.
        a = RecordingItem::create("A", Vec2(-16, 0));
        b = RecordingItem::create("B", Vec2(16, 0));
        menu = Menu::create(a, b, nullptr);
        scene->addChild(menu);
        // Running the scene and doing one main-loop pass leaves the menu running in an active
        // scene before the first simulated touch.
        director->runWithScene(scene);
        director->mainLoop();
    }
    void TearDown() override {
        GLContextTest::TearDown();
        // g_heard is cleared after the GL teardown, so nothing records into heard once the fixture
        // is going away.
        g_heard = nullptr;
    }

    using Handler = void (GLView::*)(int, const std::intptr_t[], const float[], const float[]);
    // (x, y) in window points, y up, as the view maps them.
    void touch(Handler handler, float x, float y, std::intptr_t id = 1) {
        const float xs[] = {x};
        // The view takes y measured down from the top, so a y-up value is flipped as kSize - y;
        // for example, y = 24 becomes kSize - 24.
        const float ys[] = {static_cast<float>(kSize) - y};
        (view->*handler)(1, &id, xs, ys);
    }
    // A tap is a begin and an end at the same point, with no move in between.
    void tap(float x, float y) {
        touch(&GLView::handleTouchesBegin, x, y);
        touch(&GLView::handleTouchesEnd, x, y);
    }

    std::vector<std::string> heard;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    RecordingItem* a = nullptr;
    RecordingItem* b = nullptr;
};

TEST_F(MenuTest, ATapOnAnItemSelectsAndActivatesIt) {
    // (16, 32) is the centre of A. The begin selects A; the end unselects A and then activates it,
    // leaving the menu back in WAITING.
    tap(16, 32);
    EXPECT_EQ(heard, (std::vector<std::string>{"selected A", "unselected A", "activate A"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, ATouchBetweenItemsGoesToTheLayerBelow) {
    // x = 32 falls between A (8 to 24) and B (40 to 56), so the menu refuses the touch and the
    // layer below claims it.
    tap(32, 32);
    EXPECT_EQ(heard, std::vector<std::string>{"below"});
}

TEST_F(MenuTest, TheItemUnderTheLiftedFingerIsActivated) {
    touch(&GLView::handleTouchesBegin, 16, 32);
    // Moving to x = 48 leaves A and enters B, so A is unselected and B selected; lifting there
    // activates B.
    touch(&GLView::handleTouchesMove, 48, 32);
    touch(&GLView::handleTouchesEnd, 48, 32);
    EXPECT_EQ(heard, (std::vector<std::string>{"selected A", "unselected A", "selected B", "unselected B",
                                               "activate B"}));
}

TEST_F(MenuTest, MovingOffEveryItemActivatesNothing) {
    touch(&GLView::handleTouchesBegin, 16, 32);
    // y = 60 is above both items (y 24 to 40), so A is unselected and the release activates
    // nothing.
    touch(&GLView::handleTouchesMove, 32, 60);
    touch(&GLView::handleTouchesEnd, 32, 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"selected A", "unselected A"}));
}

TEST_F(MenuTest, TheLaterOfTwoOverlappingItemsWins) {
    // B's centre moves to window x 32 - 10 = 22, so B covers x 14 to 30. The tap at x = 20 lies
    // inside both A (8 to 24) and B, and B, added later, wins.
    b->setPosition(Vec2(-10, 0));
    tap(20, 32);
    EXPECT_EQ(heard.back(), "activate B");
}

TEST_F(MenuTest, EdgesCountAsInside) {
    // (8, 24) is exactly A's lower-left corner.
    tap(8, 24);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "activate A");
}

// Each case makes the menu refuse a tap on A and then undoes its change, so the next case starts
// from a menu that works.
TEST_F(MenuTest, RefusingItemsAndMenus) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void()> reset;
    };
    Node* parent = Node::create();
    const std::vector<Case> cases = {
        {"disabled item", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"invisible item", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"invisible parent",
         [&] {
             // The retain keeps the menu alive between leaving the scene and being re-added under
             // parent. Passing false skips cleanup, so the menu is moved rather than torn down,
             // and the matching release follows once parent holds it.
             menu->retain();
             menu->removeFromParentAndCleanup(false);
             scene->addChild(parent);
             parent->addChild(menu);
             menu->release();
             parent->setVisible(false);
         },
         [&] { parent->setVisible(true); }},
    };
    for (const Case& c : cases) {
        heard.clear();
        c.set();
        tap(16, 32);
        // The case name is added to the failure message so a failing row can be identified.
        EXPECT_EQ(heard, std::vector<std::string>{"below"}) << c.name;
        c.reset();
    }
}

TEST_F(MenuTest, ASecondFingerIsRefusedWhileOneIsFollowed) {
    touch(&GLView::handleTouchesBegin, 16, 32, 1);
    // The menu is already following finger 1 on A, so it refuses finger 2 on B and the layer
    // claims that touch instead.
    touch(&GLView::handleTouchesBegin, 48, 32, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"selected A", "below"}));
    touch(&GLView::handleTouchesEnd, 48, 32, 2);
    // Finger 2's end does not disturb the tracked touch, and lifting finger 1 still activates A.
    touch(&GLView::handleTouchesEnd, 16, 32, 1);
    EXPECT_EQ(heard.back(), "activate A");
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
    // The menu removes itself, with cleanup, from inside its own item's activation. The
    // end-of-touch handling must tolerate that, and the second tap then falls through to the
    // layer.
    a->setCallback([this](Ref*) {
        menu->removeFromParentAndCleanup(true);
        heard.push_back("removed");
    });
    tap(16, 32);
    EXPECT_EQ(heard.back(), "removed");
    tap(16, 32);
    EXPECT_EQ(heard.back(), "below") << "the menu is gone";
}

TEST_F(MenuTest, ACallbackMayRebuildTheItems) {
    // The callback removes every item, A among them, and puts C where A was. The menu is left with
    // no selected item, and the next tap reaches C.
    a->setCallback([this](Ref*) {
        menu->removeAllChildren();
        menu->addChild(RecordingItem::create("C", Vec2(-16, 0)));
    });
    tap(16, 32);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    tap(16, 32);
    EXPECT_EQ(heard.back(), "activate C");
}

TEST_F(MenuTest, RemovingAllItemsMidTouchEndsItQuietly) {
    touch(&GLView::handleTouchesBegin, 16, 32);
    // Removing the items while a touch is being followed puts the menu back into WAITING. The
    // later move and end then record nothing, and A is never sent an unselected.
    menu->removeAllChildren();
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    touch(&GLView::handleTouchesMove, 48, 32);
    touch(&GLView::handleTouchesEnd, 48, 32);
    EXPECT_EQ(heard, std::vector<std::string>{"selected A"});
}

TEST_F(MenuTest, AnItemAtTheOriginSitsAtTheWindowsCentre) {
    // An item at Vec2() in a new full-window menu lands on the window centre (32, 32). That point
    // lies between A and B, so only D can claim it.
    Menu* centred = Menu::create(RecordingItem::create("D", Vec2()), nullptr);
    scene->addChild(centred);
    heard.clear();
    tap(32, 32);
    EXPECT_EQ(heard.back(), "activate D");
    EXPECT_EQ(centred->getDescription(), "<Menu | Tag = -1>");
}

TEST_F(MenuTest, ImageItemsShowTheirFiles) {
    const std::string image = testsupport::fontFixture("digits.png");
    MenuItemImage* item =
        MenuItemImage::create(image, image, [this](Ref*) { heard.push_back("activate image"); });
    ASSERT_NE(item, nullptr);
    // Both slots use the same file, and no disabled file is given, so the disabled image stays
    // null.
    EXPECT_EQ(item->getContentSize(), Size(80, 16));
    ASSERT_NE(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible()) << "no disabled file: the normal image stays";
    item->setEnabled(true);
    // The menu's origin is at window (32, 32), so this item's centre is at window (32, 8). Its
    // 16-point height keeps it clear of A and B, which start at y 24.
    item->setPosition(Vec2(0, -24));
    menu->addChild(item);
    tap(32, 8);
    EXPECT_EQ(heard.back(), "activate image");

    // A file that cannot be loaded still yields an item, but one with no normal image and a zero
    // content size.
    MenuItemImage* missing = MenuItemImage::create(testsupport::fontFixture("missing.png"), "", nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getNormalImage(), nullptr) << "a file that cannot load leaves its image out";
    EXPECT_EQ(missing->getContentSize(), Size());
}

}  // namespace
