// The skill button stepped on the virtual clock: the fill, the ready
// animation from a sheet registered as "buttoln_skills", the overlay, a
// second set-up and stopping.
#include "qk/MenuItemCooldown.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/2d/ProgressTimer.h"
#include "qk/ImageManager.h"
#include "tests/qk/WidgetScene.h"

namespace engine {
namespace {

class MenuItemCooldownTest : public widgetscene::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        // Each image is 16 pixels, so the button is 16 by 16 and the overlay's expected position,
        // (8, 8), is its centre.
        colouredsheets::writeImage(dir, "skill.png", Color4B(255, 0, 0, 255), 16);
        colouredsheets::writeImage(dir, "grey.png", Color4B(128, 128, 128, 255), 16);
        colouredsheets::writeImage(dir, "armed.png", Color4B(0, 255, 0, 255), 16);
        colouredsheets::Frames frames;
        // Seven frames named button_fire_0001.png to button_fire_0007.png go into one sheet, which
        // is registered below.
        for (int i = 1; i <= 7; ++i)
            frames.emplace_back("button_fire_000" + std::to_string(i) + ".png", Color4B::WHITE);
        colouredsheets::writeSheet(dir, "skills", frames);
        ImageManager::shared()->loadAtlas("skills.plist", "buttoln_skills");
        scene = Scene::create();
        run(scene);
        // The cooldown is one second, the callback only counts presses, and armed.png is the
        // overlay image.
        button = MenuItemCooldown::create(
            "grey.png", "skill.png", 1.0f, [this](Ref*) { ++pressed; }, "armed.png");
        ASSERT_TRUE(button);
        scene->addChild(button.ptr());
    }
    void TearDown() override {
        // The button is dropped first, so it goes while the atlases and the scene still exist.
        button = nullptr;
        ImageManager::shared()->unloadAllAtlases();
        WidgetSceneTest::TearDown();
    }

    // The ready animation's sprite on the normal image, if it plays.
    Node* readySprite() const {
        // The ready sprite is found by its z-order of 99 among the normal image's children.
        for (Node* child : button->getNormalImage()->getChildren()) {
            if (child->getLocalZOrder() == 99) return child;
        }
        return nullptr;
    }

    // Fills are counted by type, so a second set-up that added another fill would show 2.
    int timersOnTheDisabledImage() const {
        int count = 0;
        for (Node* child : button->getDisabledImage()->getChildren())
            count += dynamic_cast<ProgressTimer*>(child) != nullptr;
        return count;
    }

    Scene* scene = nullptr;
    IntrusivePtr<MenuItemCooldown> button;
    int pressed = 0;
};

TEST_F(MenuItemCooldownTest, TheFillSitsOnTheGreyedImage) {
    ProgressTimer* timer = button->getProgressTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getParent(), button->getDisabledImage());
    EXPECT_EQ(timer->getLocalZOrder(), 1);
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getMidpoint(), Vec2(0.5f, 0));
    EXPECT_EQ(timer->getBarChangeRate(), Vec2(0, 1)) << "it fills from the bottom edge up";
    EXPECT_EQ(timer->getPercentage(), 0);
    // The disabled image is drawn at half of full opacity.
    EXPECT_EQ(button->getDisabledImage()->getOpacity(), 128);
    EXPECT_EQ(button->getSelectedImage(), nullptr);
    ASSERT_NE(button->getOverlay(), nullptr);
    EXPECT_FALSE(button->getOverlay()->isVisible());
    EXPECT_EQ(button->getOverlay()->getPosition(), Vec2(8, 8));
}

TEST_F(MenuItemCooldownTest, ACooldownDisablesFillsEnablesAndPlaysTheReadyAnimation) {
    button->setAnimationName("fire");
    button->startCooldown();
    // One frame after starting, the button is already disabled and the greyed image is shown.
    frame();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->getDisabledImage()->isVisible());
    frame(30);
    // Thirty frames into the one-second cooldown, the fill reads about half, within four points;
    // 32 more frames make it full and enable the button.
    EXPECT_NEAR(button->getProgressTimer()->getPercentage(), 50, 4);
    frame(32);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getProgressTimer()->getPercentage(), 100);

    Node* ready = readySprite();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getPosition(), Vec2(9.5f, 6.5f));
    // Another 35 frames end the ready animation's half second, which removes its sprite.
    frame(35);
    EXPECT_EQ(readySprite(), nullptr) << "the sprite goes when its half second is over";

    button->activate();
    EXPECT_EQ(pressed, 1);
}

TEST_F(MenuItemCooldownTest, AnEmptyAnimationNamePlaysNone) {
    // No animation name was set, so nothing plays when the button becomes ready.
    button->startCooldown();
    frame(65);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(readySprite(), nullptr);
}

TEST_F(MenuItemCooldownTest, TheOverlayShowsWhileArmedAndTheImageOnlyWhenFull) {
    // Selecting the button shows the overlay, but the normal image stays hidden until the fill is
    // full.
    button->setSelectedState(true);
    EXPECT_TRUE(button->getOverlay()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible()) << "the fill is not full";
    button->getProgressTimer()->setPercentage(100);
    button->setSelectedState(true);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    // Starting a cooldown hides the overlay again.
    button->startCooldown();
    EXPECT_FALSE(button->getOverlay()->isVisible());
}

TEST_F(MenuItemCooldownTest, SettingUpAgainLeavesOneFillAndKeepsTheCallback) {
    button->startCooldown();
    frame(10);
    // Set-up is repeated mid-cooldown with a new cooldown time, no callback and no overlay name.
    ASSERT_TRUE(button->init("grey.png", "skill.png", 2.0f, nullptr, ""));
    // The second set-up must leave exactly one fill on the disabled image.
    EXPECT_EQ(timersOnTheDisabledImage(), 1);
    EXPECT_EQ(button->getCooldown(), 2.0f);
    EXPECT_NE(button->getOverlay(), nullptr) << "an empty overlay name keeps the overlay";
    button->setEnabled(true);
    button->activate();
    EXPECT_EQ(pressed, 1) << "an empty callback keeps the user's";
}

TEST_F(MenuItemCooldownTest, StoppingEmptiesTheFillAndDisables) {
    button->startCooldown();
    frame(20);
    button->stopCooldown();
    EXPECT_EQ(button->getProgressTimer()->getPercentage(), 0);
    EXPECT_FALSE(button->isEnabled());
    // After stopping, 70 more frames leave the fill empty and the button disabled, so the cooldown
    // does not resume.
    frame(70);
    EXPECT_EQ(button->getProgressTimer()->getPercentage(), 0);
    EXPECT_FALSE(button->isEnabled());
}

}  // namespace
}  // namespace engine
