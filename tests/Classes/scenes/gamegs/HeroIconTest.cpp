// The hero's icon with the game's pictures and the first hero's own file:
// its bar follows the hero's health, it greys out and takes no tap while the
// hero is dead and its bar fills with the recovery, it is enabled again once
// the hero stands, its portrait follows the selection, and it lets go of the
// hero's reports when it goes. Without one of its pictures there is no icon,
// and level 1 plays on without it; only the bar's background it can do
// without.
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
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

// The pictures of the first hero's icon it cannot go without.
constexpr const char* kIconPictures[] = {"hero_progressbar1.png", "hero1_1.png", "hero1_2.png",
                                         "hero1_3.png"};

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

// Each picture of the icon, missing, is named in the log. Without one it
// cannot go without (the portrait's three states and the bar's fill) there
// is no icon; without the bar's background the icon is made all the same.
TEST_F(HeroIconTest, AMissingPictureIsNamedAndOnlyTheBarsBackgroundCanBeDoneWithout) {
    struct Case {
        const char* missing;
        bool made;
    };
    std::vector<Case> cases;
    for (const char* missing : kIconPictures)
        cases.push_back({missing, false});
    cases.push_back({"hero_progressbar2.png", true});
    for (const auto& [missing, made] : cases) {
        SCOPED_TRACE(missing);
        testsupport::TempDirectory root;
        std::filesystem::create_directories(root / "images/gamescene");
        for (const char* file : {"hero1_1.png", "hero1_2.png", "hero1_3.png", "hero_progressbar1.png",
                                 "hero_progressbar2.png"}) {
            if (std::string(file) == missing) continue;
            std::filesystem::copy_file(assetsDir() + "/images/gamescene/" + file,
                                       root / (std::string("images/gamescene/") + file));
        }
        FileUtilsLinux::setResourceRoot(root.path());
        testing::internal::CaptureStdout();
        EXPECT_EQ(static_cast<bool>(HeroIcon::create("hero1", nullptr)), made);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("hero icon: no picture images/gamescene/") + missing),
                  std::string::npos)
            << log;
    }
}

// The level as a player starts it with one of the icon's pictures gone: it
// plays on with its hero and the hero's skill, and nothing shows or takes a
// tap where the icon would stand.
class HeroIconMissingInLevel : public testsupport::LevelScreen,
                               public testing::WithParamInterface<const char*> {};

TEST_P(HeroIconMissingInLevel, TheLevelPlaysOnWithoutTheIcon) {
    const std::string missing = GetParam();
    mirrorAssets();
    removeAsset("images/gamescene/" + missing);
    std::srand(5);
    const std::string withoutIcon = files / "without-icon.png";
    bool heroMode = true;
    testing::internal::CaptureStdout();
    const bool played =
        play(kAfterFlight + 4, {{kAfterFlight - 1,
                                 [&] {
                                     EXPECT_EQ(game().getHeroIcon(), nullptr);
                                     Node* place = game().getMenu()->getChildByName("hero");
                                     ASSERT_NE(place, nullptr) << "the layout placed it";
                                     EXPECT_FALSE(place->isVisible());
                                     EXPECT_NE(game().getGameBoard().getHero(), nullptr);
                                     EXPECT_EQ(game().getHeroSkillButton()->getAnimationName(), "landmine")
                                         << "the hero's skill is set up all the same";
                                     captureNextFrame(withoutIcon);
                                 }},
                                {kAfterFlight + 1, [&] { tap(game().getMenu()->getChildByName("hero")); }},
                                {kAfterFlight + 3, [&] { heroMode = game().isHeroTouchModeOn(); }}});
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(played);
    EXPECT_NE(log.find("hero icon: no picture images/gamescene/" + missing), std::string::npos) << log;
    EXPECT_NE(log.find("the icon of [hero1] could not be made; the level goes without it"),
              std::string::npos);
    EXPECT_FALSE(heroMode) << "a tap where the icon would stand";
    EXPECT_TRUE(frameMatches(withoutIcon, "level1_without_hero_icon"));
}

INSTANTIATE_TEST_SUITE_P(EachPicture, HeroIconMissingInLevel, testing::ValuesIn(kIconPictures),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
}  // namespace engine
