// The level scene's map view on level 1 as the launch opens it: the map
// picture scaled to the view, the decorations of the level file, the
// opening camera flight, the music and the units' fire while the scene is
// left, and what a missing file does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/Decoration.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Menu.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/AudioEngine.h"
#include "qk/SmartScene.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"
#include "tests/Classes/scenes/gamegs/ScreenBoxes.h"

namespace engine {
namespace {

// Adds nothing to LevelScreen: each test below runs the scene through that fixture's play, game,
// tap, shows and asset helpers, and play's list pairs a frame number with the check run at that
// frame.
class GameGSViewTest : public testsupport::LevelScreen {};

TEST_F(GameGSViewTest, LevelOneFliesOverItsMapOnceAndOnlyThenTakesTouches) {
    // Starts off the expected point, so the later comparison with (0, 0) fails if the step at
    // kFlightStart + 57 never runs.
    Vec2 atOneSecond(-1.0f, -1.0f);
    // Both flags start true, so the EXPECT_FALSE checks after play fail when their steps are not
    // reached.
    bool hudBefore = true;
    bool selectedBefore = true;
    // Reads the first tower place again at each call instead of keeping a pointer from before the
    // scene is built.
    const auto firstPlace = [] { return game().getTowerPlaces().front().ptr(); };
    ASSERT_TRUE(play(
        kAfterFlight,
        {{kFlightStart + 57,
          [&] {
              GameGS& scene = game();
              // The map is scaled by the view width over the map width: 1136 / 1024 = 1.109375.
              EXPECT_FLOAT_EQ(scene.getMainLayer()->getScale(), 1136.0f / 1024.0f);
              EXPECT_TRUE(shows(scene.getMapImage(), "images/maps/map1.jpg"));
              // Both the local order -1 and the global order -2 are checked, since either one
              // alone could lift the picture over the decorations.
              EXPECT_EQ(scene.getMapImage()->getLocalZOrder(), -1);
              EXPECT_EQ(scene.getMapImage()->getGlobalZOrder(), -2.0f);
              // Level 1's cooldown of 10 s and start bonus of 40 are the same figures the waves
              // test uses for its bonus bounds.
              EXPECT_EQ(scene.getWaveCooldown(), 10.0f);
              EXPECT_EQ(scene.getStartWaveBonus(), 40);
              // The first wave starts at the top left: the view
              // begins at the bottom and glides to the top.
              atOneSecond = scene.getMainLayer()->getPosition();
              // Read during the flight; the HUD menu is expected to be off until the flight ends.
              hudBefore = scene.getMenu()->isEnabled();
              // The tap's result is read two frames later, at kFlightStart + 59.
              tap(firstPlace());
          }},
         {kFlightStart + 59, [&] { selectedBefore = game().getSelectedTowerPlace() != nullptr; }},
         {kAfterFlight - 4,
          [&] {
              GameGS& scene = game();
              // The flight ends with the map's top at the view's top: 768 × 1.109375 = 852, and
              // 640 - 852 = -212.
              EXPECT_EQ(scene.getMainLayer()->getPosition(), Vec2(0.0f, 640.0f - 768.0f * 1136.0f / 1024.0f));
              EXPECT_TRUE(scene.getMenu()->isEnabled());
              // The same place is tapped again after the flight, and the selection is read two
              // frames later.
              tap(firstPlace());
          }},
         {kAfterFlight - 2, [&] {
              EXPECT_EQ(game().getSelectedTowerPlace(), firstPlace()) << "map touches work after the flight";
              game().selectTowerPlace(Vec2(-9999.0f, -9999.0f));
              // Tapping a tower place must not start the first wave.
              EXPECT_TRUE(WaveGenerator::shared()->isBetweenWaves()) << "the first wave still waits";
          }}}));
    EXPECT_EQ(atOneSecond, Vec2(0.0f, 0.0f)) << "the view holds still at the bottom for the first second";
    EXPECT_FALSE(hudBefore);
    EXPECT_FALSE(selectedBefore) << "no map touch during the flight";
    // Compares the last rendered frame with the stored picture named level1_flight.
    EXPECT_TRUE(lastFrameMatches("level1_flight"));
}

TEST_F(GameGSViewTest, DecorationsOfTheLevelFileAreMadeWithTheirLooks) {
    ASSERT_TRUE(play(3, {{2, [&] {
                              GameGS& scene = game();
                              const std::vector<Node*> base = scene.getDecorations("base_point");
                              ASSERT_EQ(base.size(), 1u);
                              auto* point = dynamic_cast<Decoration*>(base.front());
                              ASSERT_NE(point, nullptr);
                              // The base point keeps the position given in the level file.
                              EXPECT_EQ(point->getPosition(), Vec2(720.0f, 365.0f));
                              EXPECT_EQ(point->getActionDescription(), "");
                              // The lookup with INVALID_TAG is the test's way of asking whether
                              // the node runs any action.
                              EXPECT_EQ(point->getActionByTag(Action::INVALID_TAG), nullptr)
                                  << "a marker runs nothing";
                              // A marker at y 365 gets the z-order -365, so decorations lower on
                              // the map draw over those higher up.
                              EXPECT_EQ(point->getLocalZOrder(), -365);

                              const std::vector<Node*> flag = scene.getDecorations("flag");
                              ASSERT_EQ(flag.size(), 1u);
                              EXPECT_EQ(flag.front()->getLocalZOrder(), -420) << "z-order 0 gives -y";
                              EXPECT_NE(flag.front()->getActionByTag(Action::INVALID_TAG), nullptr)
                                  << "its waving";
                              const std::vector<Node*> smoke = scene.getDecorations("smoke");
                              ASSERT_EQ(smoke.size(), 1u);
                              // The smoke's z-order of 1 comes from the file and is not replaced
                              // by -y.
                              EXPECT_EQ(smoke.front()->getLocalZOrder(), 1) << "the file's z-order is kept";
                          }}}));
}

TEST_F(GameGSViewTest, ADecorationKeepsItsStartAndRunsCopiesOfItsAction) {
    // A 0.2 s move of 50 points to the right, held by the test so that it can compare it with what
    // the decoration keeps.
    IntrusivePtr<Action> step(MoveBy::create(0.2f, Vec2(50.0f, 0.0f)));
    const auto flags = [] {
        std::vector<Decoration*> out;
        for (Node* node : game().getDecorations("flag"))
            out.push_back(dynamic_cast<Decoration*>(node));
        return out;
    };
    // The steps at frames 29 and 59 each leave more than 0.2 s for the moves to finish.
    ASSERT_TRUE(play(60, {{2,
                           [&] {
                               // One flag is built with an action string and one without, both
                               // through the scene's own createDecoration and addObject.
                               pugi::xml_document level;
                               level.load_string(
                                   R"(<decorations><flag x="10" y="20" action="MoveBy[0.2, 50, 0]"/>)"
                                   R"(<flag x="30" y="20"/></decorations>)");
                               for (const pugi::xml_node& element : level.child("decorations").children())
                                   game().addObject(game().createDecoration(element).ptr());
                           }},
                          {29,
                           [&] {
                               // In child order: the level's, then these two.
                               ASSERT_EQ(flags().size(), 3u);
                               // Index 0 is the level's own flag, so the added flags are at
                               // indexes 1 and 2.
                               Decoration* moved = flags()[1];
                               Decoration* still = flags()[2];
                               // The move has finished: the start at 10 plus 50 gives 60.
                               EXPECT_EQ(moved->getPosition(), Vec2(60.0f, 20.0f));
                               EXPECT_EQ(moved->getStartPosition(), Vec2(10.0f, 20.0f));
                               EXPECT_EQ(moved->getActionDescription(), "MoveBy[0.2, 50, 0]");
                               EXPECT_EQ(still->getStartPosition(), Vec2(30.0f, 20.0f));
                               EXPECT_EQ(still->getAction(), nullptr);
                               // Setting the same action twice runs two moves: 30 + 50 + 50 = 130
                               // by frame 59.
                               still->setAction(step);
                               still->setAction(step);
                           }},
                          {59, [&] {
                               Decoration* still = flags()[2];
                               EXPECT_EQ(still->getPosition(), Vec2(130.0f, 20.0f)) << "each call ran a copy";
                               EXPECT_EQ(still->getStartPosition(), Vec2(30.0f, 20.0f));
                               // getAction hands back the very object that was passed in, while
                               // the moves ran on copies of it.
                               EXPECT_EQ(still->getAction(), step.ptr());
                               EXPECT_EQ(step->getTarget(), nullptr) << "the kept action itself never runs";
                           }}}));
}

TEST_F(GameGSViewTest, ADecorationWithoutItsFileIsAMarkerWithoutPicture) {
    // The flag's animation file is removed from the mirrored assets, not from the source tree.
    mirrorAssets();
    removeAsset("ini/maps/animations/flag.xml");
    ASSERT_TRUE(play(2, {{1, [&] {
                              const std::vector<Node*> flag = game().getDecorations("flag");
                              ASSERT_EQ(flag.size(), 1u);
                              // Even without its file, the flag keeps its position from the level
                              // file.
                              EXPECT_EQ(flag.front()->getPosition(), Vec2(700.0f, 420.0f));
                              EXPECT_EQ(flag.front()->getContentSize(), Size(0.0f, 0.0f)) << "no picture";
                          }}}));
}

TEST_F(GameGSViewTest, TheMapPictureIsNumberedFromOne) {
    mirrorAssets();
    // map1.jpg is copied under the name map5.jpg, so only a picture numbered index + 1 can be
    // found for level index 4.
    std::filesystem::copy_file(
        std::string(std::getenv("GEARFRONT_SOURCE_DIR")) + "/assets/images/maps/map1.jpg",
        files / "assets/images/maps/map5.jpg");
    // Level 1's file, whose hero stays at home: this scene has its hero.
    std::ifstream level(std::string(std::getenv("GEARFRONT_SOURCE_DIR")) + "/assets/ini/maps/map0.xml");
    // Reads the whole level file into one string.
    std::string text((std::istreambuf_iterator<char>(level)), std::istreambuf_iterator<char>());
    const std::string noExclusion =
        "<normal startscore=\"300\" healths=\"20\" star1=\"1\" star2=\"12\" "
        "star3=\"18\" exclude=\"\"";
    // The exact opening of the normal mode with an empty exclude list has to be present; otherwise
    // the edit below would land in the wrong place.
    ASSERT_NE(text.find(noExclusion), std::string::npos);
    // The offset find + size - 1 is the closing quote of exclude="", so the insertion turns it
    // into exclude="hero".
    text.replace(text.find(noExclusion) + noExclusion.size() - 1, 0, "hero");
    files.write("assets/ini/maps/map4.xml", text);
    bool map5 = false;
    ASSERT_TRUE(play(2, {{1, [&] {
                              GameGS& scene = game();
                              // The old picture is taken off before loading, so the one checked
                              // afterwards is the picture for level index 4.
                              scene.getMapImage()->removeFromParent();
                              scene.getGameBoard().loadLevel(4, GameBoard::kNormalMode);
                              map5 = shows(scene.getMapImage(), "images/maps/map5.jpg");
                          }}}));
    EXPECT_TRUE(map5) << "level index 4 shows map5.jpg";
}

TEST_F(GameGSViewTest, AMissingMapPictureStopsTheProgram) {
    mirrorAssets();
    removeAsset("images/maps/map1.jpg");
    // The death message must name the missing picture's path.
    EXPECT_DEATH(play(2), "no map image images/maps/map1.jpg");
}

// Keeps the music tracks it is asked for.
class RecordingMusic : public SimpleAudioEngine {
public:
    // Only records the path and ignores the loop flag; nothing is played.
    void playBackgroundMusic(const char* path, bool) override { tracks.push_back(path); }
    // Tracks in the order they were requested, so front is the first and back the latest.
    std::vector<std::string> tracks;
};

TEST_F(GameGSViewTest, LeavingAndComingBackSwitchesTheMusicAndTheUnitsFire) {
    RecordingMusic music;
    // The engine outlives this test; it must not keep a facade that does not.
    struct RestoreFacade {
        // Runs when the test ends, even after an assertion returns early from the test.
        ~RestoreFacade() { AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance()); }
    } restore;
    // Wraps the fixture's hook: the earlier hook runs first, and only then is the recorder
    // installed, so the launch's own setup cannot replace it.
    afterLaunch = [&, listen = afterLaunch] {
        listen();
        AudioEngine::shared()->setFacade(&music);
    };
    IntrusivePtr<Layer> dialog;
    IntrusivePtr<Unit> burning;
    bool fireWhileAway = true;
    ASSERT_TRUE(play(12, {{2,
                           [&] {
                               // A "fire" child is added by hand so that its visibility can be
                               // read while the scene is covered and after.
                               burning = Unit::create("ini/units", "minigun1.xml");
                               burning->addChild(Node::create(), 0, "fire");
                               game().addObject(burning.ptr());
                               dialog = Layer::create();
                               // Pushing a layer over the scene counts as leaving it; the fire is
                               // read in the same step.
                               dynamic_cast<SmartScene*>(game().getParent())->pushLayer(dialog.ptr(), true);
                               fireWhileAway = burning->getChildByName("fire")->isVisible();
                           }},
                          {3, [&] { dialog->removeFromParent(); }},
                          {5,
                           [&] {
                               EXPECT_TRUE(burning->getChildByName("fire")->isVisible())
                                   << "back: fire shows";
                               WaveInfo wave;
                               // A default WaveInfo is enough to start the first wave, which
                               // switches to the battle music once the scene comes back at frame
                               // 6.
                               game().getGameBoard().onWaveStarted(wave);
                               dialog = Layer::create();
                               dynamic_cast<SmartScene*>(game().getParent())->pushLayer(dialog.ptr(), true);
                           }},
                          {6, [&] { dialog->removeFromParent(); }}}));
    EXPECT_FALSE(fireWhileAway) << "the units' fire hides while the scene is left";
    // At least two tracks are needed: the peace music before the wave and the battle music after
    // it.
    ASSERT_GE(music.tracks.size(), 2u);
    EXPECT_NE(music.tracks.front().find("audio/music/gamepeace.m4a"), std::string::npos)
        << "before the first wave";
    EXPECT_NE(music.tracks.back().find("audio/music/gamebattle.m4a"), std::string::npos)
        << "after the first wave started";
}

struct HeroHome {
    // An index into the level list, such as 0 for level 1.
    int levelIndex;
    Size screen;
};

// Each parameter sets the level and the screen shape before play launches.
class HeroHomeTest : public GameGSViewTest, public testing::WithParamInterface<HeroHome> {};

// The hero standing at its base once the flight is over: clear of the HUD's
// counters and buttons, and in front of any flag it stands by.
TEST_P(HeroHomeTest, TheHeroAtItsBaseShowsClearOfTheHudAndInFrontOfItsFlag) {
    startLevelIndex = GetParam().levelIndex;
    // The frame size is set before play so that the launch lays the HUD out for that shape.
    GLViewImpl::setDefaultFrameSize(static_cast<int>(GetParam().screen.width),
                                    static_cast<int>(GetParam().screen.height));
    ASSERT_TRUE(play(kAfterFlight + 1, {{kAfterFlight, [&] {
                                             Unit* hero = game().getGameBoard().getHero();
                                             ASSERT_NE(hero, nullptr);
                                             std::vector<std::pair<std::string, Rect>> figure;
                                             // Fills the list with a named screen box for each
                                             // visible piece of the hero.
                                             testsupport::visiblePieces(hero, figure);
                                             ASSERT_FALSE(figure.empty());
                                             // Every piece of the hero is checked against every
                                             // HUD piece; a flag is checked only where its box
                                             // overlaps a piece.
                                             for (const auto& [part, box] : figure) {
                                                 for (const auto& [name, piece] :
                                                      testsupport::hudPieces(game()))
                                                     EXPECT_FALSE(box.intersectsRect(piece))
                                                         << "the hero's " << part << " under " << name;
                                                 for (Node* flag : game().getDecorations("flag")) {
                                                     if (!box.intersectsRect(testsupport::screenBox(flag)))
                                                         continue;
                                                     // The flag's z-order must be lower than the hero's,
                                                     // which puts the hero in front of it.
                                                     EXPECT_LT(flag->getLocalZOrder(), hero->getLocalZOrder())
                                                         << "the flag in front of the hero's " << part;
                                                 }
                                             }
                                         }}}));
}

// Levels 0 and 2, each on a wide 1136 × 640 screen and a 1024 × 768 screen.
INSTANTIATE_TEST_SUITE_P(LevelsAndShapes, HeroHomeTest,
                         testing::Values(HeroHome{0, Size(1136, 640)}, HeroHome{2, Size(1136, 640)},
                                         HeroHome{0, Size(1024, 768)}, HeroHome{2, Size(1024, 768)}));

}  // namespace
}  // namespace engine
