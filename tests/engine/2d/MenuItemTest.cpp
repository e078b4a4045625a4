/*
 * Tests for menu items: a plain item's hit rectangle, description and callback activation, and a
 * sprite item's choice of which child image is visible for each enabled and selected state. The
 * fixture empties the current autorelease pool after each test, so objects made with create() are
 * released there. image() makes a bare node of a given content size to act as an item's image. The
 * visibility cases form one table run through a single parameterised test; each row says which
 * optional images exist, what state the item is put in and which images should then show.
 */
#include <gtest/gtest.h>

#include "engine/2d/MenuItem.h"
#include "engine/2d/MenuItemSprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"

using namespace engine;

namespace {

class MenuItemTest : public testing::Test {
protected:
    // Objects from create() are autoreleased; clearing the current pool here releases them at the
    // end of every test instead of letting them pile up across tests.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A plain Node with only a content size is enough, because these tests look at sizes, tags,
    // anchors and visibility, never at textures.
    static Node* image(float w, float h) {
        Node* node = Node::create();
        node->setContentSize(Size(w, h));
        return node;
    }
};

TEST_F(MenuItemTest, RectIsTheContentAroundTheAnchorInTheParentsSpace) {
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(40, 20));
    item->setPosition(Vec2(100, 50));
    // With the anchor at the centre, x = 100 - 40 * 0.5 = 80 and y = 50 - 20 * 0.5 = 40, and the
    // size stays 40 by 20.
    EXPECT_EQ(item->rect(), Rect(80, 40, 40, 20)) << "items are anchored at their centre";
    // No tag was set, so the description shows the default tag of -1.
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = -1>");
}

TEST_F(MenuItemTest, ActivationRunsTheCallbackOnlyWhenEnabled) {
    int calls = 0;
    Ref* sender = nullptr;
    // The callback captures by reference, counting its calls and recording the sender it was
    // given.
    MenuItem* item = MenuItem::create([&](Ref* s) {
        ++calls;
        sender = s;
    });
    item->activate();
    EXPECT_EQ(calls, 1);
    // The sender handed to the callback is the item itself.
    EXPECT_EQ(sender, item);
    item->setEnabled(false);
    // A disabled item ignores activation, so the count stays at 1.
    item->activate();
    EXPECT_EQ(calls, 1);
    item->setEnabled(true);
    // With an empty callback, activation on an enabled item has to check for it before calling.
    item->setCallback(nullptr);
    item->activate();
    EXPECT_EQ(calls, 1) << "an empty callback does nothing";
}

TEST_F(MenuItemTest, ACallbackMayReplaceItselfWhileRunning) {
    int second = 0;
    std::string captured = "kept alive by the running copy";
    MenuItem* item = MenuItem::create();
    item->setCallback([&, captured](Ref* sender) {
        static_cast<MenuItem*>(sender)->setCallback([&](Ref*) { ++second; });
        EXPECT_EQ(captured, "kept alive by the running copy");
    });
    item->activate();
    item->activate();
    // The first activation only installs the counting callback and the second runs it, so second
    // ends at 1.
    EXPECT_EQ(second, 1);
}

// Each row gives a test name, whether the selected and disabled images are created, the enabled
// and selected state to apply, and the expected visibility of each of the three images.
struct VisibilityCase {
    const char* name;
    bool withSelected, withDisabled;
    bool enabled, selected;
    bool normalShown, selectedShown, disabledShown;
};

class MenuItemSpriteVisibilityTest : public MenuItemTest,
                                     public testing::WithParamInterface<VisibilityCase> {};

TEST_P(MenuItemSpriteVisibilityTest, ShowsTheImageOfItsState) {
    const VisibilityCase& c = GetParam();
    Node* normal = image(30, 10);
    // A missing optional image is passed as nullptr, and its visibility is never checked.
    Node* selectedImage = c.withSelected ? image(30, 10) : nullptr;
    Node* disabledImage = c.withDisabled ? image(30, 10) : nullptr;
    MenuItemSprite* item = MenuItemSprite::create(normal, selectedImage, disabledImage);
    item->setEnabled(c.enabled);
    if (c.selected) item->selected();
    EXPECT_EQ(normal->isVisible(), c.normalShown);
    if (selectedImage) {
        EXPECT_EQ(selectedImage->isVisible(), c.selectedShown);
    }
    if (disabledImage) {
        EXPECT_EQ(disabledImage->isVisible(), c.disabledShown);
    }
    // This holds even for the Disabled row, where the normal image was hidden just before.
    item->unselected();
    EXPECT_TRUE(normal->isVisible()) << "unselected always shows the normal image";
}

// Two rows cover missing images. In SelectedWithoutItsImage a selected item with no selected image
// keeps showing the normal one. In DisabledWithoutItsImageLooksEnabled a disabled item with no
// disabled image also shows the normal one. The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuItemSpriteVisibilityTest,
    testing::Values(VisibilityCase{"Normal", true, true, true, false, true, false, false},
                    VisibilityCase{"Selected", true, true, true, true, false, true, false},
                    VisibilityCase{"SelectedWithoutItsImage", false, true, true, true, true, false, false},
                    VisibilityCase{"Disabled", true, true, false, false, false, false, true},
                    VisibilityCase{"DisabledWithoutItsImageLooksEnabled", true, false, false, false, true,
                                   false, false}),
    [](const testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.name); });

TEST_F(MenuItemTest, ImagesAreTaggedChildrenAndTheNormalOneSizesTheItem) {
    Node* normal = image(30, 10);
    Node* selectedImage = image(50, 50);
    MenuItemSprite* item = MenuItemSprite::create(normal, selectedImage);
    // The size comes from the normal image (30 by 10), not the larger 50 by 50 selected image.
    EXPECT_EQ(item->getContentSize(), Size(30, 10));
    EXPECT_EQ(item->getChildByTag(MenuItemSprite::kNormalTag), normal);
    EXPECT_EQ(item->getChildByTag(MenuItemSprite::kSelectedTag), selectedImage);
    // The item moves the image's anchor to its lower-left corner.
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0, 0));
    // Cascading opacity means fading the item also fades its image children.
    EXPECT_TRUE(item->isCascadeOpacityEnabled());

    Node* bigger = image(60, 20);
    // Replacing the normal image resizes the item to the new image, 60 by 20, and detaches the old
    // image, as the next line checks.
    item->setNormalImage(bigger);
    EXPECT_EQ(item->getContentSize(), Size(60, 20));
    EXPECT_EQ(normal->getParent(), nullptr) << "the old image is removed";
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 20)) << "no image keeps the size";
    item->setSelectedImage(nullptr);
    // The message states the rule under test: once the normal slot holds null, passing null for
    // the selected slot changes nothing, and one child remains.
    EXPECT_EQ(item->getChildrenCount(), 1u) << "null is now the normal image, which no other slot may take";
}

}  // namespace
