// The game's own unit files with their pictures, in the headless GL context:
// the walking creep turns, sounds, shows its bar only while hurt, dies and
// leaves the map; the frost tower turns its turret to a target, cocks, fires
// and goes on firing when it is upgraded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/tower/TowersInfo.h"
#include "Classes/game/unit/Airbomb.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/game/unit/LandMine.h"
#include "Classes/game/unit/UnitDesant.h"
#include "Classes/game/unit/UnitSniper.h"
#include "Classes/support/GameEventCommands.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Action.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/ImageManager.h"
#include "qk/loadxml/Macros.h"
#include "tests/Classes/game/unit/UnitFixture.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

using unittest::RecordingFacade;
using unittest::RecordingHost;
using unittest::TestUnit;

// The sounds of the strikes' units and of the skills, by their file names.
const char* const kStrikeSounds[] = {"desant_shot", "desant_landing", "mine_blast", "heal",       "shield",
                                     "rage",        "bot_shot",       "bot_unfold", "flyer_siren"};

// GEARFRONT_SOURCE_DIR points at the source tree; without it, assets are looked for under the
// working directory.
std::string assetsDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return std::string(source ? source : ".") + "/assets";
}

// Reads a whole asset as text. A file that cannot be opened gives an empty string, which callers
// reject with ASSERT_FALSE.
std::string readAsset(const std::string& relative) {
    std::ifstream in(assetsDir() + "/" + relative);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedUnitsTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        // A 160 by 160 view, the same size drawnPixels reads back.
        setUpView(160, 160);
        FileUtilsLinux::setResourceRoot(assetsDir());
        // The shipped creeps name the game's event commands.
        bookGameEventCommands();
        // The user data file is opened in this test's temporary directory.
        UserData::shared()->open(save / "xmlfile_pugi.xml");
        // Sounds go to the recording facade, whose calls are compared as "play name" lines, with
        // "looped" added for looping sounds, and "stop id" lines.
        AudioEngine::shared()->setFacade(&facade);
        // The macros are built the way the unit files name sounds: ##sound_dir##, the name, then
        // ##sound_ext##. Each strike sound is set under sound_ plus its name.
        xmlLoader::set_macro("sound_dir", kSoundDir);
        xmlLoader::set_macro("sound_ext", kSoundExt);
        xmlLoader::set_macro("sound_creep_move", "##sound_dir##creep_move##sound_ext##");
        for (const char* sound : kStrikeSounds)
            xmlLoader::set_macro(std::string("sound_") + sound,
                                 std::string("##sound_dir##") + sound + "##sound_ext##");
        // Every sheet the loaded units draw from is loaded before any unit is made.
        ImageManager::shared()->loadAtlas("images/units/creeps.plist", "creeps");
        ImageManager::shared()->loadAtlas("images/units/support.plist", "support");
        ImageManager::shared()->loadAtlas("images/effects/explosion.plist", "explosion");
        ImageManager::shared()->loadAtlas("images/effects/aura.plist", "aura");
        ImageManager::shared()->loadAtlas("images/towers/frost.plist", "frost");
        scene = Scene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
    }

    void TearDown() override {
        // The macros and the audio facade are global, so each one set in SetUp is taken away or
        // put back here.
        for (const char* name : {"sound_dir", "sound_ext", "sound_creep_move"})
            xmlLoader::erase_macro(name);
        for (const char* sound : kStrikeSounds)
            xmlLoader::erase_macro(std::string("sound_") + sound);
        AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance());
        // The frames hold textures of this test's GL context.
        ImageManager::shared()->unloadAllAtlases();
        GLContextTest::TearDown();
    }

    // Makes a unit from ini/units with stdout captured. The test fails if the log holds any of the
    // listed error phrases. A replaced unit is passed on for upgrades.
    IntrusivePtr<TestUnit> make(const std::string& file, Unit* replaced = nullptr) {
        testing::internal::CaptureStdout();
        IntrusivePtr<TestUnit> unit = TestUnit::create("ini/units", file, replaced);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(unit) << file;
        // Pictures, animations, sections and event targets all found.
        for (const char* error : {"not created", "cannot create", "will not reading", "cannot find"})
            EXPECT_EQ(log.find(error), std::string::npos) << file << ": " << log;
        return unit;
    }

    // The facing sprites of the creep that show.
    static std::vector<std::string> shownFacings(Unit& creep) {
        std::vector<std::string> shown;
        // The facing sprites are named f0 to f315 in steps of 45. Each must exist, and only the
        // visible ones are returned.
        for (int facing = 0; facing < 360; facing += 45) {
            const Node* sprite = creep.getChildByName("f" + std::to_string(facing));
            EXPECT_NE(sprite, nullptr) << facing;
            if (sprite && sprite->isVisible()) shown.push_back(std::to_string(facing));
        }
        return shown;
    }

    // Pixels of the frame that are not the black background.
    int drawnPixels() {
        int drawn = 0;
        // Pixels are read inside the after-draw event of this drawScene call, and the listener is
        // removed afterwards so later draws do not count.
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                std::vector<Color4B> pixels(160 * 160);
                glReadPixels(0, 0, 160, 160, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                for (const Color4B& c : pixels)
                    drawn += c.r != 0 || c.g != 0 || c.b != 0;
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return drawn;
    }

    testsupport::TempDirectory save;
    RecordingFacade facade;
    Scene* scene = nullptr;
};

TEST_F(ShippedUnitsTest, TheCreepWalksTurnsAndLeavesTheMapWhenDead) {
    RecordingHost host;
    IntrusivePtr<TestUnit> creep = make("creep_fast.xml");
    ASSERT_TRUE(creep);
    EXPECT_EQ(creep->getName(), "creep_fast");
    EXPECT_EQ(creep->getUnitType(), static_cast<int>(UnitType::creep));
    ASSERT_NE(creep->bar(), nullptr);
    EXPECT_FALSE(creep->bar()->isVisible()) << "full health";
    EXPECT_EQ(creep->bar()->getPosition(), Vec2(-15, 66)) << "placed by the file";

    creep->setPosition(80, 40);
    scene->addChild(creep.ptr());
    EXPECT_GT(drawnPixels(), 1000) << "the creep's frames draw";

    // Starting to move plays the looped walking sound, and only that call is recorded.
    creep->moveByRoute({Vec2(80, 40), Vec2(140, 40), Vec2(140, 100)});
    creep->move();
    EXPECT_EQ(facade.calls, std::vector<std::string>{"play creep_move.m4a looped"});
    creep->update(0.1f);
    // The route runs right to (140, 40), then up, so the 0 sprite shows after one frame and the
    // 270 sprite after twenty more.
    EXPECT_EQ(shownFacings(*creep), std::vector<std::string>{"0"}) << "walking right";
    for (int frame = 0; frame < 20; ++frame)
        creep->update(0.1f);
    EXPECT_EQ(shownFacings(*creep), std::vector<std::string>{"270"}) << "then up";

    // 30 of the creep's full 60 health shows the bar.
    creep->setHealth(30);
    EXPECT_TRUE(creep->bar()->isVisible()) << "hurt";
    creep->stop();
    EXPECT_EQ(facade.calls.back(), "stop 1");
    creep->die();
    EXPECT_EQ(creep->state(), "death");
    EXPECT_FALSE(creep->bar()->isVisible()) << "dead";

    // The host keeps a reference while the test drops its own, so the dying unit lives on until
    // the host removes it.
    TestUnit* dying = creep.ptr();
    host.units.insert(IntrusivePtr<Unit>(dying));
    creep = nullptr;
    // Frames of 0.1 s run until the host reports a removal, at most ten of them.
    for (int frame = 0; frame < 10 && host.removed.empty(); ++frame)
        dying->update(0.1f);
    EXPECT_EQ(host.removed, std::vector<std::string>{"creep_fast"}) << "after its 0.6 s of death";
}

TEST_F(ShippedUnitsTest, TheParatrooperLandsWalksUpToACreepFightsItAndDies) {
    RecordingHost host;
    // Made directly as a UnitDesant rather than through make, with the same check of the log.
    const IntrusivePtr<UnitDesant> trooper = [this] {
        testing::internal::CaptureStdout();
        IntrusivePtr<UnitDesant> made = UnitDesant::create("ini/units", "desant.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        for (const char* error : {"not created", "cannot create", "will not reading", "cannot find"})
            EXPECT_EQ(log.find(error), std::string::npos) << log;
        return made;
    }();
    ASSERT_TRUE(trooper);
    EXPECT_EQ(trooper->getUnitType(), static_cast<int>(UnitType::desant));
    trooper->setPosition(40, 40);
    trooper->setHomePosition(Vec2(40, 40));
    scene->addChild(trooper.ptr());
    // Adding the trooper to the scene plays its landing sound.
    EXPECT_EQ(facade.calls, std::vector<std::string>{"play desant_landing.m4a"});
    EXPECT_GT(drawnPixels(), 1000) << "the chute draws";
    // Nine frames of 0.1 s end the landing in stop with the chute hidden.
    for (int frame = 0; frame < 9; ++frame)
        trooper->update(0.1f);
    EXPECT_EQ(trooper->current_state()->get_string_name(), "stop") << "landed";
    EXPECT_FALSE(trooper->getChildByName("chute")->isVisible());

    const IntrusivePtr<TestUnit> creep = make("creep_fast.xml");
    creep->setPosition(120, 40);
    creep->move();
    // The creep is offered as the only target before each of the 30 frames.
    for (int frame = 0; frame < 30; ++frame) {
        trooper->capture_targets({creep});
        trooper->update(0.1f);
    }
    EXPECT_EQ(creep->state(), "stop") << "held";
    EXPECT_LT(creep->getHealth(), 60) << "fought";
    EXPECT_NE(std::find(facade.calls.begin(), facade.calls.end(), "play desant_shot.m4a"),
              facade.calls.end());
    EXPECT_GT(drawnPixels(), 1000) << "the facing sprites draw";

    // The trooper's death releases the creep it held back into move.
    trooper->die();
    EXPECT_EQ(creep->state(), "move") << "let go";
}

TEST_F(ShippedUnitsTest, TheMineGoesOffOnACreepInReachHurtsAllRoundAndLeaves) {
    RecordingHost host;
    GameBoard& board = host.makeBoard();
    // Lives left and creeps on the map: the level goes on.
    ScoreCounter::shared()->set(ScoreCounter::kLives, 10, false);
    testing::internal::CaptureStdout();
    IntrusivePtr<Unit> mine = LandMine::create("ini/units", "landmine.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->getUnitType(), static_cast<int>(UnitType::desant)) << "its death is no kill of an enemy";
    mine->setPosition(300, 300);
    scene->addChild(mine.ptr());
    board.addUnit(mine);
    const IntrusivePtr<TestUnit> far = make("creep_fast.xml");
    far->setPosition(400, 300);
    board.addUnit(far);
    // The creep 100 away is out of the mine's reach, so the mine stays asleep.
    board.update(0.1f);
    EXPECT_EQ(mine->current_state()->get_string_name(), "sleep") << "nothing in reach";

    const IntrusivePtr<TestUnit> near = make("creep_fast.xml");
    const IntrusivePtr<TestUnit> behind = make("creep_fast.xml");
    near->setPosition(340, 300);
    behind->setPosition(260, 310);
    board.addUnit(near);
    board.addUnit(behind);
    // Within six frames the mine goes off. The blast reaches the creep 40 ahead and the one about
    // 41 behind, but not the one 100 away.
    for (int frame = 0; frame < 6; ++frame)
        board.update(0.1f);
    // 60 - 79 = -19: damage is not clamped at zero health.
    EXPECT_FLOAT_EQ(near->getHealth(), 60 - 79) << "80 damage past 1 armour";
    EXPECT_FLOAT_EQ(behind->getHealth(), 60 - 79) << "all round";
    EXPECT_FLOAT_EQ(far->getHealth(), 60);
    EXPECT_NE(std::find(facade.calls.begin(), facade.calls.end(), "play mine_blast.m4a"), facade.calls.end());
    EXPECT_TRUE(mine->getChildByName("blast")->isVisible());

    // Fifteen more frames let the blast run out. The mine then dies, leaves the board and is
    // removed by the host.
    for (int frame = 0; frame < 15; ++frame)
        board.update(0.1f);
    EXPECT_TRUE(std::find(board.getUnits().begin(), board.getUnits().end(), mine) == board.getUnits().end());
    EXPECT_NE(std::find(host.removed.begin(), host.removed.end(), "landmine"), host.removed.end())
        << "its blast over, it dies and leaves the map";
}

TEST_F(ShippedUnitsTest, TheMedicHealsCreepsAndTheArmouredCreepRaisesItsShield) {
    RecordingHost host;
    GameBoard& board = host.makeBoard();
    const IntrusivePtr<TestUnit> medic = make("creep_medic.xml");
    const IntrusivePtr<TestUnit> hurt = make("creep_fast.xml");
    ASSERT_TRUE(medic && hurt);
    medic->setPosition(300, 300);
    hurt->setPosition(350, 300);
    hurt->setHealth(20);
    board.addUnit(medic);
    board.addUnit(hurt);
    medic->move();
    // One frame of 4.1 s is enough for the medic's heal: 20 health plus 15 gives 35.
    medic->update(4.1f);
    EXPECT_FLOAT_EQ(hurt->getHealth(), 35);
    EXPECT_EQ(medic->state(), "stop") << "it stands while it heals";
    EXPECT_EQ(host.shots, std::vector<std::string>{"creep_medic>creep_fast type:medic,animation:blue"});
    EXPECT_NE(std::find(facade.calls.begin(), facade.calls.end(), "play heal.m4a"), facade.calls.end());

    const IntrusivePtr<TestUnit> armored = make("creep_armored.xml");
    const IntrusivePtr<TestUnit> gunner = make("creep_fast.xml");
    ASSERT_TRUE(armored);
    ASSERT_EQ(armored->getSkills().size(), 1u);
    EXPECT_EQ(armored->getSkills()[0]->getSkillType(), "shield");
    for (int hit = 0; hit < 4; ++hit)
        armored->applyDamage(gunner.ptr(), 1.0f);
    EXPECT_FLOAT_EQ(armored->damageTakenRate(), 0.33f) << "the fourth hit raises it";
    EXPECT_NE(std::find(facade.calls.begin(), facade.calls.end(), "play shield.m4a"), facade.calls.end());
}

TEST_F(ShippedUnitsTest, TheHeroesSquadsLandFightAndShowTheirSkillWhileItLasts) {
    struct Case {
        const char* file;
        const char* skill;
        int hits;
        float active;
        const char* shot;
    };
    // Each squad file is listed with its skill, the hits that raise it, how long it stays active
    // and its shot sound.
    for (const Case c : {Case{"swat.xml", "rage", 4, 4.0f, "desant_shot"},
                         Case{"hero3_bot.xml", "shield", 3, 3.0f, "bot_shot"}}) {
        SCOPED_TRACE(c.file);
        facade.calls.clear();
        testing::internal::CaptureStdout();
        const IntrusivePtr<UnitDesant> squad = UnitDesant::create("ini/units", c.file);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(squad);
        for (const char* error : {"not created", "cannot create", "will not reading", "cannot find"})
            EXPECT_EQ(log.find(error), std::string::npos) << log;
        EXPECT_EQ(squad->getUnitType(), static_cast<int>(UnitType::desant));
        squad->setPosition(40, 40);
        squad->setHomePosition(Vec2(40, 40));
        scene->addChild(squad.ptr());
        // The landing's actions run too: the robots unfold.
        for (int frame = 0; frame < 9; ++frame) {
            squad->update(0.1f);
            director->getActionManager()->update(0.1f);
        }
        EXPECT_EQ(squad->current_state()->get_string_name(), "stop") << "landed";
        // A scale of 1 shows the unfold action ran to its end.
        EXPECT_FLOAT_EQ(squad->getChildByName("body")->getScale(), 1.0f);
        EXPECT_GT(drawnPixels(), 1000) << "the facing sprites draw";

        const IntrusivePtr<TestUnit> creep = make("creep_fast.xml");
        creep->setPosition(70, 40);
        creep->move();
        // The creep 30 away is offered as the only target for ten frames.
        for (int frame = 0; frame < 10; ++frame) {
            squad->capture_targets({creep});
            squad->update(0.1f);
        }
        EXPECT_EQ(creep->state(), "stop") << "held";
        EXPECT_LT(creep->getHealth(), 60) << "fought";
        EXPECT_NE(std::find(facade.calls.begin(), facade.calls.end(), std::string("play ") + c.shot + ".m4a"),
                  facade.calls.end());

        Node* aura = squad->getChildByName(c.skill);
        ASSERT_NE(aura, nullptr);
        EXPECT_FALSE(aura->isVisible());
        // Hits from the held creep raise the skill on the last one.
        for (int hit = 0; hit < c.hits; ++hit)
            squad->applyDamage(creep.ptr(), 1.0f);
        EXPECT_TRUE(aura->isVisible()) << "raised by the last hit";
        EXPECT_NE(
            std::find(facade.calls.begin(), facade.calls.end(), std::string("play ") + c.skill + ".m4a"),
            facade.calls.end());
        // With no targets, one frame just past the skill's active time ends it.
        squad->capture_targets({});
        squad->update(c.active + 0.1f);
        EXPECT_FALSE(aura->isVisible()) << "gone with the skill";
        // The squad is taken off the scene before the next file's squad is added.
        squad->removeFromParent();
    }
}

// Every sound a unit file of the strikes, the squads or the creeps names is
// in the sound table and among the sound files.
TEST_F(ShippedUnitsTest, EverySoundTheUnitFilesNameResolves) {
    const std::string table = readAsset("ini/sounds.xml");
    // Captures the name that follows sound_ in each ##sound_...## macro of a unit file.
    const std::regex macro("##sound_([a-z0-9_]+)##");
    for (const char* file :
         {"desant.xml", "swat.xml", "hero3_bot.xml", "landmine.xml", "creep_fast.xml", "creep_flyer.xml",
          "creep_medic.xml", "creep_armored.xml", "hero/hero1.xml", "hero/hero2.xml", "hero/hero3.xml"}) {
        SCOPED_TRACE(file);
        const std::string text = readAsset(std::string("ini/units/") + file);
        ASSERT_FALSE(text.empty());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), macro); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // The table entry must build its value from ##sound_dir##. The text up to the next ##
            // is the sound's file name.
            const std::string entry = "name=\"sound_" + name + "\" value=\"##sound_dir##";
            const std::size_t at = table.find(entry);
            ASSERT_NE(at, std::string::npos) << name << " is no sound of the table";
            const std::size_t from = at + entry.size();
            const std::string sound = table.substr(from, table.find("##", from) - from);
            // That file must exist under the sound directory, with the sound extension appended.
            EXPECT_TRUE(std::ifstream(assetsDir() + "/" + kSoundDir + sound + kSoundExt).good()) << sound;
        }
    }
}

// Each hero's file with its own sheet: every frame found, its skill a
// strike of the HUD, its icons among the pictures, and the second hero a
// sniper whose mark draws.
TEST_F(ShippedUnitsTest, EveryHeroLoadsWithItsPicturesAndStrike) {
    // The aim sheet is loaded once, before the loop, for all three heroes.
    ImageManager::shared()->loadAtlas("images/effects/aim.plist", "aim");
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "hero" + std::to_string(k);
        SCOPED_TRACE(name);
        ImageManager::shared()->loadAtlas("images/units/" + name + ".plist", name);
        testing::internal::CaptureStdout();
        // Hero 2 is made as a Hero2, the others as a plain Hero.
        const IntrusivePtr<Hero> hero =
            k == 2 ? IntrusivePtr<Hero>(Hero2::create("ini/units/hero", name + ".xml"))
                   : Hero::create("ini/units/hero", name + ".xml");
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(hero);
        for (const char* error : {"not created", "cannot create", "will not reading", "cannot find"})
            EXPECT_EQ(log.find(error), std::string::npos) << log;
        EXPECT_EQ(hero->getName(), name);
        EXPECT_EQ(hero->getUnitType(), static_cast<int>(UnitType::hero));
        const std::vector<std::string> strikes = {"landmine", "swat", "hero3_bot"};
        // Hero k's skill is the k-th strike of this list.
        EXPECT_EQ(hero->getSkill(), strikes[static_cast<std::size_t>(k - 1)]);
        for (const char* picture : {"_1", "_2", "_3"})
            EXPECT_TRUE(std::ifstream(assetsDir() + "/images/gamescene/" + name + picture + ".png").good());
        hero->setPosition(80, 40);
        scene->addChild(hero.ptr());
        EXPECT_GT(drawnPixels(), 1000) << "standing, it draws";
        hero->removeFromParent();
        // Only the second hero carries a skill that is a UnitSniper.
        const bool sniper =
            std::any_of(hero->getSkills().begin(), hero->getSkills().end(),
                        [](const auto& skill) { return dynamic_cast<UnitSniper*>(skill.ptr()); });
        EXPECT_EQ(sniper, k == 2);
    }
}

TEST_F(ShippedUnitsTest, TheFrostTowerTurnsFiresAndIsUpgradedWhileFiring) {
    // The upgrade level is stored before the tower is made, and the tower reports it back as 1.
    UserData::shared()->tower_upgradeLevel("frost", 1);
    const IntrusivePtr<TestUnit> tower = make("frost1.xml");
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->getName(), "frost");
    EXPECT_EQ(tower->getUpgradeLevel(), 1);
    EXPECT_EQ(tower->getRadius(), 140);
    tower->setPosition(80, 40);
    scene->addChild(tower.ptr());
    EXPECT_GT(drawnPixels(), 1000) << "base and turret draw";

    const IntrusivePtr<TestUnit> creep = make("creep_fast.xml");
    // The creep 70 to the right is within the radius of 140.
    creep->setPosition(150, 40);
    tower->capture_targets({creep});
    tower->update(0.1f);
    EXPECT_EQ(tower->state(), "cocking");
    auto* turret = static_cast<Sprite*>(tower->getChildByName("turret"));
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(
        turret->isFrameDisplayed(ImageManager::shared()->spriteFrame("frost::frost1_idle_0_0001.png")))
        << "the turret faces the creep on its right";

    // Four more frames finish cocking into readyfire, and the next frame fires with the action for
    // facing 0.
    for (int frame = 0; frame < 4; ++frame)
        tower->update(0.1f);
    EXPECT_EQ(tower->state(), "readyfire");
    tower->update(0.1f);
    const IntrusivePtr<Action> fire = tower->getAction("fire0");
    ASSERT_TRUE(fire);
    EXPECT_NE(turret->getActionByTag(static_cast<int>(fire->getObjectId())), nullptr)
        << "the shot flashes the turret in its facing";

    // frost2 is made from the firing tower and goes on in the same state, with the same timer and
    // shots left, at the level-2 radius of 150.
    const IntrusivePtr<TestUnit> upgraded = make("frost2.xml", tower.ptr());
    EXPECT_EQ(upgraded->state(), tower->state());
    EXPECT_FLOAT_EQ(upgraded->timer(), tower->timer());
    EXPECT_EQ(upgraded->charges(), tower->charges());
    EXPECT_EQ(upgraded->getRadius(), 150);

    // With its target gone, twenty frames take the tower through relaxation to sleep.
    tower->capture_targets({});
    for (int frame = 0; frame < 20; ++frame)
        tower->update(0.1f);
    EXPECT_EQ(tower->state(), "sleep") << "relaxed once its target went";
}

// The catalogue of the shipped data, apart from the one the program's
// other tests may have made first.
class ShippedTowers : public qkTowersInfo {};

TEST_F(ShippedUnitsTest, EveryCatalogueTowerIsBuiltAndUpgradedToItsMaximumLevel) {
    ShippedTowers towers;
    std::vector<std::string> names;
    towers.getTowerNames(names);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ImageManager::shared()->loadAtlas("images/towers/" + name + ".plist", name);
        IntrusivePtr<TestUnit> tower = make(name + "1.xml");
        ASSERT_TRUE(tower);
        const int maxLevel = tower->getMaxLevel();
        EXPECT_GT(maxLevel, 1);
        // The catalogue answers 999 for the level past the maximum, and every real level must cost
        // less than that.
        EXPECT_EQ(towers.cost(name, static_cast<unsigned>(maxLevel + 1)), 999u)
            << "priced up to its maximum only";
        for (int level = 1; level <= maxLevel; ++level) {
            SCOPED_TRACE(level);
            // Each later level is made from the one before, as an upgrade.
            if (level > 1) tower = make(name + std::to_string(level) + ".xml", tower.ptr());
            ASSERT_TRUE(tower);
            EXPECT_EQ(tower->getName(), name);
            EXPECT_EQ(tower->getUnitType(), static_cast<int>(UnitType::tower));
            EXPECT_LT(towers.cost(name, static_cast<unsigned>(level)), 999u);
            EXPECT_LT(towers.costLab(name, static_cast<unsigned>(level)), 999u)
                << "the laboratory reaches it";
            const std::string unit = name + std::to_string(level);
            auto* turret = static_cast<Sprite*>(tower->getChildByName("turret"));
            ASSERT_NE(turret, nullptr);
            for (int facing = 0; facing < 360; facing += 45) {
                const std::string angle = std::to_string(facing);
                // Each rotate event must show this level's idle frame for that facing and have a
                // fire action for it.
                tower->runEvent("on_rotate" + angle);
                EXPECT_TRUE(turret->isFrameDisplayed(
                    ImageManager::shared()->spriteFrame(name + "::" + unit + "_idle_" + angle + "_0001.png")))
                    << "facing " << angle;
                EXPECT_TRUE(tower->getAction("fire" + angle)) << "facing " << angle;
            }
            tower->setPosition(80, 40);
            // The tower is drawn on the scene and then taken off it again before the next level is
            // made.
            scene->addChild(tower.ptr());
            EXPECT_GT(drawnPixels(), 1000) << "base and turret draw";
            tower->removeFromParent();
        }
    }
}

// Both air strikes load with their pictures, and their actions time the
// three landings in order before the end of the flight.
TEST_F(ShippedUnitsTest, TheAirStrikesLoadAndLandTheirBombsBeforeTheFlightEnds) {
    RecordingHost host;
    // The bomb and splash sheets are loaded once for both strikes.
    for (const char* sheet : {"projectiles", "watersplash"})
        ImageManager::shared()->loadAtlas(std::string("images/effects/") + sheet + ".plist", sheet);
    for (const char* file : {"airplane_earth.xml", "airplane_water.xml"}) {
        SCOPED_TRACE(file);
        testing::internal::CaptureStdout();
        // Each strike is aimed at (300, 200).
        const IntrusivePtr<Airbomb> strike = Airbomb::create("ini/units", file, Vec2(300, 200));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(strike);
        for (const char* error : {"not created", "cannot create", "cannot find", "no timed action"})
            EXPECT_EQ(log.find(error), std::string::npos) << log;
        std::vector<float> moments;
        // The durations of the three bomb moves and the final place action must never decrease in
        // that order.
        for (const char* action : {"1_bomb_move", "2_bomb_move", "3_bomb_move", "3_place"})
            moments.push_back(dynamic_cast<FiniteTimeAction&>(*strike->getAction(action)).getDuration());
        EXPECT_TRUE(std::is_sorted(moments.begin(), moments.end()));
        const Node* bomb = strike->getChildByName("bomb1");
        ASSERT_NE(bomb, nullptr);
        // The first bomb starts within 0.006 of the x of the first bomb point.
        EXPECT_NEAR(bomb->getPositionX(), strike->getBombPoints()[0].x, 0.006);
    }
}

}  // namespace
}  // namespace engine
