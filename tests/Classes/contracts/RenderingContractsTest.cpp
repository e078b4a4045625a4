// What tower places, decorations, menus and the HUD rely on from rendering,
// textures and text, drawn for real in a headless view: a sprite is the size
// of its picture, a new picture by file replaces the whole of the old one, a
// bitmap-font label keeps and draws its text (and a missing font makes none),
// and textures take the default alpha format the loading screen sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/LabelProtocol.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/PixelFormat.h"
#include "engine/renderer/Texture2D.h"
#include "tests/Classes/contracts/Contract.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace engine;

const Color4B kBackground(0, 0, 0, 255);

class RenderingContracts : public testing_gl::GLContextTest,
                           public testing::WithParamInterface<contracts::Contract<RenderingContracts>> {
public:
    void SetUp() override {
        GLContextTest::SetUp();
        // The scratch folder comes first in the search paths, so the pictures written below are
        // found by bare name. The checkout's assets, taken from GEARFRONT_SOURCE_DIR or else the
        // working directory, supply the bitmap font.
        const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
        FileUtils::getInstance()->setSearchPaths(
            {files.path(), std::string(source ? source : ".") + "/assets"});
        // The three sizes differ, so a count of one colour tells which picture was drawn and how
        // much of it: red 6x4 is 24 pixels, blue 8x8 is 64, green 3x3 is 9.
        picture("red.png", 6, 4, {255, 0, 0, 255});
        picture("blue.png", 8, 8, {0, 0, 255, 255});
        picture("green.png", 3, 3, {0, 255, 0, 255});
        // Contracts add their nodes to this scene, and the director must be running it for
        // drawScene in frame() to draw them.
        scene = Scene::create();
        director->runWithScene(scene);
        // Clears to opaque black, which is kBackground, so drawn() treats every other pixel as
        // something a node drew.
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override {
        // The default alpha format is global texture state, so it is put back here even if a
        // contract stopped between changing and restoring it. The FileUtils singleton's search
        // paths are reset for the same reason.
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        FileUtils::getInstance()->setSearchPaths({});
        GLContextTest::TearDown();
    }

    // A PNG of one colour in the scratch folder.
    void picture(const std::string& name, int width, int height, Color4B colour) {
        testsupport::Image image;
        image.width = width;
        image.height = height;
        // Appends four bytes per pixel, so rgba ends up width*height*4 long, e.g. 6*4*4 = 96 bytes
        // for red.png.
        for (int i = 0; i < width * height; ++i)
            image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        ASSERT_TRUE(testsupport::writePNG(files / name, image));
    }

    // One Director frame, every pixel as drawn (bottom row first).
    std::vector<Color4B> frame() {
        std::vector<Color4B> pixels(kSize * kSize);
        // The read happens inside the director's after-draw event, while the frame is still in the
        // framebuffer. The listener captures pixels by reference, so it is removed before the
        // vector is returned.
        EventListenerCustom* listener = director->getEventDispatcher()->addCustomEventListener(
            "director_after_draw", [&pixels](EventCustom*) {
                // glReadPixels starts at the lower-left corner, so row 0 is the bottom row and
                // at(x, y) uses y up, the same as node positions.
                glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        return pixels;
    }
    int count(const std::vector<Color4B>& pixels, Color4B colour) {
        int n = 0;
        for (const Color4B& pixel : pixels)
            n += pixel == colour;
        return n;
    }
    // Row-major with kSize pixels per row, so at(pixels, 15, 23) reads index 23*kSize+15.
    Color4B at(const std::vector<Color4B>& pixels, int x, int y) { return pixels[y * kSize + x]; }
    // The pixels of the frame that are not background.
    int drawn(const std::vector<Color4B>& pixels) { return kSize * kSize - count(pixels, kBackground); }

    testsupport::TempDirectory files;
    Scene* scene = nullptr;
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

const contracts::Contract<RenderingContracts> kRendering[] = {
    {"ASpriteIsTheSizeOfItsPicture",
     [](RenderingContracts& t) {
         Sprite* sprite = Sprite::create("red.png");
         ASSERT_NE(sprite, nullptr);
         EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
         // With anchor (0,0) the sprite's bottom-left corner sits at (10,20), so it covers x
         // 10..15 and y 20..23. The checks below probe the last pixel inside and the first outside
         // each edge.
         sprite->setAnchorPoint(Vec2(0, 0));
         sprite->setPosition(Vec2(10, 20));
         t.scene->addChild(sprite);
         const std::vector<Color4B> pixels = t.frame();
         EXPECT_EQ(t.count(pixels, kRed), 24);
         EXPECT_EQ(t.at(pixels, 10, 20), kRed);
         EXPECT_EQ(t.at(pixels, 15, 23), kRed);
         EXPECT_EQ(t.at(pixels, 16, 23), kBackground);
         EXPECT_EQ(t.at(pixels, 15, 24), kBackground);
     }},
    {"ANewPictureByFileReplacesTheWholeOldOne",
     [](RenderingContracts& t) {
         Sprite* sprite = Sprite::create("red.png");
         ASSERT_NE(sprite, nullptr);
         sprite->setAnchorPoint(Vec2(0, 0));
         sprite->setPosition(Vec2(10, 20));
         t.scene->addChild(sprite);
         t.frame();
         // The larger picture must bring its own content size and texture rect. If the old 6x4
         // rect stayed, only part of the blue would draw, and the checks for 64 blue and 0 red
         // would fail.
         sprite->setTexture("blue.png");
         EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
         EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 8));
         const std::vector<Color4B> pixels = t.frame();
         EXPECT_EQ(t.count(pixels, kBlue), 64) << "the whole new picture";
         EXPECT_EQ(t.count(pixels, kRed), 0);
         // (17,27) is the top-right pixel of the 8x8 picture at (10,20), which lies outside the
         // old 6x4 area.
         EXPECT_EQ(t.at(pixels, 17, 27), kBlue);
     }},
    {"ABitmapFontLabelKeepsItsTextAndDrawsIt",
     [](RenderingContracts& t) {
         Label* label = Label::createWithBMFont("fonts/helvetica.fnt", "88", TextHAlignment::LEFT, 0, Vec2());
         ASSERT_NE(label, nullptr);
         label->setPosition(Vec2(32, 32));
         t.scene->addChild(label);
         // The text is also read and set through the LabelProtocol interface, which is all that
         // code holding only that interface can use.
         LabelProtocol* text = label;
         EXPECT_EQ(text->getString(), "88");
         // Exact pixel counts depend on the font's glyphs, so only comparisons are made: four
         // digits draw more than two, and an empty string draws nothing.
         const int digits = t.drawn(t.frame());
         EXPECT_GT(digits, 0) << "the two digits are drawn";
         text->setString("8888");
         EXPECT_EQ(label->getString(), "8888");
         EXPECT_GT(t.drawn(t.frame()), digits) << "the counting action's new text shows";
         label->setString("");
         EXPECT_EQ(t.drawn(t.frame()), 0);
     }},
    {"AMissingFontMakesNoLabel",
     [](RenderingContracts&) {
         // The failed load prints to stdout. Capturing the output and fetching it keeps the test
         // log quiet.
         testing::internal::CaptureStdout();
         Label* label = Label::createWithBMFont("fonts/none.fnt", "1", TextHAlignment::LEFT, 0, Vec2());
         testing::internal::GetCapturedStdout();
         EXPECT_EQ(label, nullptr);
     }},
    {"TexturesTakeTheDefaultAlphaFormat",
     [](RenderingContracts& t) {
         // Pins the numeric values of both formats, so a renumbered enum shows up here.
         EXPECT_EQ(static_cast<int>(PixelFormat::RGBA8888), 2);
         EXPECT_EQ(static_cast<int>(PixelFormat::RGBA4444), 8);
         // The default applies when the texture is created, so it is restored right after
         // Sprite::create. The sprite's texture must keep RGBA4444 after that.
         Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
         Sprite* sprite = Sprite::create("green.png");
         Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
         ASSERT_NE(sprite, nullptr);
         EXPECT_EQ(sprite->getTexture()->getPixelFormat(), PixelFormat::RGBA4444);
         sprite->setAnchorPoint(Vec2(0, 0));
         t.scene->addChild(sprite);
         // At the default position with anchor (0,0), all 9 pixels of the 3x3 picture must still
         // read back as pure green despite the 4-bit format.
         EXPECT_EQ(t.count(t.frame(), Color4B(0, 255, 0, 255)), 9) << "drawn all the same";
     }},
};

TEST_P(RenderingContracts, Holds) {
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rendering, RenderingContracts, testing::ValuesIn(kRendering),
                         contracts::nameOf<RenderingContracts>);

}  // namespace
