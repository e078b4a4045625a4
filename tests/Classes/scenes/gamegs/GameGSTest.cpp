// The level scene as the loading scene makes it: level 1 in normal mode on the
// offscreen view, its places on the objects layer, the board stepped every
// frame, a restart in the same layered scene, and nothing of the level left
// once the scene goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Classes/game/WaveGenerator.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/Achievements.h"
#include "Classes/support/LevelParams.h"
#include "engine/2d/Node.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace engine {
namespace {

// Sets the base's startInLevelOne flag in the constructor, so it already holds when a test body
// first calls play.
class GameGSTest : public testsupport::ScreenTest {
protected:
    GameGSTest() { startInLevelOne = true; }

    // Every frame step in these tests reaches the level scene through this accessor, so a missing
    // scene is reported at the step that asked for it.
    static GameGS& game() {
        GameGS* game = GameGS::getInstance();
        EXPECT_NE(game, nullptr);
        return *game;
    }
};

TEST_F(GameGSTest, LevelOneShowsItsPlacesAndAnnouncesItsFirstWaveOnTheFirstStep) {
    EXPECT_EQ(GameGS::getInstance(), nullptr) << "no level scene before the launch";
    // These counters are written by the frame-2 step and read only after play returns, when the
    // scene is already gone.
    int places = 0;
    int blinking = 0;
    bool announced = false;
    // The first frame runs the timers before the scene enters: the board's
    // first step comes with the second.
    ASSERT_TRUE(play(60, {{2, [&] {
                               for (const auto& place : game().getTowerPlaces()) {
                                   ++places;
                                   if (place->getActive()) ++blinking;
                               }
                               WaveGenerator* waves = WaveGenerator::shared();
                               // Between waves and not running means the first wave is announced
                               // but still waits for the player to start it.
                               announced = waves->isBetweenWaves() && !waves->isRunning();
                           }}}));
    // Level 1 lays out nine build slots, seven of which start active and blinking.
    EXPECT_EQ(places, 9);
    EXPECT_EQ(blinking, 7);
    EXPECT_TRUE(announced) << "the first wave waits for the player from the first step on";
    // The stored last game result reads "0" on disk once the level has been played.
    EXPECT_EQ(onDisk("lastgameresult"), "0");
    EXPECT_EQ(GameGS::getInstance(), nullptr) << "the scene went with the Director";
    EXPECT_TRUE(lastFrameMatches("level1_start"));
}

// The z order is the map y negated and cut toward zero, clamped, with NaN giving 0: 100.7 becomes
// -100, -3.2 becomes 3, and 1e20 ends at -2147483647 rather than the int minimum.
TEST_F(GameGSTest, ObjectsDrawLowerOnTheMapOverHigher) {
    struct Case {
        float y;
        int z;
    };
    const Case cases[] = {{100.7f, -100}, {-3.2f, 3}, {0.0f, 0}, {1e20f, -2147483647}, {NAN, 0}};
    ASSERT_TRUE(play(2, {{1, [&] {
                              for (const Case& c : cases) {
                                  // Each node is added, checked and removed within the same step,
                                  // so the cases never see one another.
                                  Node* node = Node::create();
                                  node->setPositionY(c.y);
                                  game().addObject(node);
                                  EXPECT_EQ(node->getParent(), game().getObjectsLayer());
                                  EXPECT_EQ(node->getLocalZOrder(), c.z) << "y " << c.y;
                                  game().removeObject(node);
                                  EXPECT_EQ(node->getParent(), nullptr);
                              }
                          }}}));
}

TEST_F(GameGSTest, PlacesAreMadeOnceAndRemovedOnlyFromTheList) {
    ASSERT_TRUE(play(2, {{1, [&] {
                              GameGS& scene = game();
                              // The copy holds its own reference, so this place outlives its
                              // removal below and its parent can still be read afterwards.
                              const auto first = scene.getTowerPlaces().front();
                              // The third field marks the slot active; the position matches the
                              // first slot exactly, so it counts as a duplicate.
                              const TowerPlaseDef same{first->getPositionX(), first->getPositionY(), true};
                              EXPECT_FALSE(scene.addTowerPlace(same)) << "a place already stands there";
                              EXPECT_EQ(scene.getTowerPlaces().size(), 9u);

                              scene.selectTowerPlace(first->getPosition());
                              EXPECT_EQ(scene.getSelectedTowerPlace(), first.ptr());
                              // Made with the same definition but never added to the scene, so it
                              // sits at the same spot without being in the list.
                              const IntrusivePtr<TowerPlace> stranger = TowerPlace::create(same);
                              scene.removeTowerPlace(stranger.ptr());
                              EXPECT_EQ(scene.getTowerPlaces().size(), 9u)
                                  << "a place not in the list stays out";
                              EXPECT_EQ(scene.getSelectedTowerPlace(), nullptr)
                                  << "the selection ends anyway";

                              scene.selectTowerPlace(first->getPosition());
                              // Removing a listed slot both detaches it from the scene and clears
                              // the selection made just before.
                              scene.removeTowerPlace(first.ptr());
                              EXPECT_EQ(scene.getTowerPlaces().size(), 8u);
                              EXPECT_EQ(first->getParent(), nullptr);
                              EXPECT_EQ(scene.getSelectedTowerPlace(), nullptr);
                          }}}));
}

TEST_F(GameGSTest, RestartSwapsInAFreshLevelInTheSameLayeredScene) {
    declineTutorials();
    // By its own id: the fresh level may get the freed one's address.
    std::uint32_t before = 0;
    SmartScene* layered = nullptr;
    ASSERT_TRUE(play(10, {{2,
                           [&] {
                               // The id is read on frame 2 and compared on frame 3, after
                               // restartLevel has swapped the layer.
                               before = game().getObjectId();
                               layered = dynamic_cast<SmartScene*>(game().getParent());
                               // A nonzero result written before the restart must read "0" on disk
                               // afterwards, so the restart resets it.
                               save().write("lastgameresult", 2);
                               GameGS::restartLevel();
                           }},
                          {3, [&] {
                               GameGS& after = game();
                               EXPECT_NE(after.getObjectId(), before) << "never the old layer";
                               EXPECT_EQ(after.getParent(), layered);
                               EXPECT_EQ(layered->getMainLayer(), &after);
                               // Level index 0 is level 1, so the restart replays the same level
                               // in the same mode.
                               EXPECT_EQ(after.getGameBoard().getLevelIndex(), 0);
                               EXPECT_EQ(after.getGameBoard().getGameMode(), GameBoard::kNormalMode);
                               EXPECT_EQ(after.getTowerPlaces().size(), 9u);
                               EXPECT_EQ(after.getScoresNode()->getParent(), layered);
                               int scores = 0;
                               // Only the scores node is counted by its z order of 9, so a second
                               // match would mean the old node stayed behind in the layered scene.
                               for (Node* child : layered->getChildren())
                                   scores += child->getLocalZOrder() == 9 ? 1 : 0;
                               EXPECT_EQ(scores, 1) << "the old scores node went with the old layer";
                               EXPECT_EQ(onDisk("lastgameresult"), "0");
                           }}}));
}

TEST_F(GameGSTest, NothingOfTheLevelOutlivesItsScene) {
    declineTutorials();
    bool silent = false;
    ASSERT_TRUE(play(3, {{1,
                          [&] {
                              // While the level runs, the scene has installed an onComplete hook
                              // on the achievements.
                              silent = static_cast<bool>(Achievements::shared()->onComplete);
                              // The level host and the game-mode hook both point at the live scene
                              // only while it exists.
                              EXPECT_EQ(LevelHost::current(), &game());
                              EXPECT_EQ(LevelParams::shared()->gameModeOfLevelInPlay(),
                                        GameBoard::kNormalMode);
                          }},
                         {2, [&] { GameGS::restartLevel(); }}}));
    EXPECT_TRUE(silent) << "achievements completed in a level show nothing";
    EXPECT_FALSE(Achievements::shared()->onComplete);
    // After play returns, the scene is gone, so its gameModeOfLevelInPlay hook must be empty
    // again.
    EXPECT_FALSE(LevelParams::shared()->gameModeOfLevelInPlay);
    EXPECT_EQ(LevelHost::current(), nullptr);
    EXPECT_EQ(GameGS::getInstance(), nullptr);
}

TEST_F(GameGSTest, AHookSomebodyElseSetIsLeftAlone) {
    // A hook replaced from outside during the level no longer belongs to the scene, so its
    // teardown must not clear it.
    ASSERT_TRUE(play(2, {{1, [&] { LevelParams::shared()->gameModeOfLevelInPlay = [] { return 2; }; }}}));
    ASSERT_TRUE(LevelParams::shared()->gameModeOfLevelInPlay);
    EXPECT_EQ(LevelParams::shared()->gameModeOfLevelInPlay(), 2);
    // Cleared by hand so that later tests start with no hook.
    LevelParams::shared()->gameModeOfLevelInPlay = nullptr;
}

TEST_F(GameGSTest, ASecondLevelSceneStopsTheProgram) {
    // The death test runs play in a child process; a second createScene while one scene exists
    // must abort with a message containing the instance check.
    EXPECT_DEATH(play(2, {{1, [] { GameGS::createScene(); }}}), "gameGSInstance == nullptr");
}

}  // namespace
}  // namespace engine
