#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Label.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"

using namespace engine;

namespace {

class LabelTest : public testing_gl::GLContextTest {
protected:
    // A character map of 10 cells of 8 x 16 pixels for '0' to '9': each cell
    // opaque white, its top-left pixel row red so positions can be told.
    Texture2D* digits() {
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
        renderer->setDrawnBatches(0);
        label->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
    }
    static TTFConfig dejaVu(int size) {
        TTFConfig config;
        config.fontFilePath = testsupport::kDejaVuSans;
        config.fontSize = size;
        return config;
    }
};

TEST_F(LabelTest, ACharMapLabelIsMeasuredAndDrawnInOneCall) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    label->setString("123");
    EXPECT_EQ(label->getContentSize(), Size(24, 16));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 20));
    label->setColor(Color3B(0, 255, 0));
    drawLabel(label);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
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
    label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4));
    drawLabel(label);
    EXPECT_EQ(pixel(12, 22), Color4B(255, 255, 255, 255));
    EXPECT_EQ(pixel(16, 17), Color4B(0, 0, 255, 255)) << "below and right of the text";
    label->disableEffect(Label::LabelEffect::SHADOW);
    drawLabel(label);
    EXPECT_EQ(pixel(16, 17), Color4B(0, 0, 0, 255));
}

TEST_F(LabelTest, TheSameTextDoesNotLayOutAgain) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("42");
    label->getContentSize();
    EXPECT_FALSE(label->isContentDirty());
    label->setString("42");
    EXPECT_FALSE(label->isContentDirty());
    label->setString("43");
    EXPECT_TRUE(label->isContentDirty());
}

TEST_F(LabelTest, LinesAndTheBoxFollowTheText) {
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("1\n2");
    EXPECT_EQ(label->getStringNumLines(), 2);
    label->setString("1\n");
    EXPECT_EQ(label->getStringNumLines(), 1);
    label->setString("12\n3");
    label->setDimensions(40, 0);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getContentSize().width, 40);
    const std::vector<LetterInfo>& letters = label->getLayout().letters;
    EXPECT_EQ(letters[0].position.x, 24) << "the first line ends at 16 and moves 24 right";
    EXPECT_EQ(letters[3].position.x, 32);
}

TEST_F(LabelTest, AFontThatCannotLoadLeavesASystemFontLabel) {
    TTFConfig missing = dejaVu(12);
    missing.fontFilePath = "/no/such/font.ttf";
    EXPECT_EQ(Label::createWithTTF(missing, "x"), nullptr);
    Label* label = Label::createWithCharMap(digits(), 8, 16, '0');
    label->setString("12");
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
            red += p.r > 200 && p.g < 50;
            other += p.g > 50;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

}  // namespace
