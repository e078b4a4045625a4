/*
 * Tests Label in its four kinds: character map, bitmap font, outline font and system font. Each
 * kind is checked by its content size, by the letter positions in its layout and by the colours of
 * sampled pixels after drawing. drawLabel clears the frame to black, resets the renderer's batch
 * counter, visits the label with an identity parent transform and renders, so pixel reads and
 * getDrawnBatches see only that label. Design coordinates therefore map to window pixels as they
 * stand: a label at (10, 20) starts drawing at pixel (10, 20). LabelHudTest instead runs a whole
 * battle scene with labels on top and bounds the draw calls of a full frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/2d/BattleScene.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/TextureFiles.h"
#include "tests/support/TempDirectory.h"

using namespace engine;

namespace {

class LabelTest : public testing_gl::GLContextTest {
protected:
    // A character map of 10 cells of 8 x 16 pixels for '0' to '9': each cell
    // opaque white, its top-left pixel row red so positions can be told.
    Texture2D* digits() {
        // 80 x 16 pixels at 4 bytes each, every byte 255; 80 is 10 cells of 8.
        std::vector<unsigned char> pixels(80 * 16 * 4, 255);
        auto* texture = new Texture2D();
        EXPECT_TRUE(
            texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 80, 16, Size(80, 16)));
        texture->autorelease();
        return texture;
    }
    void drawLabel(Label* label) {
        Renderer* renderer = director->getRenderer();
        clear(0, 0, 0, 1);
        // Zeroed first, so the batch count afterwards is this label's alone.
        renderer->setDrawnBatches(0);
        label->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
    }
    // The label's bottom-left corner at (10, 10), its text yellow.
    void drawYellowFrom10x10(Label* label) {
        // With anchor (0, 0) the position is the label's bottom-left corner.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(10, 10));
        label->setColor(Color3B(255, 255, 0));
        drawLabel(label);
    }
    static TTFConfig dejaVu(int size) {
        TTFConfig config;
        config.fontFilePath = testsupport::kDejaVuSans;
        config.fontSize = size;
        return config;
    }
};

TEST_F(LabelTest, ACharMapLabelIsMeasuredAndDrawnInOneCall) {
    // Cells are 8 wide and 16 high, and the first cell holds '0'.
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    label->setString("123");
    // Three 8-px cells side by side give 24 x 16.
    EXPECT_EQ(label->getContentSize(), Size(24, 16));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 20));
    label->setColor(Color3B(0, 255, 0));
    drawLabel(label);
    // A character map label draws all its letters in a single batch.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    // At (10, 20) the text covers x 10 to 33 and y 20 to 35, so (12, 22) and (33, 35) are inside.
    EXPECT_EQ(pixel(12, 22), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(33, 35), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(35, 22), Color4B(0, 0, 0, 255)) << "the text ends at x 34";
    EXPECT_EQ(pixel(12, 37), Color4B(0, 0, 0, 255)) << "and at y 36";
}

TEST_F(LabelTest, AShadowIsDrawnUnderTheTextAtItsOffset) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("1");
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 20));
    // An offset of (4, -4) moves the shadow 4 right and 4 down.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4));
    drawLabel(label);
    // Where text and shadow overlap, the text's own white wins.
    EXPECT_EQ(pixel(12, 22), Color4B(255, 255, 255, 255));
    // The shadow covers x 14 to 21 and y 16 to 31, so (16, 17) lies under the shadow and below the
    // text.
    EXPECT_EQ(pixel(16, 17), Color4B(0, 0, 255, 255)) << "below and right of the text";
    label->disableEffect(Label::LabelEffect::SHADOW);
    drawLabel(label);
    EXPECT_EQ(pixel(16, 17), Color4B(0, 0, 0, 255));
}

TEST_F(LabelTest, TheSameTextDoesNotLayOutAgain) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("42");
    // Reading the content size lays the label out and clears its dirty flag.
    label->getContentSize();
    EXPECT_FALSE(label->isContentDirty());
    // Setting the same text again does not mark the label dirty; only a different string does.
    label->setString("42");
    EXPECT_FALSE(label->isContentDirty());
    label->setString("43");
    EXPECT_TRUE(label->isContentDirty());
}

TEST_F(LabelTest, LinesAndTheBoxFollowTheText) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("1\n2");
    EXPECT_EQ(label->getStringNumLines(), 2);
    // A trailing line feed does not start a counted line.
    label->setString("1\n");
    EXPECT_EQ(label->getStringNumLines(), 1);
    label->setString("12\n3");
    // A box 40 wide with right alignment moves each line to end at 40.
    label->setDimensions(40, 0);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getContentSize().width, 40);
    const std::vector<LetterInfo>& letters = label->getLayout().letters;
    EXPECT_EQ(letters[0].position.x, 24) << "the first line ends at 16 and moves 24 right";
    // Letter 2 is the line feed, so letter 3 is '3', which is 8 wide: 40 - 8 = 32.
    EXPECT_EQ(letters[3].position.x, 32);
}

TEST_F(LabelTest, AFontThatCannotLoadLeavesASystemFontLabel) {
    TTFConfig missing = dejaVu(12);
    missing.fontFilePath = "/no/such/font.ttf";
    // A font file that cannot be loaded gives no TTF label at all.
    EXPECT_EQ(Label::createWithTTF(missing, "x"), nullptr);
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("12");
    // An existing label that is given the missing font reports failure and becomes a system font
    // label.
    EXPECT_FALSE(label->setTTFConfig(missing));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getSystemFontSize(), 12);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getString(), "12") << "the text stays";
    EXPECT_GT(label->getContentSize().width, 0) << "drawn by the system font now";
}

TEST_F(LabelTest, SystemFontTextCoversItsBox) {
    Label* label = Label::createWithSystemFont("Hi", "Helvetica", 24);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 10);
    EXPECT_GT(size.height, 10);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(2, 2));
    drawLabel(label);
    int lit = 0;
    // A pixel counts as lit when its red is above 128 on the black background.
    for (int y = 2; y < 2 + static_cast<int>(size.height); ++y) {
        for (int x = 2; x < 2 + static_cast<int>(size.width); ++x)
            lit += pixel(x, y).r > 128;
    }
    EXPECT_GT(lit, 20) << "some of the box is text";
}

TEST_F(LabelTest, OutlineFontTextIsDrawnWithItsColour) {
    Label* label = Label::createWithTTF(dejaVu(32), "HH");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 10));
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 30);
    drawLabel(label);
    int red = 0, other = 0;
    for (int y = 10; y < 10 + static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            const Color4B p = pixel(x, y);
            // Strong red with little green is text; any green above 50 would mean a colour other
            // than the red that was set.
            red += p.r > 200 && p.g < 50;
            other += p.g > 50;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTest, BitmapFontKerningMovesOnlyTheSecondLetter) {
    Label* label = Label::createWithBMFont(testsupport::fontFixture("known.fnt"), "AV");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    // Reading the size forces the layout before the letters are read.
    label->getContentSize();
    const std::vector<LetterInfo>& kerned = label->getLayout().letters;
    EXPECT_EQ(kerned[0].position.x, 0);
    EXPECT_EQ(kerned[1].position.x, 9) << "A's advance 11, V's offset 1, the pair -3";
    EXPECT_EQ(label->getContentSize().width, 19) << "the advances 11 and 11 and the pair's -3";
    // Reversed, the pair is V then A, and the font has no kerning for it.
    label->setString("VA");
    label->getContentSize();
    EXPECT_EQ(label->getLayout().letters[0].position.x, 1) << "V's own offset";
    EXPECT_EQ(label->getLayout().letters[1].position.x, 11) << "no pair for V, A: A at V's advance";
}

TEST_F(LabelTest, BitmapFontLettersAreDrawnFromTheirPage) {
    Label* label = Label::createWithBMFont(testsupport::fontFixture("known.fnt"), "AV");
    ASSERT_NE(label, nullptr);
    // The label's bottom is at 10, so the line's top is at 30 and the glyphs cover y 12 to 27.
    drawYellowFrom10x10(label);
    // The line is 20 high; both glyphs hang 2 below its top and are 16 high.
    EXPECT_EQ(pixel(12, 20), Color4B(255, 255, 0, 255)) << "A over x 10 to 20";
    EXPECT_EQ(pixel(27, 20), Color4B(255, 255, 0, 255)) << "V over x 19 to 29";
    EXPECT_EQ(pixel(31, 20), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixel(12, 29), Color4B(0, 0, 0, 255)) << "above the glyphs";
    EXPECT_EQ(pixel(12, 11), Color4B(0, 0, 0, 255)) << "below them";
}

// As common tools write a font: two pages, one name unquoted, CR LF line
// ends, tabs between fields and a blank line. The letter lives on page 1;
// page 0 is clear, so a letter drawn from the wrong page leaves no trace.
TEST_F(LabelTest, EachLetterOfATwoPageFontIsDrawnFromItsOwnPage) {
    testsupport::TempDirectory dir;
    // Page 0 is fully transparent and page 1 opaque white, so only page 1 can leave colour behind.
    dir.write("font_00.png", texturefiles::solidPNG(32, 32, Color4B(0, 0, 0, 0)));
    dir.write("font_01.png", texturefiles::solidPNG(32, 32, Color4B(255, 255, 255, 255)));
    const std::string fnt = dir.write(
        "two.fnt",
        "info face=\"Two\" size=16 padding=0,0,0,0\r\n"
        "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=2\r\n"
        "page id=0 file=font_00.png\r\n"
        "page\tid=1\tfile=\"font_01.png\"\r\n"
        "\r\n"
        "chars count=1\r\n"
        "char id=65\tx=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=11 page=1 chnl=15\r\n");
    // Both letters come from page 1; the second starts one advance on, at 10 + 11 = 21.
    Label* label = Label::createWithBMFont(fnt, "AA");
    ASSERT_NE(label, nullptr);
    drawYellowFrom10x10(label);
    EXPECT_EQ(pixel(12, 20), Color4B(255, 255, 0, 255)) << "the first A, over x 10 to 20";
    EXPECT_EQ(pixel(25, 20), Color4B(255, 255, 0, 255)) << "the second, over x 21 to 31";
    EXPECT_EQ(pixel(12, 29), Color4B(0, 0, 0, 255)) << "above the letters";
}

TEST_F(LabelTest, UnloadableBitmapFontsGiveNoLabel) {
    testsupport::TempDirectory dir;
    EXPECT_EQ(Label::createWithBMFont("/no/such/font.fnt", "x"), nullptr);
    // A file that begins with a NUL byte, even one followed by a common line, gives no label.
    EXPECT_EQ(
        Label::createWithBMFont(dir.write("zero.fnt", std::string(1, '\0') + "common lineHeight=20\n"), "x"),
        nullptr);
}

TEST_F(LabelTest, LabelsOfOneFontShareItsAtlas) {
    Label* first = Label::createWithBMFont(testsupport::fontFixture("known.fnt"), "A");
    Label* second = Label::createWithBMFont(testsupport::fontFixture("known.fnt"), "V");
    ASSERT_NE(first, nullptr);
    // Both labels draw from a single atlas, with a reference count of 2.
    EXPECT_EQ(first->getFontAtlas(), second->getFontAtlas());
    EXPECT_EQ(first->getFontAtlas()->getReferenceCount(), 2u);
}

TEST_F(LabelTest, ALetterBecomesASpriteThatDrawsIt) {
    Label* label = Label::createWithBMFont(testsupport::fontFixture("known.fnt"), "AV");
    // Asking for a letter makes a sprite for it the first time.
    Sprite* v = label->getLetter(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(label->getLetter(1), v) << "made once";
    // V starts at x 9 and is 10 wide, which puts its centre at 14; its top is 18 (line top 20
    // minus 2) and half its height is 8.
    EXPECT_EQ(v->getPosition(), Vec2(9 + 5, 18 - 8)) << "the letter's centre";
    // V's image starts 12 pixels into its page.
    EXPECT_EQ(v->getTextureRect(), Rect(12, 0, 10, 16));
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 10));
    // Moving the sprite 30 up moves the V that the label draws.
    v->setPosition(v->getPosition() + Vec2(0, 30));
    drawLabel(label);
    EXPECT_EQ(pixel(27, 20), Color4B(0, 0, 0, 255)) << "V moved with its sprite";
    // 27 is 10 + 17 inside V, and 50 is its old row 20 plus 30; it is white because no colour was
    // set.
    EXPECT_EQ(pixel(27, 50), Color4B(255, 255, 255, 255));
    label->setString("A");
    label->getContentSize();
    // Shrinking the text to one letter removes the sprite of the letter past the end from the
    // label.
    EXPECT_EQ(v->getParent(), nullptr) << "a letter past the new text goes";
    // A system font label has no letter sprites.
    EXPECT_EQ(Label::createWithSystemFont("AV", "Helvetica", 12)->getLetter(0), nullptr);
}

TEST_F(LabelTest, CharMapLabelsFromPropertyListsAndImages) {
    Label* fromList = Label::createWithCharMap(testsupport::fontFixture("digits.plist"));
    ASSERT_NE(fromList, nullptr);
    fromList->setString("90");
    // The property list gives 8 x 16 cells, so "90" is 16 x 16.
    EXPECT_EQ(fromList->getContentSize(), Size(16, 16));
    EXPECT_NE(Label::createWithCharMap(testsupport::fontFixture("digits.png"), 8, 16, '0'), nullptr);
    // A missing image gives no label.
    EXPECT_EQ(Label::createWithCharMap(testsupport::fontFixture("missing.png"), 8, 16, '0'), nullptr);
}

class LabelHudTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override { setUpView(1024, 768); }
};

// Six bitmap-font labels above a full battle scene, with the statistics shown, must keep the frame
// to at most 20 draw calls.
TEST_F(LabelHudTest, HudLabelsOverABattleTakeAtMost20DrawCalls) {
    battlescene::Battle battle = battlescene::build(1024, 768);
    for (int i = 0; i < 6; ++i) {
        Label* label =
            Label::createWithBMFont(testsupport::gameFont("vorbenfont2.fnt"), std::to_string(i * 250));
        ASSERT_NE(label, nullptr);
        // Labels at x 100, 250, ... 850 along a row near the top of the 768-high window, at z 10
        // above the battle.
        label->setPosition(Vec2(100.0f + 150 * static_cast<float>(i), 740));
        battle.scene->addChild(label, 10);
    }
    director->setDisplayStats(true);
    director->runWithScene(battle.scene);
    director->drawScene();
    // Two frames are drawn, and the counts are read after the second.
    director->drawScene();
    const std::int64_t calls = director->getRenderer()->getDrawnBatches();
    EXPECT_LE(calls, 20);
    EXPECT_GE(calls, 8) << "the battle, the labels' 6 and the statistics: everything was drawn";
    // The battle's map, units and towers, bars, shots and icons, in its batches.
    EXPECT_GE(director->getRenderer()->getDrawnVertices(), (1 + 170 + 300 + 60 + 10) * 6);
}

}  // namespace
