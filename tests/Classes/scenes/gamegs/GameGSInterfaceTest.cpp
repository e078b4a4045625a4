// The level's interface on level 1: the counters at the top left, the
// buttons and their places, the hero-skill button set up for a skill and
// its level, the pause button, and the look of the level in play with its
// shot effects and then with the pause dialog over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/GamePauseScene.h"
#include "Classes/scenes/gamegs/ShootsEffects.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Menu.h"
#include "qk/AudioEngine.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

// Level-1 screens with helpers for the counters at the top left and for the scene layered over the
// level.
class GameGSInterfaceTest : public testsupport::LevelScreen {
protected:
    // The node holding the gear, lives and waves labels.
    static ScoresNode& scores() { return *game().getScoresNode(); }
    // The label's text read as an integer; text that does not start with a number reads as 0.
    static int shownNumber(const Label* label) { return std::atoi(label->getString().c_str()); }
    // The scene the level sits in, whose stack grows when a dialog is pushed over it; null if the
    // parent is not a SmartScene.
    static SmartScene* layered() { return dynamic_cast<SmartScene*>(game().getParent()); }
};

TEST_F(GameGSInterfaceTest, TheGearCountsOverAFifthOfASecondFromWhatItShows) {
    int halfway = -1;
    int restarted = -1;
    ASSERT_TRUE(
        play(100, {{30,
                    [&] {
                        EXPECT_EQ(scores().getGearLabel()->getString(), "300") << "the level's start";
                        // With the level's 300 shown, setting 100 starts a count that runs over a
                        // fifth of a second.
                        ScoreCounter::shared()->set(ScoreCounter::kGear, 100, false);
                    }},
                   {36,
                    [&] {
                        // Six frames later is 0.1 s on, per the message below, about halfway
                        // through the count.
                        halfway = shownNumber(scores().getGearLabel());
                        // A new value set while the count is running.
                        ScoreCounter::shared()->set(ScoreCounter::kGear, 500, false);
                    }},
                   {42, [&] { restarted = shownNumber(scores().getGearLabel()); }},
                   {60,
                    [&] {
                        EXPECT_EQ(scores().getGearLabel()->getString(), "500");
                        ScoreCounter::shared()->set(ScoreCounter::kGear, -5, false);
                    }},
                   {80, [&] {
                        EXPECT_EQ(scores().getGearLabel()->getString(), "0") << "below 1 shows 0";
                        // Setting -5 again, which already shows as 0, must start no count action.
                        ScoreCounter::shared()->set(ScoreCounter::kGear, -5, false);
                        EXPECT_EQ(scores().getGearLabel()->getActionByTag(ScoresNode::kCountTag), nullptr)
                            << "the same value again counts nothing";
                    }}}));
    EXPECT_NEAR(halfway, 200, 20) << "about halfway from 300 to 100 after 0.1 s";
    // The second count, as far along after as many frames, from the number shown.
    const float along = (300.0f - static_cast<float>(halfway)) / 200.0f;
    EXPECT_NEAR(restarted, halfway + (500 - halfway) * along, 2)
        << "the new count starts from the number shown";
}

TEST_F(GameGSInterfaceTest, TwoQuickLifeLossesPulseOnce) {
    Action* first = nullptr;
    bool same = false;
    float restingScale = 0.0f;
    ASSERT_TRUE(
        play(120, {{30,
                    [&] {
                        EXPECT_EQ(scores().getLivesLabel()->getString(), "20");
                        // Losing a life starts a pulse on both the lives label and its icon.
                        ScoreCounter::shared()->subtract(ScoreCounter::kLives, 1, false);
                        first = scores().getLivesLabel()->getActionByTag(ScoresNode::kPulseTag);
                        EXPECT_NE(scores().getLivesIcon()->getActionByTag(ScoresNode::kPulseTag), nullptr);
                    }},
                   {33,
                    [&] {
                        ScoreCounter::shared()->subtract(ScoreCounter::kLives, 1, false);
                        // A second loss three frames later keeps the running pulse rather than
                        // starting another one.
                        same = scores().getLivesLabel()->getActionByTag(ScoresNode::kPulseTag) == first;
                        EXPECT_EQ(scores().getLivesLabel()->getString(), "18");
                    }},
                   {100, [&] {
                        // By frame 100 the pulse is over and the label must be back at its resting
                        // scale.
                        restingScale = scores().getLivesLabel()->getScale();
                        // A negative count of lives shows as 0.
                        ScoreCounter::shared()->set(ScoreCounter::kLives, -3, false);
                        EXPECT_EQ(scores().getLivesLabel()->getString(), "0");
                    }}}));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(same) << "the running pulse goes on";
    EXPECT_FLOAT_EQ(restingScale, 0.5f) << "back at its scale";
}

TEST_F(GameGSInterfaceTest, TheWaveLabelShowsTheWaveStartedOfTheCount) {
    std::string first;
    // Plays for up to 3000 frames and stops once wave 3 is under way and the label reads "3/4";
    // level 1 counts four waves.
    const bool third = playUntil(3000, [&](int frame) {
        WaveGenerator* waves = WaveGenerator::shared();
        if (frame == 1) first = scores().getWavesLabel()->getString();
        // The player starts each wave as soon as it is announced.
        if (waves->isBetweenWaves() && !waves->isRunning()) waves->resume();
        return waves->getWaveNumber() == 3 && scores().getWavesLabel()->getString() == "3/4";
    });
    EXPECT_EQ(first, "0/4");
    EXPECT_TRUE(third);
}

TEST_F(GameGSInterfaceTest, TheButtonsAreNamedAndTakeNoTapBeforeTheFlightEnds) {
    save().write("hero_current", 1);
    bool pausedInFlight = true;
    bool pausedAfter = false;
    ASSERT_TRUE(play(kAfterFlight + 10,
                     {{3,
                       [&] {
                           Menu* menu = game().getMenu();
                           // Each button is found in the menu by its name.
                           for (const char* name : {"pause", "desant", "bomb", "heroskill", "hero"})
                               EXPECT_NE(menu->getChildByName(name), nullptr) << name;
                           // The strike buttons' cooldowns in seconds, with the animation each one
                           // plays.
                           EXPECT_EQ(game().getDesantButton()->getCooldown(), 25.0f);
                           EXPECT_EQ(game().getAirstrikeButton()->getCooldown(), 40.0f);
                           EXPECT_EQ(game().getDesantButton()->getAnimationName(), "airstike_animation1");
                           EXPECT_EQ(game().getAirstrikeButton()->getAnimationName(), "airstike_animation2");
                           auto* hero = dynamic_cast<MenuItemImageWithText*>(game().getHeroIcon());
                           ASSERT_NE(hero, nullptr);
                           EXPECT_EQ(hero->getImageNormal(), "images/gamescene/hero2_2.png")
                               << "\"hero_current\" 1 is the second hero";
                           EXPECT_TRUE(hero->isVisible()) << "shown with the level's hero";
                           // Tapped at frame 3, during the opening flight; a pause would push a
                           // second scene onto the stack by frame 6.
                           tap(game().getPauseButton());
                       }},
                      {6, [&] { pausedInFlight = layered()->getStack().size() > 1; }},
                      {kAfterFlight + 1, [&] { tap(game().getPauseButton()); }},
                      {kAfterFlight + 4, [&] { pausedAfter = layered()->getStack().size() > 1; }}}));
    EXPECT_FALSE(pausedInFlight) << "the buttons wait for the flight";
    EXPECT_TRUE(pausedAfter);
}

TEST_F(GameGSInterfaceTest, TheHeroSkillButtonTakesItsSkillsLooksAndItsLevelsCooldown) {
    // A skill, the level saved for it and the button's cooldown that follows from them.
    struct Case {
        const char* skill;
        unsigned level;
        float cooldown;
    };
    // skills.xml: landmine 30 s, swat 45 s, bots 50 s, and each level's rate.
    const Case cases[] = {{"landmine", 0, 30.0f},         {"landmine", 3, 30.0f * 0.75f},
                          {"swat", 1, 45.0f * 0.9f},      {"swat", 2, 45.0f * 0.8f},
                          {"hero3_bot", 3, 50.0f * 0.7f}, {"landmine", 7, 30.0f}};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play(
        3, {{2, [&] {
                 MenuItemCooldown* button = game().getHeroSkillButton();
                 for (const Case& c : cases) {
                     // The case's level goes in the last entry of the list saved for hero1.
                     HeroExp::shared()->setSkills("hero1", {0, 0, 0, 0, c.level});
                     game().setHeroSkill(c.skill, "hero1");
                     // Each skill has three images: normal ("_1"), disabled ("_2") and the armed
                     // overlay ("_3").
                     const std::string images = std::string("images/gamescene/button_") + c.skill;
                     EXPECT_EQ(button->getImageNormal(), images + "_1.png") << c.skill;
                     EXPECT_EQ(button->getImageDisabled(), images + "_2.png") << c.skill;
                     EXPECT_TRUE(shows(button->getOverlay(), images + "_3.png")) << c.skill;
                     EXPECT_FLOAT_EQ(button->getCooldown(), c.cooldown) << c.skill << " " << c.level;
                     EXPECT_EQ(button->getAnimationName(), c.skill);
                 }
                 // Activating the button by hand arms the hero's skill.
                 game().getHeroSkillButton()->activate();
                 EXPECT_TRUE(game().isSkillTouchModeOn(GameGS::kSkillHero)) << "it arms the hero's skill";
             }}}));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("hero [hero1] has no skill level 0 to 3"), std::string::npos)
        << "saved level 7 is logged";
}

TEST_F(GameGSInterfaceTest, AnUnknownHeroSkillStopsTheProgram) {
    // EXPECT_DEATH matches a regular expression, so the brackets around the name are escaped.
    EXPECT_DEATH(play(3, {{2, [] { game().setHeroSkill("teleport", "hero1"); }}}),
                 "no hero skill named \\[teleport\\]");
}

TEST_F(GameGSInterfaceTest, PauseOpensTheDialogOverEverythingWithTheEffectsPaused) {
    // Records each call the audio engine passes on, so that the first call after the tap can be
    // checked.
    testsupport::RecordingEffects audio;
    // The earlier launch hook is kept and run first, then the recording facade takes over the
    // audio.
    afterLaunch = [&, listen = afterLaunch] {
        listen();
        AudioEngine::shared()->setFacade(&audio);
    };
    GamePauseLayer* dialog = nullptr;
    ASSERT_TRUE(play(kAfterFlight + 20, {{kAfterFlight,
                                          [&] {
                                              // Cleared just before the tap, so the first recorded
                                              // call comes from the pause.
                                              audio.calls.clear();
                                              tap(game().getPauseButton());
                                          }},
                                         {kAfterFlight + 3, [&] {
                                              dialog = dynamic_cast<GamePauseLayer*>(
                                                  layered()->getStack().back().ptr());
                                              ASSERT_NE(dialog, nullptr);
                                              // Drawn above everything in the level.
                                              EXPECT_EQ(dialog->getGlobalZOrder(), 2.0f);
                                              EXPECT_FALSE(game().isRunning()) << "the level waits under it";
                                          }}}));
    // The usual audio engine is put back before the checks, so a failed assertion cannot leave the
    // recording facade in place.
    AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance());
    ASSERT_FALSE(audio.calls.empty());
    EXPECT_EQ(audio.calls.front(), "pause");
}

// The look of the level in play: the HUD, a burning, a frozen and a shocked
// creep under a beam, then the pause dialog over it all.
TEST_F(GameGSInterfaceTest, TheLevelWithItsEffectsAndThenPaused) {
    // The sheets the shot effects and the tesla tower draw from, loaded after the usual launch.
    afterLaunch = [listen = afterLaunch] {
        listen();
        for (const char* sheet : {"splash", "lighting", "electro", "fire2"})
            ImageManager::shared()->loadAtlas(std::string("images/effects/") + sheet + ".plist", sheet);
        ImageManager::shared()->loadAtlas("images/towers/tesla.plist", "tesla");
    };
    // The build slots blink each at a speed of its own, drawn as the level opens.
    std::srand(5);
    const std::string inPlay = files / "in-play.png";
    const std::string paused = files / "paused.png";
    std::vector<IntrusivePtr<Unit>> units;
    // Every unit is made from its file under "ini/units" and kept in `units` so that it lives
    // until the test ends.
    const auto unitAt = [&](const char* file, const Vec2& point) {
        IntrusivePtr<Unit> unit = Unit::create("ini/units", file);
        unit->setPosition(point);
        game().addObject(unit.ptr());
        units.push_back(unit);
        return unit.ptr();
    };
    ASSERT_TRUE(play(kAfterFlight + 40, {{kAfterFlight,
                                          [&] {
                                              // The map's top edge is on the screen's after the flight.
                                              Unit* tesla = unitAt("tesla1.xml", Vec2(470, 430));
                                              Unit* burning = unitAt("creep_fast.xml", Vec2(380, 470));
                                              Unit* frozen = unitAt("creep_fast.xml", Vec2(470, 330));
                                              Unit* shocked = unitAt("creep_fast.xml", Vec2(560, 310));
                                              // The effect amounts are set directly: fire on one
                                              // creep, a slowing time on one, and electro on one.
                                              burning->getEffects().fireAmount = 1.0f;
                                              frozen->getEffects().velocityMoveTimeLeft = 5.0f;
                                              shocked->getEffects().electroAmount = 1.0f;
                                              // The tesla shoots each creep with a different
                                              // effect, the beam offset 60 points up.
                                              game().createShootEffect(tesla, burning, "type:fire");
                                              game().createShootEffect(tesla, frozen, "type:freezing");
                                              game().createShootEffect(tesla, shocked,
                                                                       "type:lighting,offset:0x60");
                                          }},
                                         {kAfterFlight + 8, [&] { captureNextFrame(inPlay); }},
                                         {kAfterFlight + 10, [&] { game().menuPause(nullptr); }},
                                         {kAfterFlight + 28,
                                          [&] {
                                              // The strip's figures whatever ran before; full fuel
                                              // hides the refill timer, which follows the wall clock.
                                              ScoreCounter::shared()->set(ScoreCounter::kFuel, 10, false);
                                              ScoreCounter::shared()->set(ScoreCounter::kGold, 200, false);
                                              ScoreCounter::shared()->set(ScoreCounter::kStars, 0, false);
                                          }},
                                         {kAfterFlight + 30, [&] { captureNextFrame(paused); }}}));
    EXPECT_TRUE(frameMatches(inPlay, "level1_effects"));
    EXPECT_TRUE(frameMatches(paused, "level1_paused"));
}

}  // namespace
}  // namespace engine
