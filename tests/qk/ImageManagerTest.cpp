// The image name space on generated sheets of coloured frames: frame keys
// against file names, loading and unloading atlases, sprites drawn from
// either, and frame animations from names, parts and numbers.
#include "qk/ImageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ActionAppearance.h"
#include "engine/2d/Animation.h"
#include "engine/2d/AnimationFrame.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/qk/ColouredSheets.h"

namespace engine {
namespace {

// Each sheet frame and each loose image is filled with one of these solid colours, so the pixel a
// sprite draws shows which texture it came from. kBackground matches the clear colour set in
// SetUp, so a sprite that draws nothing reads as kBackground.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBackground(0, 0, 0, 255);

// SetUp writes every sheet and image into a temporary directory and makes it the only search path.
// Each test then loads the atlases it needs and checks keys, textures and drawn colours through
// the shared ImageManager.
class ImageManagerTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        using colouredsheets::writeSheet;
        // The cache keys used by the tests show that sheet "ui/buttons" is read as
        // "ui/buttons.plist" with texture "ui/buttons.png". Frames in it measure 4x4, while loose
        // images measure 8x8.
        writeSheet(dir, "ui/buttons", {{"ok.png", kRed}, {"cancel.png", kGreen}});
        writeSheet(dir, "ui/other", {{"a.png", kBlue}});
        writeSheet(dir, "fx/count", {{"1.png", kRed}, {"2.png", kGreen}, {"3.png", kBlue}});
        // Pages whose frames are named by the files they copy.
        writeSheet(dir, "pages/first", {{"ok.png", kRed}, {"fx/boom_09.png", kWhite}});
        writeSheet(dir, "pages/second", {{"ok.png", kGreen}});
        // "ok.png" exists both as a blue loose file and as a frame in several sheets. Size and
        // colour then tell whether a lookup got the file or a frame.
        colouredsheets::writeImage(dir, "ok.png", kBlue);
        colouredsheets::writeImage(dir, "fx/boom_09.png", kRed);
        colouredsheets::writeImage(dir, "fx/boom_10.png", kGreen);
        // Relative names like "ok.png" resolve only inside the temporary directory.
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        scene = Scene::create();
        director->runWithScene(scene);
        // Black clear colour, equal to kBackground.
        glClearColor(0, 0, 0, 1);
    }

    // The colour the sprite shows at its centre, drawn alone in one frame.
    Color4B drawnColour(Sprite* sprite) {
        // Places the sprite on the same point that pixel() samples below.
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        scene->addChild(sprite);
        Color4B seen;
        // The pixel is read from the "director_after_draw" event, after the scene has been drawn
        // in this frame.
        EventListenerCustom* listener = director->getEventDispatcher()->addCustomEventListener(
            "director_after_draw", [&](EventCustom*) { seen = pixel(kSize / 2, kSize / 2); });
        director->drawScene();
        // Removing both the listener and the child leaves the scene empty, so the next call draws
        // only its own sprite.
        director->getEventDispatcher()->removeEventListener(listener);
        scene->removeChild(sprite);
        return seen;
    }

    TextureCache* textures() const { return director->getTextureCache(); }

    testsupport::TempDirectory dir;
    Scene* scene = nullptr;
    // The shared instance: every test registers into and queries the same manager.
    ImageManager* images = ImageManager::shared();
};

// An "atlas::frame" key gives the 4x4 red frame. The bare "ok.png" ignores the frame of the same
// name and loads the 8x8 blue file.
TEST_F(ImageManagerTest, AFrameKeyShowsTheFrameAndAPlainNameTheFile) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    Sprite* frame = ImageManager::sprite("buttons::ok.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(4, 4));
    EXPECT_EQ(drawnColour(frame), kRed);
    EXPECT_EQ(drawnColour(ImageManager::sprite("buttons::cancel.png")), kGreen);

    Sprite* file = ImageManager::sprite("ok.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(8, 8)) << "the file, not the frame of the same name";
    EXPECT_EQ(drawnColour(file), kBlue);
}

TEST_F(ImageManagerTest, KeysAreTheAtlasNameOrTheSheetPath) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    // Loading the same sheet again under an empty name registers its frames under the sheet path
    // as well.
    images->loadAtlas("ui/buttons.plist", "");
    EXPECT_NE(images->spriteFrame("buttons::ok.png"), nullptr);
    EXPECT_NE(images->spriteFrame("ui/buttons.plist::ok.png"), nullptr) << "an empty name uses the path";
    EXPECT_EQ(images->spriteFrame("buttons::ok.png")->getTexture(),
              images->spriteFrame("ui/buttons.plist::ok.png")->getTexture())
        << "both names share the sheet's texture";
    // loadAtlas registers nothing under the bare frame name, and an unknown frame in a known atlas
    // gives nullptr.
    EXPECT_EQ(images->spriteFrame("ok.png"), nullptr);
    EXPECT_EQ(images->spriteFrame("buttons::missing.png"), nullptr);
}

// A second load under an existing name keeps the frame objects already registered. A different
// sheet under that name only adds its own keys.
TEST_F(ImageManagerTest, LoadingAgainKeepsTheRegisteredFrames) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    SpriteFrame* first = images->spriteFrame("buttons::ok.png");
    images->loadAtlas("ui/other.plist", "buttons");
    images->loadAtlas("ui/buttons.plist", "buttons");
    EXPECT_EQ(images->spriteFrame("buttons::ok.png"), first);
    EXPECT_NE(images->spriteFrame("buttons::a.png"), nullptr) << "another sheet adds its own keys";
}

TEST_F(ImageManagerTest, AMissingSheetOrTextureRegistersNothing) {
    // Only the plist is written; its texture image is never created.
    dir.write("ui/lonely.plist",
              sheetfixtures::sheet({{"ok.png", sheetfixtures::frame2(0, 0, 4, 4, false)}}, 2));
    // Captures stdout so the logged load failures stay out of the test output.
    testing::internal::CaptureStdout();
    images->loadAtlas("ui/nowhere.plist", "x");
    images->loadAtlas("ui/lonely.plist", "y");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(images->spriteFrame("x::ok.png"), nullptr);
    EXPECT_EQ(images->spriteFrame("y::ok.png"), nullptr);
}

// Unloading "ui" must erase "ui::" keys from both sheets but not "ui2::" keys, so the match
// includes the separator. The texture leaves the cache only when none of its frames stay
// registered, so "ui/other.png" stays for "ui2".
TEST_F(ImageManagerTest, UnloadingAnAtlasKeepsNamesThatOnlyShareItsStart) {
    images->loadAtlas("ui/buttons.plist", "ui");
    images->loadAtlas("ui/other.plist", "ui2");
    images->loadAtlas("ui/other.plist", "ui");
    ASSERT_NE(textures()->getTextureForKey("ui/buttons.png"), nullptr);
    images->unloadAtlas("ui");
    EXPECT_EQ(images->spriteFrame("ui::ok.png"), nullptr);
    EXPECT_EQ(images->spriteFrame("ui::a.png"), nullptr);
    EXPECT_NE(images->spriteFrame("ui2::a.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("ui/buttons.png"), nullptr)
        << "the texture of the last frame erased, ui::ok.png, leaves the cache";
    EXPECT_NE(textures()->getTextureForKey("ui/other.png"), nullptr);
    EXPECT_EQ(drawnColour(ImageManager::sprite("ui2::a.png")), kBlue);
    // Unloading an atlas again, or one never loaded, is expected to be harmless.
    images->unloadAtlas("ui");
    images->unloadAtlas("nothing");
}

// loadAtlasUnderFileNames also registers each frame under its bare name. When two pages share a
// name, the page loaded first keeps it.
TEST_F(ImageManagerTest, APageStandsInForItsFilesUntilItIsUnloaded) {
    images->loadAtlasUnderFileNames("pages/first.plist", "first");
    images->loadAtlasUnderFileNames("pages/second.plist", "second");
    SpriteFrame* page = images->spriteFrame("first::ok.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(images->spriteFrame("ok.png"), page);
    EXPECT_EQ(images->spriteFrame("second::ok.png")->getTexture(),
              textures()->getTextureForKey("pages/second.png"));
    EXPECT_EQ(drawnColour(ImageManager::sprite("ok.png")), kRed) << "the first page keeps the file name";
    // Numbered names resolve through the bare-name keys: 09 comes from the first page, while 10 is
    // in no page and falls back to its loose file.
    Animation* animation = createAnimation("fx/boom_", 9, 10, ".png", 1.0f);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames()[0]->getSpriteFrame(), images->spriteFrame("fx/boom_09.png"));
    EXPECT_EQ(animation->getFrames()[0]->getSpriteFrame()->getTexture(), page->getTexture());
    EXPECT_EQ(animation->getFrames()[1]->getSpriteFrame()->getTextureFileName(), "fx/boom_10.png");

    images->unloadAtlas("first");
    EXPECT_EQ(images->spriteFrame("fx/boom_09.png"), nullptr);
    // Unloading the first page frees "ok.png" without handing it to the second page.
    EXPECT_EQ(images->spriteFrame("ok.png"), nullptr) << "the second page never took the name";
    EXPECT_EQ(textures()->getTextureForKey("pages/first.png"), nullptr);
    Sprite* file = ImageManager::sprite("ok.png");
    EXPECT_EQ(file->getContentSize(), Size(8, 8));
    EXPECT_EQ(drawnColour(file), kBlue) << "the file again";
}

// An unknown key logs a message and still returns a non-null, zero-sized sprite. Scaling and
// fading it must not make it draw anything.
TEST_F(ImageManagerTest, UnknownNameIsLoggedAndGivesAnEmptySprite) {
    testing::internal::CaptureStdout();
    Sprite* sprite = ImageManager::sprite("buttons::nowhere.png");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Sprite with resource [buttons::nowhere.png] not created."), std::string::npos)
        << output;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    sprite->setScale(20);
    sprite->runAction(FadeOut::create(1));
    EXPECT_EQ(drawnColour(sprite), kBackground) << "it draws nothing";
}

// Each atlas is only marked here; nothing is unloaded until unloadMarkedAtlases. The sprites
// retained below test which textures survive that call.
TEST_F(ImageManagerTest, UnloadingMarkedAtlasesDropsTexturesNobodyUses) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    images->loadAtlas("ui/other.plist", "other");
    images->markAtlasForUnload("buttons");
    images->markAtlasForUnload("other");
    Sprite* heldFrame = ImageManager::sprite("buttons::ok.png");
    heldFrame->retain();
    Sprite* heldFile = Sprite::create("ok.png");
    heldFile->retain();
    // This texture enters the cache directly, with no atlas and no sprite, so the purge of unused
    // textures must drop it.
    ASSERT_NE(textures()->addImage("fx/boom_09.png"), nullptr);

    images->unloadMarkedAtlases();
    EXPECT_EQ(images->spriteFrame("buttons::ok.png"), nullptr);
    EXPECT_EQ(images->spriteFrame("other::a.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("ui/buttons.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("ui/other.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("fx/boom_09.png"), nullptr) << "used by nobody";
    EXPECT_EQ(textures()->getTextureForKey("ok.png"), heldFile->getTexture()) << "a sprite holds it";
    // The retained sprite keeps the texture alive even though its frame key is gone.
    EXPECT_EQ(drawnColour(heldFrame), kRed) << "the sprite keeps the texture of its unloaded frame";

    // Marks are not cleared by unloading, so reloading "buttons" and unloading again drops it once
    // more.
    images->loadAtlas("ui/buttons.plist", "buttons");
    images->unloadMarkedAtlases();
    EXPECT_EQ(images->spriteFrame("buttons::ok.png"), nullptr) << "marks stay after unloading";
    heldFrame->release();
    heldFile->release();
}

// Ending the director and running one loop destroys it. The manager must then drop every atlas,
// including path-named ones and bare file-name keys.
TEST_F(ImageManagerTest, TheDirectorsPurgeUnloadsEveryAtlas) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    images->loadAtlas("ui/other.plist", "");
    images->loadAtlasUnderFileNames("pages/first.plist", "first");
    director->end();
    director->mainLoop();
    ASSERT_EQ(Director::findInstance(), nullptr);
    EXPECT_EQ(images->spriteFrame("buttons::ok.png"), nullptr)
        << "no frame keeps a texture past its GL context";
    EXPECT_EQ(images->spriteFrame("ui/other.plist::a.png"), nullptr);
    EXPECT_EQ(images->spriteFrame("ok.png"), nullptr) << "file names go with their page";
}

// The frame names of an animation: the registered key when the frame is
// registered, else the file name of its whole-image frame.
std::vector<std::string> frameNames(Animation* animation) {
    // Starts from the texture file name, which is the whole name of a frame built from a loose
    // image.
    std::vector<std::string> names;
    for (AnimationFrame* frame : animation->getFrames()) {
        SpriteFrame* sprite = frame->getSpriteFrame();
        std::string name = sprite->getTextureFileName();
        // Replaces that name with the registered key when this exact frame object is registered
        // under one of the keys used by these tests.
        for (const char* key : {"count::1.png", "count::2.png", "count::3.png", "buttons::ok.png"}) {
            if (ImageManager::shared()->spriteFrame(key) == sprite) name = key;
        }
        names.push_back(name);
    }
    return names;
}

// The fixed list of cases below covers both directions: "fx/boom_" from 9 to 10 pads both numbers
// to two digits, giving 09 and 10. A descending range counts down, and equal bounds give one
// frame.
TEST_F(ImageManagerTest, NumberedNamesArePaddedToTheWiderBoundInEitherDirection) {
    images->loadAtlas("fx/count.plist", "count");
    struct Case {
        const char* what;
        std::string prefix;
        int first;
        int last;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"9 to 10", "fx/boom_", 9, 10, {"fx/boom_09.png", "fx/boom_10.png"}},
        {"3 down to 1", "count::", 3, 1, {"count::3.png", "count::2.png", "count::1.png"}},
        {"one number", "count::", 2, 2, {"count::2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation* animation = createAnimation(c.prefix, c.first, c.last, ".png", 1.0f);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(frameNames(animation), c.names);
        // Each animation created this way plays once.
        EXPECT_EQ(animation->getLoops(), 1u);
    }
}

// The duration is the total for all frames: 0.7 spread over 7 names gives 0.1 per frame. Repeated
// names each add a frame.
TEST_F(ImageManagerTest, TheDurationIsSharedByTheFrames) {
    images->loadAtlas("fx/count.plist", "count");
    Animation* animation = createAnimation("count::", {"1", "2", "3", "2", "1", "2", "3"}, ".png", 0.7f);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames().size(), 7u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.7f);
}

// A list may mix registered keys with loose paths. A loose path becomes a frame covering its whole
// 8x8 image.
TEST_F(ImageManagerTest, PlainPathsInAListBecomeWholeImageFrames) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    Animation* animation = createAnimation({"buttons::ok.png", "fx/boom_10.png"}, 1.0f);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(frameNames(animation), (std::vector<std::string>{"buttons::ok.png", "fx/boom_10.png"}));
    SpriteFrame* whole = animation->getFrames()[1]->getSpriteFrame();
    EXPECT_EQ(whole->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(drawnColour(Sprite::createWithSpriteFrame(whole)), kGreen);
}

// One unresolved name among valid ones fails the whole animation and logs that path. Empty name
// lists also give nullptr.
TEST_F(ImageManagerTest, NoAnimationForAMissingNameOrNoNames) {
    images->loadAtlas("ui/buttons.plist", "buttons");
    testing::internal::CaptureStdout();
    EXPECT_EQ(createAnimation({"buttons::ok.png", "fx/boom_11.png", "buttons::cancel.png"}, 1.0f), nullptr);
    EXPECT_EQ(createAnimation(std::vector<std::string>{}, 1.0f), nullptr);
    EXPECT_EQ(createAnimation("fx/", std::vector<std::string>{}, ".png", 1.0f), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("cannot create animation. Path [fx/boom_11.png]."), std::string::npos) << output;
}

}  // namespace
}  // namespace engine
