/*
 * Checks FontFreeType and the TTF path of FontAtlasCache under a GL context, using DejaVu Sans
 * from the system font directory. The config helper builds a TTFConfig from a size, a
 * distance-field flag and an outline width, so each test names only what it varies. Dynamic
 * atlases stay empty until prepareLetterDefinitions renders the letters a text needs, spreading
 * them over pages of FontAtlas::kPageSize. Fixed collections are rendered when the atlas is made.
 * Atlases from the cache go back through releaseFontAtlas, and fonts from create through release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontAtlasCache.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"

using namespace engine;

namespace {

class FontFreeTypeTest : public testing_gl::GLContextTest {
protected:
    // Sets only the path, size, distance field and outline; every other field keeps TTFConfig's
    // own default.
    static TTFConfig config(int size, bool distanceField = false, int outline = 0) {
        TTFConfig c;
        c.fontFilePath = testsupport::kDejaVuSans;
        c.fontSize = size;
        c.distanceFieldEnabled = distanceField;
        c.outlineSize = outline;
        return c;
    }
};

TEST_F(FontFreeTypeTest, KerningOfAVIsOnTheSecondLetter) {
    // Loaded directly rather than through the cache, so release at the end balances create.
    FontFreeType* font =
        FontFreeType::create(testsupport::kDejaVuSans, 32, GlyphCollection::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(font, nullptr);
    std::vector<int> kerning;
    // As in FontFNT, a pair's amount goes on its second letter, which leaves index 0 at 0.
    font->getHorizontalKerningForTextUTF16(u"AV", kerning);
    ASSERT_EQ(kerning.size(), 2u);
    EXPECT_EQ(kerning[0], 0);
    EXPECT_LT(kerning[1], 0) << "the pair moves V towards A";
    font->getHorizontalKerningForTextUTF16(u"", kerning);
    EXPECT_TRUE(kerning.empty());
    font->release();
}

TEST_F(FontFreeTypeTest, UnreadableFontGivesNoFontAndNoAtlas) {
    EXPECT_EQ(FontFreeType::create("/no/such/font.ttf", 12, GlyphCollection::DYNAMIC, nullptr, false, 0),
              nullptr);
    TTFConfig missing = config(12);
    // The file exists but holds text .fnt data, not a font face.
    missing.fontFilePath = testsupport::fontFixture("known.fnt");
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(missing), nullptr) << "a file FreeType refuses";
}

TEST_F(FontFreeTypeTest, LettersAreRenderedOnDemand) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config(24));
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->getCommonLineHeight(), 24);
    FontLetterDefinition h;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'H', h)) << "a dynamic font renders nothing up front";
    // U+E000 is a private-use code the face has no glyph for; prepare still succeeds and records
    // it as an invalid definition.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"Hi \uE000"));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    EXPECT_TRUE(h.validDefinition);
    EXPECT_GT(h.width, 0);
    EXPECT_GT(h.xAdvance, 0);
    FontLetterDefinition space;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_TRUE(space.validDefinition) << "a space advances without an image";
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.xAdvance, 0);
    FontLetterDefinition missing;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'\uE000', missing));
    EXPECT_FALSE(missing.validDefinition) << "a character the face lacks takes no room";
    ASSERT_NE(atlas->getTexture(0), nullptr);
    // Plain glyphs use A8, one alpha byte per pixel.
    EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), PixelFormat::A8);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(FontFreeTypeTest, LargeGlyphsFillSeveralPagesWithoutCrossingAnEdge) {
    for (bool distanceField : {false, true}) {
        SCOPED_TRACE(distanceField ? "distance field" : "plain");
        // At 120 pixels without the distance field the letters overflow one page; the
        // distance-field case uses 50.
        TTFConfig c = config(distanceField ? 50 : 120, distanceField);
        FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(c);
        ASSERT_NE(atlas, nullptr);
        const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@&%$#";
        ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
        int lastPage = 0;
        for (char16_t unit : text) {
            FontLetterDefinition d;
            ASSERT_TRUE(atlas->getLetterDefinitionForChar(unit, d));
            // Each glyph must fit inside its page: U plus width and V plus height both stay within
            // kPageSize.
            EXPECT_LE(d.U + d.width, FontAtlas::kPageSize) << static_cast<int>(unit);
            EXPECT_LE(d.V + d.height, FontAtlas::kPageSize) << static_cast<int>(unit);
            EXPECT_NE(atlas->getTexture(d.textureID), nullptr);
            // textureID is the page index, so the highest one seen shows how many pages were
            // filled.
            lastPage = std::max(lastPage, d.textureID);
        }
        if (!distanceField) {
            EXPECT_GT(lastPage, 0) << "120-pixel glyphs need more than one page";
        }
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

TEST_F(FontFreeTypeTest, OutlinedGlyphsUseTwoBytesAndWiderAdvances) {
    FontAtlas* plain = FontAtlasCache::getFontAtlasTTF(config(24));
    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(config(24, true, 2));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    ASSERT_NE(plain, outlined);
    // The distance field was asked for together with the outline, but the font reports it off.
    auto* font = static_cast<FontFreeType*>(outlined->getFont());
    EXPECT_FALSE(font->isDistanceFieldEnabled()) << "an outline rules out the distance field";
    // AI88 keeps two 8-bit channels per pixel, against the single channel of A8.
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), PixelFormat::AI88);
    // With outline 2, the line height and O's advance each grow by 4, and O's image is wider.
    EXPECT_EQ(outlined->getCommonLineHeight(), plain->getCommonLineHeight() + 4);
    plain->prepareLetterDefinitions(u"O");
    outlined->prepareLetterDefinitions(u"O");
    FontLetterDefinition a, b;
    ASSERT_TRUE(plain->getLetterDefinitionForChar(u'O', a));
    ASSERT_TRUE(outlined->getLetterDefinitionForChar(u'O', b));
    EXPECT_EQ(b.xAdvance, a.xAdvance + 4);
    EXPECT_GT(b.width, a.width);
    FontAtlasCache::releaseFontAtlas(plain);
    FontAtlasCache::releaseFontAtlas(outlined);
}

TEST_F(FontFreeTypeTest, FixedCollectionsArePreparedUpFront) {
    TTFConfig c = config(16);
    // NEHE is a fixed collection, so its letters exist without any prepare call before the
    // lookups.
    c.glyphs = GlyphCollection::NEHE;
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(c);
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition d;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'~', d));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'\u00E9', d)) << "NEHE stops at U+007E";
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(FontFreeTypeTest, ShutdownWaitsForTheFontsStillInUse) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config(20));
    ASSERT_NE(atlas, nullptr);
    // Shuts FreeType down while atlas's font is still in use. A new size must still load and
    // render afterwards, and both atlases are released after that.
    FontFreeType::shutdownFreeType();
    FontAtlas* other = FontAtlasCache::getFontAtlasTTF(config(21));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->prepareLetterDefinitions(u"x"));
    FontAtlasCache::releaseFontAtlas(other);
    FontAtlasCache::releaseFontAtlas(atlas);
}

}  // namespace
