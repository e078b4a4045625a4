// The wave icon on level 1's interface layer once the opening flight is
// over: when it shows, when it fires, where it stands for a route start on
// or off the screen, and what a missing picture or a callback that removes
// the icon do.
#include "Classes/scenes/gamegs/WaveIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Classes/scenes/gamegs/GamePauseScene.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/ScreenBoxes.h"

namespace engine {
namespace {

// A fixture on level 1 that places wave icons on the interface layer once the opening flight is
// over and records each time an icon calls back.
class WaveIconTest : public testsupport::LevelScreen {
protected:
    // A map point that lies on the screen once the flight is over.
    static constexpr float kOnScreenX = 400.0f;
    static constexpr float kOnScreenY = 300.0f;

    // One recorded callback: the elapsed time and duration passed to it, and the frame on which it
    // ran.
    struct Fired {
        float elapsed;
        float duration;
        int frame;
    };

    // An icon on the interface layer whose callback records its calls.
    WaveIcon* addIcon(const Vec2& routeStart, float countdown, float cooldown, std::vector<Fired>& fired) {
        // Every icon is made for the earth layer. The list of callback records is captured by
        // reference, so it must outlive every call the icon makes.
        IntrusivePtr<WaveIcon> icon = WaveIcon::create(
            routeStart, countdown, cooldown,
            [this, &fired](WaveIcon*, float elapsed, float duration) {
                // Called while the frame after the last one drawn is made.
                fired.push_back({elapsed, duration, frame + 1});
            },
            UnitLayer::earth);
        EXPECT_TRUE(icon);
        game().getInterfaceLayer()->addChild(icon.ptr());
        return icon.ptr();
    }

    // The last frame number passed to the per-frame hook. Each test keeps it up to date through
    // its own hook.
    int frame = 0;
};

TEST_F(WaveIconTest, ACountdownOfZeroShowsAFullRingOnTheSecondFrameAndFiresOnlyOnATap) {
    std::vector<Fired> fired;
    WaveIcon* icon = nullptr;
    std::vector<bool> visible;
    // Records the icon's visibility for the first three frames on which it exists.
    eachFrame = [&](int f) {
        frame = f;
        if (icon && visible.size() < 3) visible.push_back(icon->isVisible());
    };
    ASSERT_TRUE(play(kAfterFlight + 70, {{kAfterFlight,
                                          [&] {
                                              icon =
                                                  addIcon(Vec2(kOnScreenX, kOnScreenY), 0.0f, 20.0f, fired);
                                              // With a countdown of zero, the icon waits no time
                                              // before showing and its ring starts full.
                                              EXPECT_EQ(icon->getShowAfter(), 0.0f);
                                              EXPECT_EQ(icon->getRing()->getPercentage(), 100.0f);
                                              EXPECT_EQ(icon->getChildByName("icon")->getParent(), icon);
                                          }},
                                         {kAfterFlight + 60, [&] {
                                              // A full second passes with no callback, so a full
                                              // ring alone does not fire the icon.
                                              EXPECT_TRUE(fired.empty()) << "a second without a tap";
                                              tap(icon->getChildByName("icon"));
                                          }}}));
    // The frame it was made on, then the first and second frames after.
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true}));
    // The tap made on the frame at flight plus 60 fires once, while the next frame is made. The
    // duration passed is the zero countdown, and the elapsed time is about 61/60 s since the icon
    // was made.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].frame, kAfterFlight + 61);
    EXPECT_EQ(fired[0].duration, 0.0f);
    EXPECT_NEAR(fired[0].elapsed, 61.0f / 60.0f, 0.02f);
}

TEST_F(WaveIconTest, ItShowsAfterTheShorterOfCountdownAndCooldownAndFiresWhenTheRingIsFull) {
    struct Case {
        float countdown;
        float cooldown;
        int shownAfter;  // frames after the one it was made on; 0: not before it fires
        int firedAfter;
    };
    // The first case shows after the 0.25 s cooldown, which is 15 frames at 60 a second and is
    // expected at 17 frames within one. It fires at the 0.5 s countdown, expected at 31 frames. In
    // the second case the countdown is the shorter of the two, so the icon stays hidden until it
    // fires at about 16 frames.
    const Case cases[] = {{0.5f, 0.25f, 17, 31}, {0.25f, 0.5f, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countdown << " s, cooldown " << c.cooldown << " s");
        std::vector<Fired> fired;
        WaveIcon* icon = nullptr;
        int shownAt = 0;
        eachFrame = [&](int f) {
            frame = f;
            // Keeps the first frame on which the icon is seen visible.
            if (icon && !shownAt && icon->isVisible()) shownAt = f;
        };
        ASSERT_TRUE(play(kAfterFlight + 60, {{kAfterFlight, [&] {
                                                  icon = addIcon(Vec2(kOnScreenX, kOnScreenY), c.countdown,
                                                                 c.cooldown, fired);
                                              }}}));
        // With no tap at all, the icon fires exactly once when its ring fills. It passes the
        // countdown as the duration and an elapsed time within 0.02 s of it.
        ASSERT_EQ(fired.size(), 1u) << "once, by itself";
        EXPECT_NEAR(fired[0].frame - kAfterFlight, c.firedAfter, 1);
        EXPECT_EQ(fired[0].duration, c.countdown);
        EXPECT_NEAR(fired[0].elapsed, c.countdown, 0.02f);
        if (c.shownAfter) {
            EXPECT_NEAR(shownAt - kAfterFlight, c.shownAfter, 1);
        } else {
            EXPECT_GE(shownAt, fired[0].frame) << "hidden until it fired";
        }
    }
}

// Four icons: one on the screen, and one each left of, above and below it.
TEST_F(WaveIconTest, ARouteStartOffTheScreenPutsTheIcon75PointsInsideWithItsArrowTowardsIt) {
    struct Case {
        Vec2 mapPoint;
        const char* where;
    };
    const Case cases[] = {{Vec2(kOnScreenX, kOnScreenY), "on the screen"},
                          {Vec2(-300.0f, kOnScreenY + 100.0f), "left of it"},
                          {Vec2(kOnScreenX, 2000.0f), "above it"},
                          {Vec2(500.0f, 200.0f), "below it"}};
    std::vector<Fired> fired;
    std::vector<WaveIcon*> icons;
    ASSERT_TRUE(play(kAfterFlight + 2,
                     {{kAfterFlight,
                       [&] {
                           for (const Case& c : cases)
                               icons.push_back(addIcon(c.mapPoint, 0.0f, 20.0f, fired));
                       }},
                      {kAfterFlight + 1, [&] {
                           // Each icon's expected position is its start's screen point clamped to
                           // between 75 and the width less 75, and between 75 and the height less
                           // 75, on a 1136 by 640 screen. The arrow's angle is the negated atan2
                           // of the step from the icon to the point, in degrees. For the start
                           // above the screen, that step points straight up, giving -90.
                           for (std::size_t i = 0; i < icons.size(); ++i) {
                               SCOPED_TRACE(cases[i].where);
                               const Vec2 p = onScreen(cases[i].mapPoint);
                               const Vec2 q(std::min(std::max(p.x, 75.0f), 1136.0f - 75.0f),
                                            std::min(std::max(p.y, 75.0f), 640.0f - 75.0f));
                               EXPECT_EQ(icons[i]->getPosition(), q);
                               const Vec2 away = p - q;
                               const float degrees = away.length() == 0.0f
                                                         ? 0.0f
                                                         : -std::atan2(away.y, away.x) * 180.0f / 3.14159265f;
                               EXPECT_NEAR(icons[i]->getArrow()->getRotation(), degrees, 0.01f)
                                   << "clockwise from the right, towards the start";
                           }
                           // The start on the screen gives the icon its own point and no step, so
                           // the arrow keeps the angle 0.
                           EXPECT_EQ(icons[0]->getArrow()->getRotation(), 0.0f);
                           EXPECT_NEAR(std::abs(icons[1]->getArrow()->getRotation()), 180.0f, 0.01f);
                           EXPECT_NEAR(icons[2]->getArrow()->getRotation(), -90.0f, 0.01f) << "straight up";
                           EXPECT_NEAR(icons[3]->getArrow()->getRotation(), 90.0f, 0.01f) << "straight down";
                       }}}));
}

// One icon still waits out a 10 s countdown, while the other has a countdown of zero and shows at
// once.
TEST_F(WaveIconTest, RevealingTwiceIsRevealingOnceAndAVisibleIconStaysAsItIs) {
    std::vector<Fired> fired;
    WaveIcon* waiting = nullptr;
    WaveIcon* shown = nullptr;
    float shownElapsed = 0.0f;
    std::vector<bool> visible;
    eachFrame = [&](int f) {
        // Records the waiting icon's visibility on the two frames after the reveal.
        if (f > kAfterFlight + 3 && visible.size() < 2) visible.push_back(waiting->isVisible());
    };
    ASSERT_TRUE(
        play(kAfterFlight + 8, {{kAfterFlight,
                                 [&] {
                                     waiting = addIcon(Vec2(kOnScreenX, kOnScreenY), 10.0f, 20.0f, fired);
                                     shown = addIcon(Vec2(kOnScreenX, kOnScreenY), 0.0f, 20.0f, fired);
                                 }},
                                {kAfterFlight + 3, [&] {
                                     EXPECT_FALSE(waiting->isVisible());
                                     // Revealing twice sets the elapsed time to the 10 s countdown
                                     // and not to 20, so a second reveal adds nothing.
                                     waiting->revealNow();
                                     waiting->revealNow();
                                     EXPECT_EQ(waiting->getElapsed(), 10.0f) << "the countdown's time, once";
                                     shownElapsed = shown->getElapsed();
                                     // An icon already shown keeps its elapsed time when revealed.
                                     shown->revealNow();
                                     EXPECT_EQ(shown->getElapsed(), shownElapsed);
                                 }}}));
    EXPECT_EQ(visible, (std::vector<bool>{false, true})) << "visible from the frame after next";
    // Neither icon fired in the frames played.
    EXPECT_TRUE(fired.empty());
}

TEST_F(WaveIconTest, AMissingPictureGivesNoIconAndTheLevelStopsOnIt) {
    mirrorAssets();
    // The level's shared page would stand in for the files.
    removeAsset("images/pages/battle.plist");
    // Each picture is removed on its own, and for each one making an icon gives null.
    for (const char* image : {"images/gamescene/wave_direction1.png", "images/gamescene/wave_direction2.png",
                              "images/gamescene/wave_direction3.png"}) {
        SCOPED_TRACE(image);
        removeAsset(image);
        bool empty = false;
        ASSERT_TRUE(play(1, {{1, [&] {
                                  empty = !WaveIcon::create(
                                      Vec2(), 0.0f, 20.0f, [](WaveIcon*, float, float) {}, UnitLayer::earth);
                              }}}));
        EXPECT_TRUE(empty);
        // The level's own first icon: once is enough, each run is slow.
        if (std::string(image).ends_with("2.png")) {
            // With the second picture missing, the level itself is expected to end the process
            // with this message when it makes its first icon.
            EXPECT_DEATH(play(3), "a wave icon could not be made");
        }
        // Links the picture back into the mirrored assets from the source tree named by
        // GEARFRONT_SOURCE_DIR. The next case then misses only its own picture.
        std::filesystem::create_symlink(
            std::filesystem::path(std::getenv("GEARFRONT_SOURCE_DIR")) / "assets" / image,
            files / (std::string("assets/") + image));
    }
}

TEST_F(WaveIconTest, ACallbackMayRemoveTheIconItFiredFrom) {
    std::vector<std::string> removed;
    // Makes a callback that records its label and then removes the icon it was called from. The
    // list of labels is captured by reference and the label by value.
    const auto removing = [&](const char* how) {
        return [&, how](WaveIcon* icon, float, float) {
            removed.push_back(how);
            icon->removeFromParent();
        };
    };
    Node* tapped = nullptr;
    ASSERT_TRUE(
        play(kAfterFlight + 30,
             {{kAfterFlight,
               [&] {
                   // The interface layer holds the only references.
                   for (const auto& [countdown, how] : {std::pair{0.0f, "tap"}, std::pair{0.2f, "ring"}}) {
                       // Apart, so that the tap finds the one it is meant for.
                       const Vec2 start(kOnScreenX + (countdown == 0.0f ? 0.0f : 200.0f), kOnScreenY);
                       IntrusivePtr<WaveIcon> icon =
                           WaveIcon::create(start, countdown, 0.0f, removing(how), UnitLayer::sky);
                       game().getInterfaceLayer()->addChild(icon.ptr());
                       // The tap icon's face is kept so that it can be tapped on the third frame
                       // after the flight.
                       if (countdown == 0.0f) tapped = icon->getChildByName("icon");
                   }
               }},
              {kAfterFlight + 3, [&] { tap(tapped); }}}));
    // The tapped icon fires first. The icon with the 0.2 s countdown, about 12 frames, fires by
    // itself later, and each callback returns after removing its own icon.
    EXPECT_EQ(removed, (std::vector<std::string>{"tap", "ring"}));
}

struct LevelStart {
    int levelIndex;
    Size screen;
};

// Each parameter pairs a level index with a screen size.
class WaveIconHudTest : public WaveIconTest, public testing::WithParamInterface<LevelStart> {};

// The levels' first skulls, shown at once: none touches a counter or a
// button of the HUD, and a tap on the lower half of pause pauses the level
// without calling the wave.
TEST_P(WaveIconHudTest, TheSkullKeepsClearOfTheHudsCountersAndButtons) {
    // The level index and the frame size are set before the run starts, so the level opens on that
    // screen.
    startLevelIndex = GetParam().levelIndex;
    GLViewImpl::setDefaultFrameSize(static_cast<int>(GetParam().screen.width),
                                    static_cast<int>(GetParam().screen.height));
    bool paused = false;
    std::size_t iconsLeft = 0;
    ASSERT_TRUE(play(kAfterFlight + 6,
                     {{kAfterFlight, [&] { game().revealWaveIcons(); }},
                      {kAfterFlight + 2,
                       [&] {
                           // Gives the HUD's counters and buttons as pairs of a name and a screen
                           // box.
                           const auto hud = testsupport::hudPieces(game());
                           ASSERT_FALSE(game().getWaveIcons().empty());
                           for (const auto& icon : game().getWaveIcons()) {
                               ASSERT_TRUE(icon->isVisible());
                               const Rect face = testsupport::screenBox(icon->getChildByName("icon"));
                               // An empty answer is taken as the skull's face lying fully on the
                               // screen.
                               EXPECT_EQ(testsupport::offScreen(face), "");
                               for (const auto& [name, box] : hud)
                                   EXPECT_FALSE(face.intersectsRect(box)) << "the skull on " << name;
                           }
                           const Rect pause = testsupport::screenBox(game().getPauseButton());
                           // Taps at the middle of the pause button's width, a quarter of its
                           // height up from the bottom, in the button's lower half.
                           tapAt(Vec2(pause.getMinX() + pause.size.width * 0.5f,
                                      pause.getMinY() + pause.size.height * 0.25f));
                       }},
                      {kAfterFlight + 4, [&] {
                           // The level counts as paused when the top of its scene's stack is a
                           // pause layer. Icons still left show that the tap did not call the
                           // wave.
                           iconsLeft = game().getWaveIcons().size();
                           auto* scene = dynamic_cast<SmartScene*>(game().getParent());
                           paused = scene && dynamic_cast<GamePauseLayer*>(scene->getStack().back().ptr());
                       }}}));
    EXPECT_TRUE(paused) << "the tap reached pause";
    EXPECT_GT(iconsLeft, 0u) << "the wave waits";
}

// Levels 1 and 2, each on a 1136x640 and a 1024x768 screen.
INSTANTIATE_TEST_SUITE_P(LevelsAndShapes, WaveIconHudTest,
                         testing::Values(LevelStart{1, Size(1136, 640)}, LevelStart{2, Size(1136, 640)},
                                         LevelStart{1, Size(1024, 768)}, LevelStart{2, Size(1024, 768)}));

}  // namespace
}  // namespace engine
