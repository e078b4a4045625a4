// The level scene's answers to the board on level 1: wave icons announce
// the waves and start them early for a gear bonus, the scene reacts to the
// units made, killed and revived, and sends the level's tutorial events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/WaveIcon.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/Action.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/Classes/scenes/gamegs/WaveScreen.h"

namespace engine {
namespace {

class GameGSWavesTest : public testsupport::WaveScreen {
protected:
    // The player's gear as the score counter holds it now.
    static int gear() { return ScoreCounter::shared()->get(ScoreCounter::kGear); }
    // The rising bonus figures on the interface layer, newest last.
    static std::vector<Node*> bonusFigures() {
        std::vector<Node*> figures;
        for (Node* child : game().getInterfaceLayer()->getChildren()) {
            // Bonus figures are told apart from other interface children only by the name
            // "gearforwave".
            if (child->getName() == "gearforwave") figures.push_back(child);
        }
        return figures;
    }
    // Returns null when there is no creep; with more than one it flags a failure and returns the
    // last one found.
    static Unit* onlyCreep() {
        Unit* creep = nullptr;
        for (const auto& unit : game().getGameBoard().getUnits()) {
            if (unit->getUnitType() == static_cast<int>(UnitType::creep)) {
                EXPECT_EQ(creep, nullptr) << "one creep on the map";
                creep = unit.ptr();
            }
        }
        return creep;
    }
};

TEST_F(GameGSWavesTest, AnIconPressedEarlyPaysTheBonusForTheTimeLeft) {
    // Sets the start bonus to 100, so each case's expected bonus is a percentage of the countdown
    // left.
    replaceAsset("ini/gameparams.xml",
                 R"(<gameparams><param name="max_score_for_start_wave" value="100"/></gameparams>)");
    struct Case {
        float elapsed;
        float total;
        int bonus;
    };
    // The cases pin the rule: 3 of 10 pays 100 × 0.7 = 70; 9.99 of 10 leaves 0.1, which rounds
    // down to 0; elapsed past the total pays 0; a negative elapsed is capped at 100; and a 0.001 s
    // total pays 0.
    const Case cases[] = {{3.0f, 10.0f, 70}, {9.99f, 10.0f, 0},   {0.0f, 10.0f, 100},
                          {12.0f, 10.0f, 0}, {-2.0f, 10.0f, 100}, {0.0f, 0.001f, 0}};
    ASSERT_TRUE(play(4, {{3, [&] {
                              ASSERT_EQ(game().getStartWaveBonus(), 100);
                              for (const Case& c : cases) {
                                  SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.total);
                                  // A fresh icon for each case with an empty callback, so only
                                  // onWaveIconPressed acts on it.
                                  IntrusivePtr<WaveIcon> icon = WaveIcon::create(
                                      Vec2(100.0f, 100.0f), c.total, 20.0f, [](WaveIcon*, float, float) {},
                                      UnitLayer::earth);
                                  // Pausing first means isRunning afterwards proves that the press
                                  // started the wave.
                                  WaveGenerator::shared()->pause();
                                  const int before = gear();
                                  const std::size_t figures = bonusFigures().size();
                                  game().onWaveIconPressed(icon.ptr(), c.elapsed, c.total);
                                  EXPECT_EQ(gear() - before, c.bonus);
                                  EXPECT_TRUE(WaveGenerator::shared()->isRunning()) << "the wave starts";
                                  // A figure is added only when the bonus is above 0.
                                  ASSERT_EQ(bonusFigures().size(), figures + (c.bonus > 0 ? 1 : 0));
                                  if (c.bonus == 0) continue;
                                  Node* figure = bonusFigures().back();
                                  // The point went through its text form, two decimals.
                                  EXPECT_NEAR(figure->getPositionX(), icon->getPositionX(), 0.01f);
                                  EXPECT_NEAR(figure->getPositionY(), icon->getPositionY(), 0.01f);
                                  auto* value = dynamic_cast<Label*>(figure->getChildByName("value"));
                                  ASSERT_NE(value, nullptr);
                                  // The label shows the bonus with a plus sign, such as "+70".
                                  EXPECT_EQ(value->getString(), "+" + std::to_string(c.bonus));
                              }
                              EXPECT_EQ(xmlLoader::apply_macros("##scores##/##position##"), "scores/position")
                                  << "the layout's macros are gone again: bare names";
                              EXPECT_TRUE(game().getWaveIcons().empty()) << "the level's own icon went too";
                          }}}));
    // Looks for the level's gear entry in the saved data after the scene is gone.
    EXPECT_EQ(onDisk("scores_0"), "<absent>") << "the gear of a level is never saved";
}

// The shipped level 1 as a player meets it: a tower built, the first wave
// called and its creeps walking. Every attribute of the files it reads is
// read by somebody, so the log holds no line about one nobody takes.
TEST_F(GameGSWavesTest, APlayedLevelReadsEveryAttributeOfItsUnits) {
    int creeps = 0;
    testing::internal::CaptureStdout();
    // play's result is kept before GetCapturedStdout, so the capture always ends, even when play
    // fails.
    const bool played =
        play(kAfterFlight + 240,
             {{kFlightStart,
               [&] {
                   GameBoard& board = game().getGameBoard();
                   // The tower is built and added directly rather than by a tap.
                   const IntrusivePtr<Unit> tower = board.buildTower("minigun", 1, nullptr);
                   ASSERT_TRUE(tower);
                   board.addUnit(tower);
               }},
              {kAfterFlight, [&] { tap(game().getWaveIcons().front()->getChildByName("icon")); }},
              {kAfterFlight + 240, [&] {
                   for (const auto& unit : game().getGameBoard().getUnits())
                       creeps += unit->getUnitType() == static_cast<int>(UnitType::creep) ? 1 : 0;
               }}});
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(played);
    EXPECT_GT(creeps, 0) << "the wave came";
    // The whole log is printed when the check fails.
    EXPECT_EQ(log.find("not handled"), std::string::npos) << log;
}

TEST_F(GameGSWavesTest, WavesAreAnnouncedByIconsAndStartedByATapOrAClearField) {
    // The first wave has one creep on route 0; the second has two, on routes 0 and 1, so it shows
    // two icons.
    useWaves(R"(<wave routetype="earth" defaultname="creep_fast" defaulthealthrate="1" defaultscore="6"
                      defaultdelay="0.2" defaultroutesubtype="main" defaultrouteindex="0" count="1"/>
                <wave routetype="earth" defaultname="creep_fast" defaulthealthrate="1" defaultscore="6"
                      defaultdelay="0.2" defaultroutesubtype="main" defaultrouteindex="0">
                    <creep/><creep routeindex="1"/>
                </wave>)");
    // The tutorial of a new kind of creep: its icon comes with a later issue.
    replaceAsset("ini/tutorial/units/creep_fast.xml", "<tutorial/>");
    Vec2 creepAt;
    Unit* creep = nullptr;
    int gearBeforeTap = 0;
    float elapsedBeforeTap = 0.0f;
    ASSERT_TRUE(play(
        kAfterFlight + 110,
        {{kFlightStart,
          [&] {
              // At the start of the flight, the first wave already has its icon.
              ASSERT_EQ(game().getWaveIcons().size(), 1u) << "the first wave walks one road";
              EXPECT_EQ(game().getWaveIcons().front()->getName(), "waveicon");
              EXPECT_EQ(game().getWaveIcons().front()->getParent(), game().getInterfaceLayer());
              EXPECT_EQ(game().getWaveIcons().front()->getLocalZOrder(), 100);
              // The running action on the main layer is the camera flight.
              EXPECT_NE(game().getMainLayer()->getActionByTag(Action::INVALID_TAG), nullptr) << "the flight";
              EXPECT_EQ(heard("level0_enter"), 1);
              EXPECT_EQ(heard("level0_waveicon"), 1);
          }},
         {kAfterFlight, [&] { tap(game().getWaveIcons().front()->getChildByName("icon")); }},
         {kAfterFlight + 2,
          [&] {
              // Tapping the icon removes it both from the scene's list and from the interface
              // layer.
              EXPECT_TRUE(game().getWaveIcons().empty());
              EXPECT_EQ(game().getInterfaceLayer()->getChildByName("waveicon"), nullptr);
              EXPECT_TRUE(WaveGenerator::shared()->isRunning());
              ASSERT_FALSE(audio.music.empty());
              EXPECT_EQ(audio.music.back(), "gamebattle.m4a");
              EXPECT_EQ(heard("level0_startwave"), 1);
              // The event's name ends in the wave record's index, here 0.
              EXPECT_EQ(heard("level0_startwave0"), 1) << "the wave record's index";
              EXPECT_TRUE(bonusFigures().empty()) << "a wave without countdown pays nothing";
          }},
         {kAfterFlight + 20,
          [&] {
              creep = onlyCreep();
              ASSERT_NE(creep, nullptr);
              creepAt = creep->getPosition();
              EXPECT_NE(game().getInterfaceLayer()->getChildByName("unitinfo"), nullptr)
                  << "a kind with an info page";
          }},
         {kAfterFlight + 50,
          [&] {
              // The same creep is still the only one, so the distance below measures its own walk.
              ASSERT_EQ(onlyCreep(), creep);
              EXPECT_GT((creep->getPosition() - creepAt).length(), 5.0f) << "the creep walks its road";
              ASSERT_EQ(game().getWaveIcons().size(), 2u) << "the second wave walks both roads";
              for (const auto& icon : game().getWaveIcons()) {
                  EXPECT_FALSE(icon->isVisible()) << "hidden for the cooldown";
                  EXPECT_EQ(icon->getDuration(), 30.0f);
              }
              EXPECT_EQ(game().getMainLayer()->getActionByTag(Action::INVALID_TAG), nullptr)
                  << "no second flight";
              EXPECT_EQ(heard("level0_enter"), 1);
              // One event for the first icon plus one for each of the second wave's two icons
              // gives 3.
              EXPECT_EQ(heard("level0_waveicon"), 3);
              // Killing the last creep clears the field, and the icons are then expected to show
              // by frame kAfterFlight + 55.
              creep->setHealth(0.0f);
          }},
         {kAfterFlight + 55,
          [&] {
              for (const auto& icon : game().getWaveIcons())
                  EXPECT_TRUE(icon->isVisible()) << "the field is clear";
              const WaveIcon& icon = *game().getWaveIcons().front();
              gearBeforeTap = gear();
              // The elapsed time is read just before the tap, so the bonus can be bounded from it.
              elapsedBeforeTap = icon.getElapsed();
              tap(icon.getChildByName("icon"));
          }},
         {kAfterFlight + 57, [&] {
              EXPECT_TRUE(game().getWaveIcons().empty());
              const int bonus = gear() - gearBeforeTap;
              // Revealed at the level's cooldown, 10 s of the countdown's 30.
              EXPECT_GE(elapsedBeforeTap, 10.0f);
              // Level 1's bonus is 40 over a 30 s countdown: at 10 s elapsed, 40 × (1 - 10 / 30) =
              // 26.67, which gives 26; the lower bound allows 0.05 s more for the frames before
              // the tap lands.
              EXPECT_LE(bonus, static_cast<int>(40.0f * (1.0f - elapsedBeforeTap / 30.0f)));
              EXPECT_GE(bonus, static_cast<int>(40.0f * (1.0f - (elapsedBeforeTap + 0.05f) / 30.0f)));
              EXPECT_GT(bonus, 0);
              ASSERT_EQ(bonusFigures().size(), 1u);
              EXPECT_EQ(dynamic_cast<Label*>(bonusFigures().front()->getChildByName("value"))->getString(),
                        "+" + std::to_string(bonus));
              EXPECT_EQ(heard("level0_startwave"), 2);
              // The second start carries the index 1.
              EXPECT_EQ(heard("level0_startwave1"), 1);
          }}}));
    // Checked after play, so no later step sent the event for wave 0 a second time.
    EXPECT_EQ(heard("level0_startwave0"), 1);
}

TEST_F(GameGSWavesTest, UnitsMadeAndKilledReachTheirPartsOfTheLevel) {
    ASSERT_TRUE(play(kAfterFlight + 2, {{kAfterFlight, [&] {
                                             GameGS& scene = game();
                                             // Selects the first active place only, then leaves
                                             // the loop.
                                             for (const auto& place : scene.getTowerPlaces()) {
                                                 if (!place->getActive()) continue;
                                                 scene.selectTowerPlace(place->getPosition());
                                                 break;
                                             }
                                             ASSERT_TRUE(scene.getGameBoard().placeTower("minigun"));
                                             EXPECT_EQ(heard("level0_buildtower"), 1);

                                             // The level's own hero, which the board made as the level
                                             // loaded.
                                             Hero* hero = scene.getGameBoard().getHero();
                                             ASSERT_NE(hero, nullptr);
                                             const auto* portrait = dynamic_cast<const Sprite*>(
                                                 scene.getHeroIcon()->getNormalImage());
                                             // In hero touch mode the icon shows the hero1_3
                                             // picture.
                                             scene.setHeroTouchMode();
                                             EXPECT_TRUE(shows(portrait, "images/gamescene/hero1_3.png"));
                                             // Killing the hero turns hero mode off and puts the
                                             // hero1_2 picture back on the icon.
                                             scene.onUnitKilled(hero);
                                             EXPECT_FALSE(scene.isHeroTouchModeOn()) << "map mode again";
                                             EXPECT_TRUE(shows(portrait, "images/gamescene/hero1_2.png"))
                                                 << "the icon unselected";
                                             scene.onUnitRevived(hero, 10.0f);

                                             IntrusivePtr<Unit> other =
                                                 Unit::create("ini/units", "minigun1.xml");
                                             // Other kinds of units change nothing.
                                             other->setUnitType(static_cast<int>(UnitType::desant));
                                             scene.setHeroTouchMode();
                                             scene.onUnitCreated(other.ptr());
                                             scene.onUnitKilled(other.ptr());
                                             EXPECT_TRUE(scene.isHeroTouchModeOn());
                                         }}}));
}

TEST_F(GameGSWavesTest, ACreepKindAlreadyIntroducedOrWithoutAPageGetsNoInfoIcon) {
    // Each pass launches a fresh play: false removes the page, and true keeps a page but marks the
    // kind as already shown.
    for (const bool introduced : {false, true}) {
        save().write("showunitinfo_creep_fast", introduced);
        if (!introduced) removeAsset("ini/tutorial/units/creep_fast.xml");
        if (introduced) replaceAsset("ini/tutorial/units/creep_fast.xml", "<tutorial/>");
        ASSERT_TRUE(play(3, {{2, [&] {
                                  game().getGameBoard().createCreepOnRoute("creep_fast", RouteSubType::main,
                                                                           0);
                                  EXPECT_EQ(game().getInterfaceLayer()->getChildByName("unitinfo"), nullptr);
                              }}}));
        // The saved flag stays "no" or "yes", just as it was written.
        EXPECT_EQ(onDisk("showunitinfo_creep_fast"), introduced ? "yes" : "no")
            << "the flag is left as it was";
    }
}

}  // namespace
}  // namespace engine
