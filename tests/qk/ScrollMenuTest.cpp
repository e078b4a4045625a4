// The scroll menu driven by touches injected through the GL view, frames
// stepped on the virtual clock: bounds, the snap, the drag threshold, taps
// against drags, the axis flags, a second finger, the touch flag and the
// grid layout.
#include "qk/ScrollMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/base/EventListenerTouch.h"
#include "tests/qk/WidgetScene.h"

namespace engine {
namespace {

// Touches reach the scene through the inverse of the projection.
constexpr float kTouchError = 1e-3f;

// A layer under the menu that claims every touch offered to it.
class BelowLayer : public Layer {
public:
    // One-by-one mode lets the layer take single touches; each touch offered to it is counted in
    // *heard, so the count shows which touches the menu refused.
    static BelowLayer* create(int* heard) {
        auto* layer = new BelowLayer();
        layer->init();
        layer->_heard = heard;
        layer->setTouchMode(TouchMode::ONE_BY_ONE);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch so it is not offered further.
    bool onTouchBegan(Touch*, Event*) override {
        ++*_heard;
        return true;
    }

private:
    int* _heard = nullptr;
};

class ScrollMenuTest : public widgetscene::WidgetSceneTest {
protected:
    // A 600 x 100 frame in a 640 x 100 window; ten 100-point items in a row
    // make a list 1,000 points wide that scrolls along x only.
    void SetUp() override {
        // The window is 40 points wider than the frame, leaving x 600 to 640 outside the menu but
        // inside the window.
        setUpScene(640, 100);
        scene = Scene::create();
        scene->addChild(BelowLayer::create(&below));
        menu = ScrollMenu::create();
        menu->setScissorRect(Rect(0, 0, 600, 100));
        menu->setScissorEnabled(true);
        menu->setScrollEnabled(true);
        // Only x scrolls: with y off, the vertical test expects no motion at all.
        menu->setAllowScrollByY(false);
        menu->setGridSize(Size(100, 100));
        for (int i = 0; i < 10; ++i)
            menu->addItem(item("item" + std::to_string(i), Size(100, 100)));
        // Zero columns puts every item in one row, as the align cases show, giving the 1,000 by
        // 100 content size.
        menu->align(0);
        scene->addChild(menu.ptr());
        run(scene);
    }

    MenuItem* item(const std::string& name, const Size& size) {
        // Each activation is counted by item name, so a test can tell a tap from a drag and count
        // repeats.
        MenuItem* created = MenuItem::create([this, name](Ref*) { ++activated[name]; });
        created->setName(name);
        created->setContentSize(size);
        return created;
    }

    // At rest item 0's centre sits at x 50, half of its 100-point grid cell.
    float firstX() const { return menu->getItemByIndex(0)->getPositionX(); }

    // A finger that goes down at x 300, starts a drag and moves by dx in all.
    void drag(float dx) {
        begin(300, 50);
        // The 6-point step passes the more-than-5 threshold and starts the drag without moving the
        // items, so the offset afterwards equals dx.
        move(306, 50);
        move(306 + dx, 50);
    }

    Scene* scene = nullptr;
    IntrusivePtr<ScrollMenu> menu;
    std::map<std::string, int> activated;
    int below = 0;
};

TEST_F(ScrollMenuTest, DragsStopAtTheBoundsOfTheContent) {
    EXPECT_EQ(menu->getContentSize(), Size(1000, 100));
    // The content is 1,000 wide in a 600 frame, so the offset runs from 0 to −400; −700 is held at
    // −400 and moving far right is held at 0.
    drag(-700);
    EXPECT_EQ(menu->getScrollOffset(), Vec2(-400, 0));
    EXPECT_NEAR(firstX(), 50 - 400, kTouchError);
    move(900, 50);
    EXPECT_EQ(menu->getScrollOffset(), Vec2(0, 0));
    EXPECT_NEAR(firstX(), 50, kTouchError);
    end(900, 50);
}

struct SnapCase {
    const char* name;
    float releasedAt;
    float snapsTo;
};

class ScrollMenuSnap : public ScrollMenuTest, public testing::WithParamInterface<SnapCase> {};

TEST_P(ScrollMenuSnap, ReleasingSnapsToTheNearestGridStep) {
    const SnapCase& c = GetParam();
    // The offset follows the finger during the drag; on release it takes the snapped value at
    // once, while the items reach it through an animation that 20 frames complete.
    drag(c.releasedAt);
    EXPECT_NEAR(menu->getScrollOffset().x, c.releasedAt, kTouchError);
    end(306 + c.releasedAt, 50);
    EXPECT_NEAR(menu->getScrollOffset().x, c.snapsTo, kTouchError);
    frame(20);
    EXPECT_NEAR(firstX(), 50 + c.snapsTo, kTouchError);
    EXPECT_NEAR(menu->getItemByIndex(9)->getPositionX(), 950 + c.snapsTo, kTouchError);
    EXPECT_TRUE(activated.empty()) << "a drag activates nothing";
}

// Worked: −130 is nearer −100 than −200; −150 is exactly half a 100-point step and goes on to
// −200; −40 goes back to 0; −400 is already the bound.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollMenuSnap,
                         testing::Values(SnapCase{"back_to_the_step_before", -130, -100},
                                         SnapCase{"half_a_step_goes_on", -150, -200},
                                         SnapCase{"at_the_end_no_snap", -400, -400},
                                         SnapCase{"nearly_back_at_the_start", -40, 0}),
                         [](const testing::TestParamInfo<SnapCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ScrollMenuTest, AFingerMustMoveMoreThanFivePointsToScroll) {
    // Item 3 spans x 300 to 400, so 350 touches it.
    begin(350, 50);
    // Five points is not enough and the item stays pressed; 5.1 starts the drag and releases the
    // item.
    move(355, 50);
    EXPECT_FALSE(menu->isScrolling());
    EXPECT_EQ(menu->getSelectedItem(), menu->getItemByIndex(3)) << "the touched item stays pressed";
    move(355.1f, 50);
    EXPECT_TRUE(menu->isScrolling());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(firstX(), 50) << "the move that starts the drag does not shift the items";
    end(355.1f, 50);
}

TEST_F(ScrollMenuTest, ATapActivatesOnceAndADragThatStartsOnAnItemDoesNot) {
    tap(350, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    begin(350, 50);
    // A drag that returns to where it began still counts as a drag, so lifting there activates
    // nothing.
    move(380, 50);
    move(350, 50);
    end(350, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));

    begin(350, 50);
    // Two points in y stays under the threshold; the finger is then lifted over item 2, which was
    // never pressed, so nothing activates.
    move(350, 52);
    end(250, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}})) << "lifted over another item";
    // The menu claimed all these touches, so the layer below saw none.
    EXPECT_EQ(below, 0);
}

TEST_F(ScrollMenuTest, SlidingOffAnItemAndBackPressesItAgain) {
    // With scrolling off, a moving finger presses whatever item is under it: leaving item 3
    // releases it and coming back presses it again.
    menu->setScrollEnabled(false);
    begin(350, 50);
    move(450, 50);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    move(360, 50);
    EXPECT_EQ(menu->getSelectedItem(), menu->getItemByIndex(3));
    end(360, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));
}

TEST_F(ScrollMenuTest, VerticalMotionMovesNothingWhenYIsNotAllowed) {
    begin(300, 50);
    // Motion in y is ignored even past the 5-point threshold, and the release moves nothing
    // either.
    move(300, 20);
    move(300, 0);
    EXPECT_EQ(menu->getItemByIndex(0)->getPosition(), Vec2(50, 50));
    end(300, 0);
    frame(20);
    EXPECT_EQ(menu->getItemByIndex(0)->getPosition(), Vec2(50, 50));
}

TEST_F(ScrollMenuTest, TouchesOutsideTheFrameOrBetweenItemsGoBelow) {
    // x 620 is in the window but beyond the 600-point frame.
    tap(620, 50);
    EXPECT_EQ(below, 1) << "outside the frame";
    menu->setScrollEnabled(false);
    // Hiding item 3 leaves no item under 350; with scrolling off the menu then refuses the touch.
    menu->getItemByIndex(3)->setVisible(false);
    tap(350, 50);
    EXPECT_EQ(below, 2) << "no item under the finger with scrolling off";
}

TEST_F(ScrollMenuTest, TurningScrollingOffMidDragStillSnapsThatDrag) {
    drag(-130);
    menu->setScrollEnabled(false);
    // 176 is 306 − 130: the drag already under way still snaps to −100, putting item 0's centre at
    // −50.
    end(176, 50);
    frame(20);
    EXPECT_NEAR(firstX(), -50, kTouchError);
    EXPECT_FALSE(menu->isScrolling());
}

TEST_F(ScrollMenuTest, ASecondFingerOnAnotherItemIsRefused) {
    // The third argument is the touch id, so two fingers are down at once.
    begin(350, 50, 1);
    begin(150, 50, 2);
    // The second finger is refused and goes below, while the first finger's item stays pressed and
    // activates on its own release.
    EXPECT_EQ(menu->getSelectedItem(), menu->getItemByIndex(3));
    end(150, 50, 2);
    end(350, 50, 1);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));
    EXPECT_EQ(below, 1) << "the refused finger goes to the layer below";

    tap(150, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item1", 1}, {"item3", 1}}));
}

TEST_F(ScrollMenuTest, TogglingTouchKeepsOneListener) {
    EventListener* listener = menu->getTouchListener();
    ASSERT_NE(listener, nullptr);
    for (int i = 0; i < 1000; ++i)
        menu->setTouchEnabled(i % 2 == 1);
    EXPECT_EQ(menu->getTouchListener(), listener);
    // The listener pointer survives every toggle, and its only holders are the dispatcher and the
    // menu.
    EXPECT_EQ(listener->getReferenceCount(), 2u) << "held by the dispatcher and the menu, nobody else";

    // A disabled menu refuses touches, which then reach the layer below.
    menu->setEnabled(false);
    tap(350, 50);
    EXPECT_EQ(below, 1);
    menu->setEnabled(true);
    tap(350, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));
}

TEST_F(ScrollMenuTest, ATouchThatEndsAfterTouchWasSwitchedOffFreesTheMenu) {
    begin(350, 50);
    // Touch is switched off between begin and end; the pressed item is cleared without activation,
    // and once touch is back on the next tap works normally.
    menu->setTouchEnabled(false);
    end(350, 50);
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    menu->setTouchEnabled(true);
    tap(350, 50);
    EXPECT_EQ(activated, (std::map<std::string, int>{{"item3", 1}}));
}

TEST_F(ScrollMenuTest, NonScissorChildrenStayPutWhileTheItemsScroll) {
    Sprite* arrow = Sprite::create("white.png");
    arrow->setPosition(620, 50);
    // Non-scissor children are not in the scrolled container, so a 200-point drag leaves the arrow
    // where it was.
    menu->addNonScissorChild(arrow);
    drag(-200);
    end(106, 50);
    frame(20);
    EXPECT_EQ(arrow->getPosition(), Vec2(620, 50));
    // getChildByName finds items in the container as well as the layer's own children.
    EXPECT_EQ(menu->getChildByName("item0"), menu->getItemByIndex(0));
    arrow->setName("arrow");
    EXPECT_EQ(menu->getChildByName("arrow"), arrow);
}

TEST_F(ScrollMenuTest, ItemsAreFoundByIndexAndName) {
    // The image-name overload builds a MenuItemImageWithText and adds it to the container after
    // the ten items, at index 10.
    MenuItemImageWithText* button = menu->addItem("white.png", "white.png", "", "", "", nullptr);
    button->setName("button");
    EXPECT_EQ(button->getParent(), menu->getContainer());
    EXPECT_EQ(menu->getItemByName("button"), button);
    EXPECT_EQ(menu->getItemsCount(), 11u);
    // Index 11 is one past the last of 11 items.
    EXPECT_EQ(menu->getItemByIndex(11), nullptr);
    EXPECT_EQ(menu->getItemByName("item4"), menu->getItemByIndex(4));
    EXPECT_EQ(menu->getItemByName("none"), nullptr);
    IntrusivePtr<MenuItem> first(menu->getItemByIndex(0));
    menu->removeAllItems();
    EXPECT_EQ(menu->getItemsCount(), 0u);
    // removeAllItems detaches the items; the IntrusivePtr keeps item 0 alive so its parent can be
    // checked.
    EXPECT_EQ(first->getParent(), nullptr);
}

// Columns passed to align, grid cell size, start position, each item's expected centre and the
// expected content size.
struct AlignCase {
    const char* name;
    int cols;
    Size grid;
    Vec2 start;
    std::vector<Vec2> positions;
    Size content;
};

class ScrollMenuAlign : public widgetscene::WidgetSceneTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(ScrollMenuAlign, ItemsGoOnTheGridAndTheBoxHoldsTheOrigin) {
    const AlignCase& c = GetParam();
    IntrusivePtr<ScrollMenu> menu = ScrollMenu::create();
    menu->setGridSize(c.grid);
    menu->setAlignStartPosition(c.start);
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        MenuItem* item = MenuItem::create();
        // Items are 10 by 10, so each extends 5 points from its centre into the content size.
        item->setContentSize(Size(10, 10));
        menu->addItem(item);
    }
    menu->align(c.cols);
    for (std::size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_EQ(menu->getItemByIndex(i)->getPosition(), c.positions[i]) << "item " << i;
    EXPECT_EQ(menu->getContentSize(), c.content);
    EXPECT_EQ(menu->getColumns(), c.cols);
}

// Worked: with a 20 grid the first centre is start + (10, 10); one_row's last centre 70 plus half
// an item gives width 75, and 10 + 5 gives height 15; −1 columns steps down in y; three columns
// wrap the fourth item up to y 30; a negative grid height sends rows down with the height still
// 35; the box reaches back to the origin, so a start at (100, 100) gives 135 by 115.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollMenuAlign,
    testing::Values(
        AlignCase{"one_row", 0, Size(20, 20), Vec2(), {{10, 10}, {30, 10}, {50, 10}, {70, 10}}, Size(75, 15)},
        AlignCase{"one_column",
                  -1,
                  Size(20, 20),
                  Vec2(),
                  {{10, 10}, {10, -10}, {10, -30}, {10, -50}},
                  Size(15, 70)},
        AlignCase{
            "rows_of_three", 3, Size(20, 20), Vec2(), {{10, 10}, {30, 10}, {50, 10}, {10, 30}}, Size(55, 35)},
        AlignCase{"rows_downwards",
                  3,
                  Size(20, -20),
                  Vec2(),
                  {{10, -10}, {30, -10}, {50, -10}, {10, -30}},
                  Size(55, 35)},
        AlignCase{"away_from_the_origin",
                  0,
                  Size(20, 20),
                  Vec2(100, 100),
                  {{110, 110}, {130, 110}},
                  Size(135, 115)},
        AlignCase{"no_items", 2, Size(20, 20), Vec2(), {}, Size(0, 0)}),
    [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

class ScrollMenuGrid : public widgetscene::WidgetSceneTest {};

TEST_F(ScrollMenuGrid, AlignWithoutAGridChangesNothing) {
    IntrusivePtr<ScrollMenu> menu = ScrollMenu::create();
    MenuItem* item = MenuItem::create();
    item->setPosition(3, 4);
    menu->addItem(item);
    // With no grid size set, align leaves the item at (3, 4) and getColumns reads 99999, not the 2
    // passed in.
    menu->align(2);
    EXPECT_EQ(item->getPosition(), Vec2(3, 4));
    EXPECT_EQ(menu->getColumns(), 99999);
}

}  // namespace
}  // namespace engine
