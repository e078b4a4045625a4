// The level-loading scene: which units a level file names for each mode,
// which sheets a level gets for its units and the hero, a level that starts
// whatever its lists and files, the sheets a level loads in play, the
// one live instance the level asks, and the bar on the way back.
#include "Classes/scenes/LoadLevelScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "qk/ImageManager.h"
#include "tests/Classes/scenes/ScreenTest.h"

namespace engine {
namespace {

using Names = std::set<std::string>;

// Modes 2, 3 and 0 read <waves_hard> and mode 1 reads <waves>. Each wave and creep contributes its
// name, or its defaultname when it has no name, or "" when it has neither. The set also makes "a"
// count once. For example, in mode 1 the creep with both attributes gives "d" not "c", and the
// bare creep and bare wave give "".
TEST(LoadLevelSceneUnits, EachModeReadsItsWavesAndTheirEntriesNames) {
    pugi::xml_document level;
    ASSERT_TRUE(level.load_string(R"(<level>
        <waves>
          <wave defaultname="a"><creep name="b"/><creep/><creep defaultname="c" name="d"/></wave>
          <wave name="a"/>
          <wave/>
        </waves>
        <waves_hard><wave defaultname="h"><creep defaultname="i"/></wave></waves_hard>
      </level>)"));
    struct Case {
        int mode;
        Names names;
    };
    for (const Case& c :
         {Case{1, {"", "a", "b", "d"}}, Case{2, {"h", "i"}}, Case{3, {"h", "i"}}, Case{0, {"h", "i"}}})
        EXPECT_EQ(LoadLevelScene::levelUnits(level.document_element(), c.mode), c.names) << "mode " << c.mode;
    // A null node, as for an absent level file, yields an empty set instead of failing.
    EXPECT_EQ(LoadLevelScene::levelUnits(pugi::xml_node(), 1), Names{}) << "no level file";
}

// The lists "" and "unused" are there to show that only lists named by the level's units are
// loaded. Map 7 names a unit "", yet list "" must still not load.
class LoadLevelSceneTest : public testsupport::ScreenTest {
protected:
    // Loading lists whose sheets name their list; only the level's matter.
    static constexpr const char* kLists = R"(<loading><resources>
        <list name="a"><s path="a.plist" name="A"/></list>
        <list name="b"><s path="b1.plist" name="B1"/><s path="b2.plist" name="B2"/></list>
        <list name=""><s path="empty.plist" name="E"/></list>
        <list name="unused"><s path="u.plist" name="U"/></list>
        <list name="game"><s path="g.plist" name="G"/></list>
        <list name="hero1"><s path="h1.plist" name="H1"/></list>
        <list name="hero3"><s path="h3.plist" name="H3"/></list>
      </resources></loading>)";

    // Keeps only the second member of each atlas pair, the sheet name, so the order can be
    // compared directly.
    static std::vector<std::string> atlasNames(const LoadLevelScene& scene) {
        std::vector<std::string> names;
        for (const auto& atlas : scene.levelAtlases())
            names.push_back(atlas.second);
        return names;
    }
};

TEST_F(LoadLevelSceneTest, ALevelGetsItsUnitsListsOnceThenTheGameAndTheHerosList) {
    mirrorAssets();
    replaceAsset("ini/gamescene/loading.xml", kLists);
    files.write("assets/ini/maps/map7.xml",
                "<level><waves><wave defaultname=\"b\"><creep name=\"a\"/></wave><wave name=\"a\"/><wave/>"
                "</waves></level>");
    using Atlases = std::vector<std::string>;
    Atlases firstHero;
    Atlases thirdHero;
    int queued = 0;
    // The units of map 7 in mode 1 are {"", "a", "b"}. "a" appears twice in the file but its list
    // is loaded once, and "" loads nothing. The "game" list comes next, then "hero" plus the
    // current hero index plus one: index 0 gives hero1 and index 2 gives hero3.
    ASSERT_TRUE(play(2, {{1, [&] {
                              UserData::shared()->hero_setCurrent(0);
                              const IntrusivePtr<LoadLevelScene> scene = LoadLevelScene::create(7, 1);
                              firstHero = atlasNames(*scene);
                              auto* loader = dynamic_cast<LayerLoader*>(
                                  scene->getChildByTag(LoadLevelScene::kLoaderTag));
                              ASSERT_NE(loader, nullptr);
                              queued = loader->getQueueLength();
                              UserData::shared()->hero_setCurrent(2);
                              thirdHero = atlasNames(*LoadLevelScene::create(7, 1));
                          }}}));
    EXPECT_EQ(firstHero, (Atlases{"A", "B1", "B2", "G", "H1"}));
    // Five queued items match the five sheets, so the loader receives every sheet and nothing
    // else.
    EXPECT_EQ(queued, 5) << "what the loader was given";
    EXPECT_EQ(thirdHero, (Atlases{"A", "B1", "B2", "G", "H3"}));
}

// The cases run in order and share one mirrored asset set, so the last case's removed level file
// stays removed. A damaged layout or a missing level file must be logged by its path, and the
// level must start anyway.
TEST_F(LoadLevelSceneTest, TheLevelStartsWithoutListsAndDespiteMissingOrDamagedFiles) {
    mirrorAssets();
    struct Case {
        const char* name;
        const char* loading;
        const char* removed;
        const char* logged;
    };
    // The level's map picture stays: without it the level scene stops.
    const Case cases[] = {
        {"no list matches", "<loading><resources><list name=\"x\"/></resources></loading>", nullptr, nullptr},
        {"damaged loading layout", "<loading><resources>", nullptr, "ini/gamescene/loading.xml"},
        {"missing level file", "<loading/>", "ini/maps/map0.xml", "ini/maps/map0.xml"},
    };
    for (const Case& c : cases) {
        replaceAsset("ini/gamescene/loading.xml", c.loading);
        if (c.removed) removeAsset(c.removed);
        bool pushed = false;
        testing::internal::CaptureStdout();
        // The scene is pushed only on the first frame. The run then waits until the level scene is
        // running or the frame limit passes.
        const bool started = playUntil(kBackgroundLoadFrames, [&](int) {
            if (!pushed) Director::getInstance()->pushScene(LoadLevelScene::create(0, 1).ptr());
            pushed = true;
            return GameGS::getInstance() && GameGS::getInstance()->isRunning();
        });
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(started) << c.name;
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        }
    }
}

// An unknown list name loads nothing. The known list's sheets arrive as RGBA4444 textures, and the
// default format reads RGBA8888 again afterwards.
TEST_F(LoadLevelSceneTest, AListLoadedInPlayHasRGBA4444TexturesAndLeavesTheDefaultAtRGBA8888) {
    mirrorAssets();
    replaceAsset("ini/gamescene/loading.xml", R"(<loading><resources><list name="two">
        <s path="images/towers/minigun.plist" name="m"/><s path="images/towers/tesla.plist" name="t"/>
      </list></resources></loading>)");
    // No menu preload runs beside it.
    startInLevelOne = true;
    std::vector<PixelFormat> formats;
    PixelFormat defaultAfter = PixelFormat::None;
    bool unknownLoadedNothing = false;
    ASSERT_TRUE(play(
        2,
        {{1, [&] {
              const IntrusivePtr<LoadLevelScene> scene = LoadLevelScene::create(0, 1);
              scene->loadResources("none");
              // Frames are looked up as "<sheet name>::<frame>", so finding none here proves
              // "none" loaded neither sheet.
              unknownLoadedNothing = !ImageManager::shared()->spriteFrame("m::minigun1_base_still_0001.png");
              scene->loadResources("two");
              for (const char* key : {"m::minigun1_base_still_0001.png", "t::tesla1_base_still_0001.png"}) {
                  SpriteFrame* frame = ImageManager::shared()->spriteFrame(key);
                  ASSERT_NE(frame, nullptr) << key;
                  formats.push_back(frame->getTexture()->getPixelFormat());
              }
              defaultAfter = Texture2D::getDefaultAlphaPixelFormat();
          }}}));
    EXPECT_TRUE(unknownLoadedNothing);
    EXPECT_EQ(formats, (std::vector<PixelFormat>{PixelFormat::RGBA4444, PixelFormat::RGBA4444}));
    EXPECT_EQ(defaultAfter, PixelFormat::RGBA8888);
}

// The instance follows the newest scene. Destroying an older one leaves it alone, and destroying
// the newest one clears it to null.
TEST_F(LoadLevelSceneTest, DestroyingAnOlderSceneKeepsTheNewerOneLive) {
    startInLevelOne = true;
    ASSERT_TRUE(play(2, {{1, [&] {
                              IntrusivePtr<LoadLevelScene> older = LoadLevelScene::create(0, 1);
                              IntrusivePtr<LoadLevelScene> newer = LoadLevelScene::create(0, 1);
                              EXPECT_EQ(LoadLevelScene::getInstance(), newer.ptr());
                              older.reset(nullptr);
                              EXPECT_EQ(LoadLevelScene::getInstance(), newer.ptr());
                              newer.reset(nullptr);
                              EXPECT_EQ(LoadLevelScene::getInstance(), nullptr);
                          }}}));
}

// After the level is popped, the loading scene shows its bar again. The expected readings fit a
// bar that fills evenly over about 120 frames: 2, 62 and 121 frames after the pop give about 0, 50
// and 100 percent.
TEST_F(LoadLevelSceneTest, OnTheWayBackTheBarShowsAndFillsOverTheWait) {
    bool pushed = false;
    int backAt = -1;
    struct Look {
        int after;
        bool shown = false;
        float percent = -1.0f;
    };
    // Only after is given; each look starts hidden at -1 percent, so an unrecorded look fails.
    Look looks[] = {{2}, {2 + 60}, {2 + 119}};
    const bool back = playUntil(kBackgroundLoadFrames, [&](int frame) {
        if (!pushed) Director::getInstance()->pushScene(LoadLevelScene::create(0, 1).ptr());
        pushed = true;
        // Until the level runs, every frame returns early. The pop happens once, and its frame
        // becomes the base for all three looks.
        if (backAt < 0) {
            if (!GameGS::getInstance() || !GameGS::getInstance()->isRunning()) return false;
            Director::getInstance()->popScene();
            backAt = frame;
        }
        // The loader is fetched from whatever loading scene is live on each frame, since after the
        // pop that scene is the one showing.
        auto* loader = dynamic_cast<LayerLoader*>(
            LoadLevelScene::getInstance()->getChildByTag(LoadLevelScene::kLoaderTag));
        for (Look& look : looks) {
            if (frame != backAt + look.after) continue;
            look.shown = loader->isVisible();
            look.percent = loader->getProgressBar()->getPercentage();
        }
        // The run ends on the last look's frame, so the third reading is always taken.
        return frame == backAt + looks[2].after;
    });
    ASSERT_TRUE(back);
    const float expected[] = {0.0f, 50.0f, 100.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(looks[i].shown) << looks[i].after << " frames back";
        // The three-percent tolerance lets a reading differ from the ideal by a frame or two; at
        // 121 frames the bar is expected full.
        EXPECT_NEAR(looks[i].percent, expected[i], 3.0f) << looks[i].after << " frames back";
    }
}

}  // namespace
}  // namespace engine
