/*
 * Checks FontFNT and the .fnt path of FontAtlasCache under a GL context. Atlas letter definitions
 * must carry the rectangles, offsets and advances of the file, kerning must land on the right
 * letter, and unusable files must give no font or no atlas. It also checks character maps loaded
 * from a property list or from an image with explicit cell sizes. Each atlas taken from the cache
 * is handed back with releaseFontAtlas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/renderer/BMFontConfiguration.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontAtlasCache.h"
#include "engine/renderer/FontFNT.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/support/TempDirectory.h"

using namespace engine;

namespace {

using FontFNTTest = testing_gl::GLContextTest;

TEST_F(FontFNTTest, TheAtlasHoldsEveryLetterOfTheFileOnItsPage) {
    // The known.fnt values for V (x 12, y 0, 10 by 16, offsets 1 and 2, advance 11) reach the
    // atlas as U, V, width, height, offsets and advance.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(testsupport::fontFixture("known.fnt"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCommonLineHeight(), 20);
    FontLetterDefinition v;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'V', v));
    EXPECT_EQ(v.U, 12);
    EXPECT_EQ(v.V, 0);
    EXPECT_EQ(v.width, 10);
    EXPECT_EQ(v.height, 16);
    EXPECT_EQ(v.offsetX, 1);
    EXPECT_EQ(v.offsetY, 2);
    EXPECT_EQ(v.xAdvance, 11);
    ASSERT_NE(atlas->getTexture(0), nullptr);
    // The page image is loaded as texture 0 of the atlas.
    EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 64);
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(FontFNTTest, TheImageOffsetMovesTheRectanglesButNotTheName) {
    // The offset is added to each rectangle, which puts A at U 4, V 2.
    FontAtlas* moved = FontAtlasCache::getFontAtlasFNT(testsupport::fontFixture("known.fnt"), Vec2(4, 2));
    ASSERT_NE(moved, nullptr);
    FontLetterDefinition a;
    ASSERT_TRUE(moved->getLetterDefinitionForChar(u'A', a));
    EXPECT_EQ(a.U, 4);
    EXPECT_EQ(a.V, 2);
    // A request at zero offset gets the atlas built at (4, 2), since only the name is compared;
    // both requests must still be released.
    FontAtlas* again = FontAtlasCache::getFontAtlasFNT(testsupport::fontFixture("known.fnt"), Vec2(0, 0));
    EXPECT_EQ(again, moved) << "the offset is not part of the atlas's name";
    FontAtlasCache::releaseFontAtlas(again);
    FontAtlasCache::releaseFontAtlas(moved);
}

TEST_F(FontFNTTest, KerningIsOnTheSecondLetterOfEachPair) {
    FontFNT* font = FontFNT::create(testsupport::fontFixture("known.fnt"));
    ASSERT_NE(font, nullptr);
    std::vector<int> kerning;
    font->getHorizontalKerningForTextUTF16(u"AVA", kerning);
    // The A-V amount of -3 lands on V at index 1, and V-A has no pair, so the last A gets 0. The
    // vector always ends with one entry per UTF-16 unit, so shorter texts leave no stale values
    // behind.
    EXPECT_EQ(kerning, (std::vector<int>{0, -3, 0}));
    font->getHorizontalKerningForTextUTF16(u"A", kerning);
    EXPECT_EQ(kerning, std::vector<int>{0});
    font->getHorizontalKerningForTextUTF16(u"", kerning);
    EXPECT_TRUE(kerning.empty());
}

TEST_F(FontFNTTest, UnusableFilesGiveNoFont) {
    testsupport::TempDirectory dir;
    EXPECT_EQ(FontFNT::create("/no/such/font.fnt"), nullptr);
    // A file with no page line has no image to load, so create itself fails.
    EXPECT_EQ(FontFNT::create(dir.write("nopage.fnt",
                                        "common lineHeight=20\nchar id=65 x=0 y=0 width=4 height=4 "
                                        "xoffset=0 yoffset=0 xadvance=5\n")),
              nullptr)
        << "no page image";
    // Copies the page image beside the written files, so the remaining cases fail only for what
    // their .fnt lacks.
    dir.write("glyphs.png", testsupport::TempDirectory::read(testsupport::fontFixture("glyphs.png")));
    FontFNT* empty =
        FontFNT::create(dir.write("empty.fnt", "common lineHeight=20\npage id=0 file=\"glyphs.png\"\n"));
    ASSERT_NE(empty, nullptr);
    // Here create succeeds, and only createFontAtlas refuses a font with no characters.
    EXPECT_EQ(empty->createFontAtlas(), nullptr) << "a font without characters makes no atlas";
    // Without a common line there is no line height, which createFontAtlas also refuses.
    FontFNT* flat = FontFNT::create(dir.write("flat.fnt",
                                              "page id=0 file=\"glyphs.png\"\nchar id=65 x=0 y=0 "
                                              "width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n"));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->createFontAtlas(), nullptr) << "nor one without a line height";
}

TEST_F(FontFNTTest, TheGameFontsMakeAtlases) {
    for (const char* name : {"whitefont1", "vorbenfont2", "helvetica", "helveticastoke"}) {
        FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(testsupport::gameFont(std::string(name) + ".fnt"));
        ASSERT_NE(atlas, nullptr) << name;
        FontLetterDefinition d;
        // U+0416 is a Cyrillic capital, so each game font's atlas must cover more than Latin.
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'\u0416', d)) << name;
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

TEST_F(FontFNTTest, CharMapsComeFromPropertyListsAndImageFiles) {
    // The property list gives the image and cell layout; 9 sits nine 8-pixel cells past 0, at U
    // 72.
    FontAtlas* fromList = FontAtlasCache::getFontAtlasCharMap(testsupport::fontFixture("digits.plist"));
    ASSERT_NE(fromList, nullptr);
    FontLetterDefinition nine;
    ASSERT_TRUE(fromList->getLetterDefinitionForChar(u'9', nine));
    EXPECT_EQ(nine.U, 72);
    EXPECT_EQ(nine.height, 16);
    FontAtlas* fromImage =
        FontAtlasCache::getFontAtlasCharMap(testsupport::fontFixture("digits.png"), 8, 16, '0');
    ASSERT_NE(fromImage, nullptr);
    EXPECT_NE(fromImage, fromList) << "named apart";
    // Both atlases load digits.png, so the texture cache gives them the same texture even though
    // the atlases differ.
    EXPECT_EQ(fromImage->getTexture(0), fromList->getTexture(0)) << "one texture in the cache";
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(testsupport::fontFixture("missing.png"), 8, 16, '0'),
              nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(testsupport::fontFixture("known.fnt")), nullptr)
        << "a file that is not a character-map list";
    FontAtlasCache::releaseFontAtlas(fromList);
    FontAtlasCache::releaseFontAtlas(fromImage);
}

}  // namespace
