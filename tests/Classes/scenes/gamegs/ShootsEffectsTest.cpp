// Shot effects on level 1's map: units stand on the objects layer (so they
// are running) with their status figures set by hand, and the scene builds
// each shot's look as the battle model asks for it. The level loads the
// effect sheets in play; here the fixture loads them, or leaves some out.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/scenes/gamegs/ShootsEffects.h"
#include "Classes/support/BattleGeometry.h"
#include "engine/2d/SpriteFrame.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/gamegs/LevelScreen.h"

namespace engine {
namespace {

// Sheet names: each is loaded from images/effects/<name>.plist under its own name, and frame names
// such as "electro::..." are looked up by that name. Sixteen is the width of each entry.
constexpr char kEffectSheets[][16] = {"splash", "lighting", "electro", "fire2"};

// Fixture whose loadSheets hooks the level launch to load effect sheets. Its helpers put units on
// the map, fire shots through the scene, and find the effects the shots leave on the objects
// layer.
class ShootsEffectsTest : public testsupport::LevelScreen {
protected:
    // Every effect sheet but those named in `without`.
    void loadSheets(std::vector<std::string> without = {}) {
        // The new hook captures the previous afterLaunch and calls it first, so hooks set earlier
        // still run. `without` is captured by value because the hook runs at launch, after
        // loadSheets has returned.
        afterLaunch = [this, listen = afterLaunch, without] {
            listen();
            // A sheet is wanted unless its name appears in `without`.
            const auto wanted = [&](const std::string& name) {
                return std::find(without.begin(), without.end(), name) == without.end();
            };
            for (const char* sheet : kEffectSheets) {
                if (wanted(sheet))
                    ImageManager::shared()->loadAtlas(std::string("images/effects/") + sheet + ".plist",
                                                      sheet);
            }
            // The healing sheets are named "healing.blue" and "healing.red" but come from
            // healing_blue.plist and healing_red.plist, so `without` must use the dotted name.
            for (const char* colour : {"blue", "red"}) {
                if (wanted(std::string("healing.") + colour))
                    ImageManager::shared()->loadAtlas(
                        std::string("images/effects/healing_") + colour + ".plist",
                        std::string("healing.") + colour);
            }
            // The launch loaded the level's sheets: those a test goes without go again.
            for (const std::string& name : without)
                ImageManager::shared()->unloadAtlas(name);
            // The towers the tests shoot with.
            ImageManager::shared()->loadAtlas("images/towers/tesla.plist", "tesla");
            // The tesla and frost tower sheets are loaded even when a test leaves effect sheets
            // out.
            ImageManager::shared()->loadAtlas("images/towers/frost.plist", "frost");
            // Fixing the seed makes any rand-based placement in the effects, such as splash spread
            // or strewn ice, repeat from run to run.
            std::srand(7);
        };
    }

    // Builds the unit from its file under ini/units, places it, and adds it to the level's
    // objects. The returned pointer keeps the test's own hold on the unit.
    static IntrusivePtr<Unit> unitAt(const char* file, const Vec2& point) {
        IntrusivePtr<Unit> unit = Unit::create("ini/units", file);
        unit->setPosition(point);
        game().addObject(unit.ptr());
        return unit;
    }
    // A fast creep serves as the target, and the first tesla tower as the shooter.
    static IntrusivePtr<Unit> creepAt(const Vec2& point) { return unitAt("creep_fast.xml", point); }
    static IntrusivePtr<Unit> towerAt(const Vec2& point) { return unitAt("tesla1.xml", point); }

    // Asks the level scene to build the look of one shot, described by comma-separated key:value
    // pairs such as "type:lighting,offset:0x60".
    static void shoot(Unit* shooter, Unit* target, const std::string& description) {
        game().createShootEffect(shooter, target, description);
    }

    // The effects of exactly that class on the map.
    template <class T>
    static std::vector<T*> onMap() {
        std::vector<T*> found;
        for (Node* child : game().getObjectsLayer()->getChildren()) {
            if (typeid(*child) == typeid(T)) found.push_back(static_cast<T*>(child));
        }
        return found;
    }
    template <class T>
    static int count() {
        return static_cast<int>(onMap<T>().size());
    }

    // Wraps the attributes in an extraproperties element and loads it into the unit. For example,
    // electro_size="big" becomes <extraproperties electro_size="big"/>.
    static void setExtra(Unit* unit, const char* attributes) {
        pugi::xml_document document;
        document.load_string((std::string("<extraproperties ") + attributes + "/>").c_str());
        unit->loadXmlEntity("extraproperties", document.first_child());
    }

    // True only when the named frame is loaded and the sprite draws the same texture and the same
    // rectangle of it.
    static bool showsFrame(const Sprite* sprite, const std::string& frame) {
        const SpriteFrame* expected = ImageManager::shared()->spriteFrame(frame);
        return expected && sprite->getTexture() == expected->getTexture() &&
               sprite->getTextureRect().equals(expected->getRect());
    }
};

// Two lighting shots draw two beams but only one set of sparks on the same creep. A resistant
// creep gets none. A "big" creep gets a second set with the tank frames, which makes two sets.
// Zeroing the shocks ends both sets by the next step, and after that a new shot sparks again.
TEST_F(ShootsEffectsTest, SparksComeOncePerUnitUntilTheyEndAndNeverOnAResistantOne) {
    loadSheets();
    IntrusivePtr<Unit> tower;
    IntrusivePtr<Unit> creep;
    ASSERT_TRUE(play(
        6,
        {{3,
          [&] {
              tower = towerAt(Vec2(500, 300));
              creep = creepAt(Vec2(600, 300));
              // A nonzero electroAmount is what lets a lighting shot bring sparks.
              creep->getEffects().electroAmount = 1.0f;
              shoot(tower.ptr(), creep.ptr(), "type:lighting,offset:0x60");
              shoot(tower.ptr(), creep.ptr(), "type:lighting,offset:0x60");
              EXPECT_EQ(count<ShootsEffectsLighting>(), 2) << "each shot draws its beam";
              EXPECT_EQ(count<ShootsEffectsElectro>(), 1) << "one set of sparks";
              EXPECT_EQ(onMap<ShootsEffectsLighting>().front()->getLocalZOrder(), 9999)
                  << "the beam keeps its own z-order on the map";
              EXPECT_TRUE(showsFrame(onMap<ShootsEffectsElectro>().front(), "electro::electro_man_0001.png"));

              IntrusivePtr<Unit> resistant = creepAt(Vec2(600, 200));
              resistant->getEffects().electroAmount = 1.0f;
              resistant->getEffects().electroResist = 1.5f;
              shoot(tower.ptr(), resistant.ptr(), "type:lighting");
              EXPECT_EQ(count<ShootsEffectsElectro>(), 1) << "resistance 1.5 never sparks";

              IntrusivePtr<Unit> tank = creepAt(Vec2(600, 100));
              setExtra(tank.ptr(), "electro_size=\"big\"");
              tank->getEffects().electroAmount = 1.0f;
              shoot(tower.ptr(), tank.ptr(), "type:lighting");
              ASSERT_EQ(count<ShootsEffectsElectro>(), 2);
              EXPECT_TRUE(showsFrame(onMap<ShootsEffectsElectro>().back(), "electro::electro_tank_0001.png"))
                  << "\"big\" takes the tank frames";
              // Setting the amounts to zero ends the shock on both creeps that have sparks, so
              // their sparks are gone by the next step.
              tank->getEffects().electroAmount = 0.0f;
              creep->getEffects().electroAmount = 0.0f;
          }},
         {4, [&] {
              EXPECT_EQ(count<ShootsEffectsElectro>(), 0) << "the shock has ended";
              creep->getEffects().electroAmount = 1.0f;
              shoot(tower.ptr(), creep.ptr(), "type:lighting");
              EXPECT_EQ(count<ShootsEffectsElectro>(), 1) << "the next shot sparks again";
          }}}));
}

// A lighting shot and two fire shots on a burning creep leave one set of flames. Ending the burn
// removes the flames but leaves the sparks in place. The flames stand behind the unit, and a reset
// lets a unit that is still burning take a second set.
TEST_F(ShootsEffectsTest, FlamesComeOnceAndTheirEndFreesNoSparks) {
    loadSheets();
    IntrusivePtr<Unit> tower;
    IntrusivePtr<Unit> creep;
    ASSERT_TRUE(play(
        6, {{3,
             [&] {
                 tower = towerAt(Vec2(500, 300));
                 creep = creepAt(Vec2(600, 300));
                 creep->getEffects().electroAmount = 1.0f;
                 creep->getEffects().fireAmount = 1.0f;
                 shoot(tower.ptr(), creep.ptr(), "type:lighting");
                 shoot(tower.ptr(), creep.ptr(), "type:fire");
                 shoot(tower.ptr(), creep.ptr(), "type:fire");
                 EXPECT_EQ(count<ShootsEffectsFire>(), 1);
                 creep->getEffects().fireAmount = 0.0f;
             }},
            {4,
             [&] {
                 EXPECT_EQ(count<ShootsEffectsFire>(), 0) << "the burning has ended";
                 shoot(tower.ptr(), creep.ptr(), "type:lighting");
                 // The new lighting shot adds no second set, because the sparks from the earlier
                 // step still hold this creep.
                 EXPECT_EQ(count<ShootsEffectsElectro>(), 1) << "the sparks still on keep their place";
                 creep->getEffects().fireAmount = 1.0f;
                 shoot(tower.ptr(), creep.ptr(), "type:fire");
                 EXPECT_EQ(count<ShootsEffectsFire>(), 1) << "a new burning, new flames";
             }},
            {5, [&] {
                 EXPECT_EQ(onMap<ShootsEffectsFire>().front()->getLocalZOrder(), creep->getLocalZOrder() - 2)
                     << "flames burn behind the unit";
                 // After resetShootsEffects, the old flames stay on the map but no longer block
                 // new ones, so the count goes to two.
                 resetShootsEffects();
                 shoot(tower.ptr(), creep.ptr(), "type:fire");
                 EXPECT_EQ(count<ShootsEffectsFire>(), 2)
                     << "after a reset a unit still burning may take new flames";
             }}}));
}

// A creep that is slowed, freezing itself twice, gets two ice blocks and its skin hides. When one
// block is removed the skin shows again, even though the other block is still there. A creep that
// is not slowed gets no block.
TEST_F(ShootsEffectsTest, EachFreezingShotBlocksAndTheFirstToEndShowsTheSkin) {
    loadSheets();
    IntrusivePtr<Unit> creep;
    ASSERT_TRUE(play(
        5,
        {{3,
          [&] {
              creep = creepAt(Vec2(600, 300));
              // The freezing effect hides and shows a child named "skin", so the test gives the
              // creep one.
              creep->addChild(Node::create(), 0, "skin");
              creep->getEffects().velocityMoveTimeLeft = 2.0f;
              shoot(creep.ptr(), creep.ptr(), "type:freezing");
              shoot(creep.ptr(), creep.ptr(), "type:freezing");
              EXPECT_EQ(count<ShootsEffectsFreezing>(), 2);
              EXPECT_FALSE(creep->getChildByName("skin")->isVisible());
          }},
         {4, [&] {
              EXPECT_EQ(onMap<ShootsEffectsFreezing>().front()->getLocalZOrder(), creep->getLocalZOrder() + 2)
                  << "the block stands in front of the unit";
              onMap<ShootsEffectsFreezing>().front()->removeFromParent();
              EXPECT_TRUE(creep->getChildByName("skin")->isVisible()) << "the first end shows it";
              EXPECT_EQ(count<ShootsEffectsFreezing>(), 1);
              // This stops the first creep's slow; the check below uses a fresh creep that was
              // never slowed.
              creep->getEffects().velocityMoveTimeLeft = 0.0f;
              IntrusivePtr<Unit> thawed = creepAt(Vec2(600, 200));
              shoot(thawed.ptr(), thawed.ptr(), "type:freezing");
              EXPECT_EQ(count<ShootsEffectsFreezing>(), 1) << "a unit not slowed gets none";
          }}}));
}

// Each facing picks one of the four listed positions as the beam's start: 45 and 0 take position0
// (1,2), 135 takes position1, 225 takes position2 (5,6), and 315 takes position3. The beam's x
// scale is its length up to 20 points above the target's feet, (400,400). For facing 225 the start
// is (405,306), and the reach (-5,94) has length about 94.13.
TEST_F(ShootsEffectsTest, TheLaserStartsAtTheTurretOfItsFacing) {
    loadSheets();
    struct Case {
        unsigned facing;
        Vec2 offset;
    };
    const Case cases[] = {
        {225, Vec2(5, 6)}, {45, Vec2(1, 2)}, {135, Vec2(3, 4)}, {315, Vec2(7, 8)}, {0, Vec2(1, 2)}};
    ASSERT_TRUE(play(3, {{2, [&] {
                              IntrusivePtr<Unit> tower = towerAt(Vec2(400, 300));
                              IntrusivePtr<Unit> creep = creepAt(Vec2(400, 380));
                              for (const Case& c : cases) {
                                  tower->getMover().setDirection(c.facing);
                                  shoot(tower.ptr(), creep.ptr(),
                                        "type:laser,position0:1x2,position1:3x4,position2:5x6,position3:7x8");
                                  // Each pass adds one laser, so back() is the newest; its first
                                  // child is the beam.
                                  const Node* beam = onMap<ShootsEffectLaser>().back()->getChildren().front();
                                  EXPECT_EQ(beam->getPosition(), Vec2(400, 300) + c.offset) << c.facing;
                                  const Vec2 reach = Vec2(400, 400) - (Vec2(400, 300) + c.offset);
                                  EXPECT_NEAR(beam->getScaleX(), reach.length(), 1e-3)
                                      << "it reaches 20 points above the target's feet";
                              }
                          }}}));
}

// Two hundred bullet shots on one creep each land within 25 points across and 6 up or down. At
// least one lands more than 20 across, so the offsets are not all the same.
TEST_F(ShootsEffectsTest, ASplashLandsWithin25PointsAcrossAnd6UpOrDown) {
    loadSheets();
    ASSERT_TRUE(play(3, {{2, [&] {
                              IntrusivePtr<Unit> creep = creepAt(Vec2(300, 300));
                              float widest = 0.0f;
                              for (int i = 0; i < 200; ++i)
                                  shoot(creep.ptr(), creep.ptr(), "type:bullet");
                              for (const ShootsEffectsBullet* splash : onMap<ShootsEffectsBullet>()) {
                                  const Vec2 off = splash->getPosition() - Vec2(300, 300);
                                  EXPECT_LE(std::fabs(off.x), 25.0f);
                                  EXPECT_LE(std::fabs(off.y), 6.0f);
                                  widest = std::max(widest, std::fabs(off.x));
                              }
                              EXPECT_EQ(count<ShootsEffectsBullet>(), 200);
                              EXPECT_GT(widest, 20.0f) << "the splashes spread";
                          }}}));
}

// None of these descriptions yields an effect: empty, a bare "type:", an unknown type, a value
// without a key, and a description without a type. The objects layer keeps its child count after
// each one.
TEST_F(ShootsEffectsTest, AnUnknownOrEmptyTypeShowsNothing) {
    loadSheets();
    ASSERT_TRUE(
        play(3, {{2, [&] {
                      IntrusivePtr<Unit> creep = creepAt(Vec2(300, 300));
                      const std::size_t before = game().getObjectsLayer()->getChildrenCount();
                      for (const char* description : {"", "type:", "type:rocket", "bullet", "image:x.png"}) {
                          shoot(creep.ptr(), creep.ptr(), description);
                          EXPECT_EQ(game().getObjectsLayer()->getChildrenCount(), before) << description;
                      }
                      EXPECT_TRUE(createShootsEffects(creep.ptr(), nullptr, "type:bullet").empty())
                          << "a shot without a target shows nothing";
                  }}}));
}

// A host with an earth road along y = 0 and a sea lane along x = 60.
class RoadsHost : public LevelHost {
public:
    RoadsHost() {
        TripleRoute earth;
        earth.main = {Vec2(-300, 0), Vec2(300, 0)};
        TripleRoute sea;
        sea.type = UnitLayer::sea;
        sea.main = {Vec2(60, -300), Vec2(60, 300)};
        routes = {earth, sea};
        setCurrent(this);
    }
    ~RoadsHost() override { setCurrent(nullptr); }
    const std::vector<TripleRoute>& getRoutes() const override { return routes; }
    void removeUnit(Unit*) override {}
    std::vector<TripleRoute> routes;
};

// Every ice piece lies on one of the two routes within 20 points, and some lie only on the sea
// lane. Undoing the ellipse's halved height puts the pieces on rings spaced 30 apart: with an
// inner ring of 15, a piece at 75 sits two steps out. All rings stay inside the radius of 100.
TEST(IcePiecesTest, RingsThirtyPointsApartLieOnTheEarthAndSeaRoutes) {
    RoadsHost host;
    for (unsigned seed : {1u, 2u, 3u}) {
        std::srand(seed);
        const std::vector<Vec2> pieces = placeIcePieces(Vec2(0, 0), 100.0f, 20.0f);
        ASSERT_FALSE(pieces.empty());
        std::vector<float> rings;
        bool nearSea = false;
        for (const Vec2& p : pieces) {
            float distance = 0.0f;
            const bool sea = checkPointOnRoute(p, UnitLayer::sea, &distance, 20.0f);
            const bool earth = checkPointOnRoute(p, UnitLayer::earth, &distance, 20.0f);
            EXPECT_TRUE(sea || earth) << p.x << "x" << p.y;
            nearSea = nearSea || (sea && !earth);
            // Back on the circle the ellipse was squashed from.
            rings.push_back(std::hypot(p.x, 2.0f * p.y));
        }
        EXPECT_TRUE(nearSea) << "the sea lane takes pieces too";
        const float first = *std::min_element(rings.begin(), rings.end());
        for (float r : rings) {
            const float steps = (r - first) / 30.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3) << "seed " << seed;
            EXPECT_LT(r, 100.0f);
        }
        EXPECT_LT(first, 30.0f);
    }
    // A radius that is not a number strews nothing.
    EXPECT_TRUE(placeIcePieces(Vec2(0, 0), NAN, 20.0f).empty());
    std::srand(4);
    // The same seed before each call gives both calls the same random draws, so their counts can
    // be compared.
    const std::size_t endless = placeIcePieces(Vec2(0, 0), INFINITY, 20.0f).size();
    std::srand(4);
    EXPECT_EQ(endless, placeIcePieces(Vec2(0, 0), 2048.0f, 20.0f).size())
        << "an endless radius strews no farther than the map";
}

// A frost tower's ice shot, with no target, strews pieces on the road under everything else. A
// later shot adds no pieces but restarts each one's timer, with the tower's velocityTime as the
// new duration. More than three pieces must be strewn.
TEST_F(ShootsEffectsTest, AnIceTowerStrewsOneSetWhichAFurtherShotRenews) {
    loadSheets();
    IntrusivePtr<Unit> frost;
    int strewn = 0;
    ASSERT_TRUE(play(40, {{2,
                           [&] {
                               // Beside the west road of level 1.
                               frost = unitAt("frost1.xml", Vec2(360, 470));
                               shoot(frost.ptr(), nullptr, "type:ice");
                               strewn = count<ShootsEffectsIce>();
                               for (const ShootsEffectsIce* piece : onMap<ShootsEffectsIce>()) {
                                   float distance = 0.0f;
                                   EXPECT_TRUE(checkPointOnRoute(piece->getPosition(), UnitLayer::any,
                                                                 &distance, 20));
                                   EXPECT_EQ(piece->getLocalZOrder(), -9999) << "under everything on the map";
                               }
                           }},
                          {30, [&] {
                               shoot(frost.ptr(), nullptr, "type:ice");
                               EXPECT_EQ(count<ShootsEffectsIce>(), strewn) << "no second set";
                               for (const ShootsEffectsIce* piece : onMap<ShootsEffectsIce>()) {
                                   EXPECT_EQ(piece->getTimer(), 0.0f) << "renewed";
                                   EXPECT_EQ(piece->getDuration(), frost->getEffects().velocityTime);
                               }
                           }}}));
    EXPECT_GT(strewn, 3);
}

TEST_F(ShootsEffectsTest, AnIcePieceFadesInStaysAndMeltsOverItsLastSecond) {
    loadSheets();
    IntrusivePtr<ShootsEffectsIce> piece;
    std::map<int, int> opacity;
    bool gone = false;
    // The piece is added at frame 2. After that, each frame records its opacity, keyed by frames
    // since it was added, and whether it has left the map. The test's pointer keeps the piece
    // readable after the map drops it.
    eachFrame = [&](int frame) {
        if (frame == 2) {
            piece = ShootsEffectsIce::create(Vec2(300, 300), 3.0f);
            game().addObject(piece.ptr());
        } else if (piece) {
            opacity[frame - 2] = piece->getOpacity();
            gone = piece->getParent() == nullptr;
        }
    };
    // The pieces run 190 frames past their creation, which is longer than their 3-second life by
    // the timings the checks below use, such as 150 frames for 2.5 s.
    ASSERT_TRUE(play(2 + 190));
    EXPECT_EQ(opacity[1] < 200, true) << "fading in";
    EXPECT_EQ(opacity[15], 200) << "in after 0.2 s";
    EXPECT_EQ(opacity[118], 200) << "still at 2 s";
    // Full opacity is 200, and it falls over the last second, so halfway through that second it is
    // near 100, within 8.
    EXPECT_NEAR(opacity[150], 100, 8) << "half melted at 2.5 s";
    EXPECT_TRUE(gone) << "removed after 3 s";
}

// The red healing sheet is left out. Both medic shots still make an effect that rises from the
// target and is gone by the last step. The red one's missing frames are only logged.
TEST_F(ShootsEffectsTest, AHealRisesFromTheTargetAndGoesWithOrWithoutItsFrames) {
    loadSheets({"healing.red"});
    Vec2 risen[2];
    // Output printed during play is captured and read after it, for the log check.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(
        play(2 + 70, {{2,
                       [&] {
                           IntrusivePtr<Unit> creep = creepAt(Vec2(300, 300));
                           shoot(creep.ptr(), creep.ptr(), "type:medic,animation:blue");
                           shoot(creep.ptr(), creep.ptr(), "type:medic,animation:red");
                           EXPECT_EQ(onMap<ShootsEffectHealing>().front()->getLocalZOrder(), 999);
                       }},
                      {32,
                       [&] {
                           ASSERT_EQ(count<ShootsEffectHealing>(), 2);
                           risen[0] = onMap<ShootsEffectHealing>()[0]->getPosition();
                           risen[1] = onMap<ShootsEffectHealing>()[1]->getPosition();
                       }},
                      {70, [&] { EXPECT_EQ(count<ShootsEffectHealing>(), 0) << "gone after 1 s"; }}}));
    const std::string log = testing::internal::GetCapturedStdout();
    for (const Vec2& at : risen) {
        EXPECT_GT(at.y, 305.0f) << "rising";
        EXPECT_LT(at.y, 320.0f);
    }
    EXPECT_NE(log.find("cannot create animation. Path [healing.red::hill_red0001.png]."), std::string::npos)
        << log;
}

// With the beam and splash sheets left out, both effects are still made and both are gone within
// 0.5 s. The beam keeps an x scale of 1, and each missing first frame is logged.
TEST_F(ShootsEffectsTest, MissingBeamAndSplashFramesAreLoggedAndTheEffectsStillGo) {
    loadSheets({"lighting", "splash"});
    float beamScale = 0.0f;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play(40, {{2,
                           [&] {
                               IntrusivePtr<Unit> tower = towerAt(Vec2(500, 300));
                               IntrusivePtr<Unit> creep = creepAt(Vec2(600, 300));
                               shoot(tower.ptr(), creep.ptr(), "type:lighting");
                               shoot(tower.ptr(), creep.ptr(), "type:bullet");
                           }},
                          {5, [&] { beamScale = onMap<ShootsEffectsLighting>().front()->getScaleX(); }},
                          {40, [&] {
                               EXPECT_EQ(count<ShootsEffectsLighting>(), 0) << "the beam went after 0.5 s";
                               EXPECT_EQ(count<ShootsEffectsBullet>(), 0) << "the splash went after 0.5 s";
                           }}}));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(beamScale, 1.0f) << "a beam without a picture is not stretched";
    EXPECT_NE(log.find("cannot create animation. Path [lighting::lighting0001.png]."), std::string::npos);
    EXPECT_NE(log.find("cannot create animation. Path [splash::splash1_0001.png]."), std::string::npos);
}

// Without the electro sheet, the first spark frame cannot be found. The program stops, and its
// dying output must contain "pframe".
TEST_F(ShootsEffectsTest, AMissingFirstSparkFrameStopsTheProgram) {
    loadSheets({"electro"});
    EXPECT_DEATH(play(3, {{2,
                           [&] {
                               IntrusivePtr<Unit> tower = towerAt(Vec2(500, 300));
                               IntrusivePtr<Unit> creep = creepAt(Vec2(600, 300));
                               creep->getEffects().electroAmount = 1.0f;
                               shoot(tower.ptr(), creep.ptr(), "type:lighting");
                           }}}),
                 "pframe");
}

// Each round puts effects on three creeps that are then killed, and strews ice. The level restarts
// between the two rounds. Ice pieces from the second round are on the map at a later step, so the
// new level takes effects as before.
TEST_F(ShootsEffectsTest, ARestartWithEffectsOnDyingUnitsLeavesNothingBehind) {
    loadSheets();
    const auto effectsOnDyingUnits = [this] {
        IntrusivePtr<Unit> tower = towerAt(Vec2(360, 470));
        for (int i = 0; i < 3; ++i) {
            IntrusivePtr<Unit> creep = creepAt(Vec2(400.0f + 40.0f * static_cast<float>(i), 480));
            UnitEffects& effects = creep->getEffects();
            // Chained assignment gives both shock and burn the amount 1.
            effects.electroAmount = effects.fireAmount = 1.0f;
            effects.velocityMoveTimeLeft = 5.0f;
            for (const char* type : {"type:lighting", "type:fire", "type:freezing", "type:bullet"})
                shoot(tower.ptr(), creep.ptr(), type);
            // The creeps are killed only after their effects are attached, so the restart finds
            // effects held by dying units.
            creep->setHealth(0.0f);
        }
        shoot(tower.ptr(), nullptr, "type:ice");
    };
    int after = -1;
    ASSERT_TRUE(play(10, {{2, effectsOnDyingUnits},
                          {3, [] { GameGS::restartLevel(); }},
                          {4, effectsOnDyingUnits},
                          {8, [&] { after = count<ShootsEffectsIce>(); }}}));
    EXPECT_GT(after, 0);
    // LeakSanitizer checks at the program's end that the registries let the
    // units go with both levels.
}

}  // namespace
}  // namespace engine
