/*
 * Tests LabelLayout's placement of letters, line wrapping and alignment against GridFont, a font
 * whose widths are fixed so each expected position can be worked out by hand. SetUp builds a
 * FontAtlas by hand with definitions for a to z, A to Z, the space and two CJK letters, with 32-px
 * lines. run sets the text, refreshes the line metrics and lays out, and the tests then read
 * letter positions, the content size, the wrapped text and limitShowCount. xs() collects the x of
 * each shown letter that has a valid definition, which leaves out line feeds and letters the font
 * lacks. Several tests set the box size or the maximum line width before run.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "engine/2d/LabelTextFormatter.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontAtlas.h"

using namespace engine;

namespace {

// Latin letters 10 px wide and advancing 10, spaces advancing 10 without an
// image, CJK letters 20 px; lines 32 px; one kerning pair A-V of -3.
class GridFont : public Font {
public:
    // The font makes no atlas of its own; SetUp builds one by hand.
    FontAtlas* createFontAtlas() override { return nullptr; }
    // One entry per UTF-16 unit: 0, except -3 at the V of each A-V pair.
    void getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const override {
        out.assign(text.size(), 0);
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i - 1] == u'A' && text[i] == u'V') out[i] = -3;
        }
    }
};

class LabelTextFormatterTest : public testing::Test {
protected:
    void SetUp() override {
        font = new GridFont();
        atlas = new FontAtlas(*font);
        font->release();
        atlas->setCommonLineHeight(32);
        auto add = [&](char16_t unit, float width) {
            FontLetterDefinition d;
            d.letteCharUTF16 = unit;
            d.width = width;
            // A width of 0 (the space) also gets height 0, so the space has no image.
            d.height = width > 0 ? 32 : 0;
            // Units from U+4E00 up advance 20; all others advance 10.
            d.xAdvance = unit >= 0x4E00 ? 20 : 10;
            d.validDefinition = true;
            atlas->addLetterDefinition(d);
        };
        for (char16_t c = u'a'; c <= u'z'; ++c)
            add(c, 10);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            add(c, 10);
        add(u' ', 0);
        add(u'\u4E2D', 20);
        add(u'\u6587', 20);
        layout.atlas = atlas;
    }
    void TearDown() override { atlas->release(); }

    void run(const std::u16string& text) {
        layout.text = text;
        layout.refreshTextMetrics();
        layout.layout();
    }

    // The x of each recorded letter, line feeds skipped.
    std::vector<float> xs() const {
        std::vector<float> out;
        // Stops at limitShowCount rather than the letter count, so lines cut off by a box are left
        // out.
        for (int i = 0; i < layout.limitShowCount; ++i) {
            if (layout.letters[i].def.validDefinition) out.push_back(layout.letters[i].position.x);
        }
        return out;
    }

    GridFont* font = nullptr;
    FontAtlas* atlas = nullptr;
    LabelLayout layout;
};

TEST_F(LabelTextFormatterTest, LineCountIgnoresAFinalLineFeed) {
    for (const auto& [text, lines] : std::vector<std::pair<std::u16string, int>>{
             {u"", 0}, {u"a", 1}, {u"a\nb", 2}, {u"a\n", 1}, {u"\n\n", 2}}) {
        layout.text = text;
        layout.refreshTextMetrics();
        EXPECT_EQ(layout.numberOfLines, lines);
    }
}

TEST_F(LabelTextFormatterTest, LettersHangFromTheirLineAndTheTextIsMeasured) {
    run(u"ab\ncde");
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 0, 10, 20}));
    // Two 32-px lines make the text 64 high, so the first line hangs from 64 and the second from
    // 32.
    EXPECT_EQ(layout.letters[0].position.y, 64) << "the first line's top is the text's top";
    EXPECT_EQ(layout.letters[3].position.y, 32);
    // The longer line, "cde", gives the width 30.
    EXPECT_EQ(layout.contentSize, Size(30, 64));
}

TEST_F(LabelTextFormatterTest, KerningMovesTheSecondLetterOfThePair) {
    run(u"AVA");
    EXPECT_EQ(xs(), (std::vector<float>{0, 7, 17})) << "V sits 3 px closer, A does not move";
}

TEST_F(LabelTextFormatterTest, MissingLettersTakeNoRoom) {
    // '?' has no definition in the atlas.
    run(u"a?b");
    EXPECT_FALSE(layout.letters[1].def.validDefinition);
    EXPECT_EQ(xs(), (std::vector<float>{0, 10}));
    EXPECT_EQ(layout.contentSize.width, 20);
}

TEST_F(LabelTextFormatterTest, ABoxCutsTheLinesThatDoNotFit) {
    // A box 80 high holds two 32-px lines but not a third, which would need 96.
    layout.labelHeight = 80;
    run(u"a\nb\nc");
    EXPECT_EQ(layout.limitShowCount, 4) << "a, line feed, b, and the line feed before the third line";
    EXPECT_EQ(xs().size(), 2u);
    EXPECT_EQ(layout.letters[0].position.y, 80) << "top alignment starts at the box's top";
    EXPECT_EQ(layout.contentSize.height, 80);
}

TEST_F(LabelTextFormatterTest, VerticalAlignmentPlacesTheTextInTheBox) {
    layout.labelHeight = 100;
    for (const auto& [alignment, top] : std::vector<std::pair<TextVAlignment, float>>{
             {TextVAlignment::TOP, 100}, {TextVAlignment::CENTER, 66}, {TextVAlignment::BOTTOM, 32}}) {
        layout.vAlignment = alignment;
        run(u"a");
        EXPECT_EQ(layout.letters[0].position.y, top) << static_cast<int>(alignment);
    }
}

TEST_F(LabelTextFormatterTest, WrapMovesTheWordAndTrimsTheSpace) {
    // 35 fits "ab" (20) but not "ab cd" (50), so the break replaces the space.
    layout.maxLineWidth = 35;
    run(u"ab cd");
    EXPECT_EQ(layout.text, u"ab\ncd");
    EXPECT_EQ(layout.numberOfLines, 2);
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 0, 10}));
}

TEST_F(LabelTextFormatterTest, AWordLongerThanTheLineStaysWhole) {
    layout.maxLineWidth = 35;
    run(u"abcdefgh");
    EXPECT_EQ(layout.text, u"abcdefgh");
    // "cdefgh" is 60 wide, more than 35, yet it gets a line of its own rather than being split.
    run(u"ab cdefgh ij");
    EXPECT_EQ(layout.text, u"ab\ncdefgh\nij");
}

TEST_F(LabelTextFormatterTest, CJKWrapsBetweenAnyTwoLetters) {
    // 45 fits two 20-px CJK letters (40) but not three (60).
    layout.maxLineWidth = 45;
    run(u"\u4E2D\u6587\u4E2D\u6587");
    EXPECT_EQ(layout.text, u"\u4E2D\u6587\n\u4E2D\u6587");
}

TEST_F(LabelTextFormatterTest, ExplicitLineFeedsSurviveWrapping) {
    layout.maxLineWidth = 35;
    run(u"ab\ncd ef");
    EXPECT_EQ(layout.text, u"ab\ncd\nef");
}

TEST_F(LabelTextFormatterTest, HorizontalAlignmentShiftsEachLineInTheBox) {
    // "abcdef" is 60 wide in a 100 box: 40 of slack on the right or 20 centred; the second line,
    // 80 wide, leaves half that.
    layout.labelWidth = 100;
    for (const auto& [alignment, shift] : std::vector<std::pair<TextHAlignment, float>>{
             {TextHAlignment::LEFT, 0}, {TextHAlignment::RIGHT, 40}, {TextHAlignment::CENTER, 20}}) {
        layout.hAlignment = alignment;
        run(u"abcdef\nabcdefgh");
        const std::vector<float> x = xs();
        EXPECT_EQ(x[0], shift) << static_cast<int>(alignment);
        EXPECT_EQ(x[6], alignment == TextHAlignment::LEFT ? 0 : shift / 2) << "the second line ends at 80";
        EXPECT_EQ(layout.contentSize.width, 100);
    }
}

TEST_F(LabelTextFormatterTest, EmptyTextHasNoSize) {
    run(u"ab");
    // A layout left over from the previous text must not carry into the empty one.
    run(u"");
    EXPECT_EQ(layout.contentSize, Size());
    EXPECT_EQ(layout.limitShowCount, 0);
}

}  // namespace
