// The hero's icon with the game's pictures and the first hero's own file:
// its bar follows the hero's health, it greys out and takes no tap while the
// hero is dead and its bar fills with the recovery, it is enabled again once
// the hero stands, its portrait follows the selection, and it lets go of the
// hero's reports when it goes.
#include "Classes/scenes/gamegs/HeroIcon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/support/UserData.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/ImageManager.h"
#include "tests/Classes/game/unit/UnitFixture.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

std::string assetsDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(source ? source : ".") + "/assets";
}

class HeroIconTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        FileUtilsLinux::setResourceRoot(assetsDir());
        UserData::shared()->open(save / "xmlfile_pugi.xml");
        ImageManager::shared()->loadAtlas("images/units/hero1.plist", "hero1");
    }
    void TearDown() override {
        ImageManager::shared()->unloadAllAtlases();
        GLContextTest::TearDown();
    }

    IntrusivePtr<Hero> hero() {
        testing::internal::CaptureStdout();
        IntrusivePtr<Hero> made = Hero::create("ini/units/hero", "hero1.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(made);
        for (const char* error : {"not created", "cannot create", "will not reading", "cannot find"})
            EXPECT_EQ(log.find(error), std::string::npos) << log;
        return made;
    }
    IntrusivePtr<HeroIcon> icon() {
        IntrusivePtr<HeroIcon> made = HeroIcon::create("hero1", [this](Ref*) { ++taps; });
        EXPECT_TRUE(made);
        return made;
    }
    static bool shows(const Node* image, const std::string& file) {
        const auto* sprite = dynamic_cast<const Sprite*>(image);
        return sprite && sprite->getTexture() == ImageManager::sprite(file)->getTexture();
    }

    testsupport::TempDirectory save;
    unittest::RecordingHost host;
    int taps = 0;
};

TEST_F(HeroIconTest, TheBarFollowsTheHeroAndGreysOutWhileItIsDead) {
    const IntrusivePtr<Hero> h = hero();
    const IntrusivePtr<HeroIcon> i = icon();
    i->setHero(h);
    const float full = h->getMaxHealth();
    h->setHealth(full / 4);
    EXPECT_FLOAT_EQ(i->getBar()->getPercentage(), 25);
    EXPECT_EQ(i->getBar()->getOpacity(), 255);

    h->die();
    EXPECT_EQ(h->current_state()->get_string_name(), "death");
    EXPECT_FLOAT_EQ(i->getBar()->getPercentage(), 0);
    EXPECT_EQ(i->getBar()->getOpacity(), 128);
    EXPECT_EQ(i->getNormalImage()->getOpacity(), 128);
    EXPECT_FALSE(i->isEnabled()) << "its disabled picture shows and a tap does nothing";
    EXPECT_TRUE(i->getDisabledImage()->isVisible());
    EXPECT_FALSE(i->getNormalImage()->isVisible());

    for (int frame = 0; frame < 50; ++frame)
        h->update(0.1f);
    EXPECT_NEAR(i->getBar()->getPercentage(), 50, 1.01) << "halfway through its 10 s death";
    EXPECT_FLOAT_EQ(h->getHealth(), 0);
    EXPECT_FALSE(i->isEnabled());

    for (int frame = 0; frame < 53 && !i->isEnabled(); ++frame)
        h->update(0.1f);
    EXPECT_EQ(h->current_state()->get_string_name(), "stop");
    EXPECT_TRUE(i->isEnabled()) << "at the first report after it stands again";
    EXPECT_EQ(i->getBar()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(i->getBar()->getPercentage(), 100);
}

TEST_F(HeroIconTest, ThePortraitFollowsTheSelectionAndTheHeroHearsOfIt) {
    const IntrusivePtr<HeroIcon> i = icon();
    i->setSelectedState(true);
    EXPECT_TRUE(shows(i->getNormalImage(), "images/gamescene/hero1_3.png"));
    i->setSelectedState(false);
    EXPECT_TRUE(shows(i->getNormalImage(), "images/gamescene/hero1_2.png"))
        << "without a hero: the picture only";

    const IntrusivePtr<Hero> h = hero();
    i->setHero(h);
    Node* ring = h->getChildByName("ring");
    ASSERT_NE(ring, nullptr);
    i->setSelectedState(true);
    EXPECT_TRUE(ring->isVisible()) << "the hero ran \"onselect\"";
    ring->setVisible(false);
    i->setSelectedState(true);
    EXPECT_TRUE(ring->isVisible()) << "and again";
    EXPECT_TRUE(shows(i->getNormalImage(), "images/gamescene/hero1_3.png"));
    i->setSelectedState(false);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(HeroIconTest, AnIconGoneHearsNoMoreOfTheHero) {
    const IntrusivePtr<Hero> h = hero();
    IntrusivePtr<HeroIcon> i = icon();
    i->setHero(h);
    i = nullptr;
    h->setHealth(10);
    SUCCEED() << "no report reached the icon (AddressSanitizer would say)";
}

TEST_F(HeroIconTest, ItTakesOneHeroOnce) {
    const IntrusivePtr<Hero> h = hero();
    EXPECT_DEATH(
        {
            const IntrusivePtr<HeroIcon> i = icon();
            i->setHero(h);
            i->setHero(h);
        },
        "!_hero");
    EXPECT_DEATH(icon()->setHero(nullptr), "hero");
}

// Each picture the icon cannot go without: the portrait's three states and
// the bar's fill. A missing portrait is named in the log.
TEST_F(HeroIconTest, WithoutItsBarsFillOrAPortraitThereIsNoIcon) {
    const struct {
        const char* missing;
        bool named;
    } cases[] = {
        {"hero_progressbar1.png", false},
        {"hero1_1.png", true},
        {"hero1_2.png", true},
        {"hero1_3.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        testsupport::TempDirectory root;
        std::filesystem::create_directories(root / "images/gamescene");
        for (const char* file : {"hero1_1.png", "hero1_2.png", "hero1_3.png", "hero_progressbar1.png",
                                 "hero_progressbar2.png"}) {
            if (std::string(file) == c.missing) continue;
            std::filesystem::copy_file(assetsDir() + "/images/gamescene/" + file,
                                       root / (std::string("images/gamescene/") + file));
        }
        FileUtilsLinux::setResourceRoot(root.path());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(HeroIcon::create("hero1", nullptr));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(
            log.find(std::string("hero icon: no picture images/gamescene/") + c.missing) != std::string::npos,
            c.named)
            << log;
    }
}

}  // namespace
}  // namespace engine
