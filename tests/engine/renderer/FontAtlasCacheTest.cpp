/*
 * Checks FontAtlasCache under a GL context, using a 256 by 64 opaque white RGBA texture that SetUp
 * builds and TearDown releases. The tests cover the cache-key strings from generateFontName, the
 * fixed glyph texts FontCharMap reports for each GlyphCollection, and how a character map cuts the
 * texture into cells from a first code. They also cover the reference counting by which labels
 * share one cached atlas. Each getFontAtlasCharMap is paired with a releaseFontAtlas, and after
 * the last release a request for the same key yields a fresh atlas with a count of 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontAtlasCache.h"
#include "engine/renderer/FontCharMap.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"

using namespace engine;

namespace {

class FontAtlasCacheTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        // Every byte is 255, so each pixel is opaque white; 256 by 64 holds four rows of sixteen
        // 16-pixel cells.
        const std::vector<unsigned char> pixels(256 * 64 * 4, 255);
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 256, 64,
                                          Size(256, 64)));
    }
    void TearDown() override {
        texture->release();
        GLContextTest::TearDown();
    }
    Texture2D* texture = nullptr;
};

// Keys join the file name, the collection name and the size with underscores, with df before the
// size when the distance field is on, so a.ttf at 50 becomes a.ttf_NEHE_df50.
TEST(FontAtlasCacheNames, FollowFileKindDistanceFieldAndSize) {
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 12, GlyphCollection::DYNAMIC, false),
              "a.ttf_DYNAMIC_12");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 50, GlyphCollection::NEHE, true), "a.ttf_NEHE_df50");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.fnt", 0, GlyphCollection::CUSTOM, false), "a.fnt_CUSTOM_0");
    EXPECT_EQ(FontAtlasCache::generateFontName("b", 7, GlyphCollection::ASCII, false), "b_ASCII_7");
}

TEST_F(FontAtlasCacheTest, GlyphCollectionsHoldTheirFixedTextsOrCustomGlyphs) {
    // A 1 by 1 cell map from code 0 is enough, since only the collection texts are read; retain
    // and release bracket the font's use here.
    FontCharMap* font = FontCharMap::create(texture, 1, 1, 0);
    ASSERT_NE(font, nullptr);
    font->retain();
    // ASCII is the collection before any set call. DYNAMIC has no fixed text and reports null,
    // while CUSTOM reports the string passed with it.
    const std::string ascii = font->getCurrentGlyphCollection();
    EXPECT_EQ(ascii.substr(0, 3), "\"!#") << "ASCII starts with the quote, then ! and # on";
    EXPECT_EQ(ascii.back(), ' ');
    font->setCurrentGlyphCollection(GlyphCollection::NEHE);
    EXPECT_EQ(std::string(font->getCurrentGlyphCollection()).substr(0, 2), "!\"");
    font->setCurrentGlyphCollection(GlyphCollection::CUSTOM, "xyz");
    EXPECT_STREQ(font->getCurrentGlyphCollection(), "xyz");
    font->setCurrentGlyphCollection(GlyphCollection::DYNAMIC);
    EXPECT_EQ(font->getCurrentGlyphCollection(), nullptr);
    font->release();
}

TEST_F(FontAtlasCacheTest, CharMapCellsRunRowByRowFromTheFirstCode) {
    // Cells are 16 by 16 from code 32, so each row holds 16 codes. The ! is code 33, index 1, at U
    // 16, V 0. The 0 is code 48, index 16, at the start of row two.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, 16, 16, 32);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCommonLineHeight(), 16);
    FontLetterDefinition d;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'!', d));
    EXPECT_EQ(d.U, 16);
    EXPECT_EQ(d.V, 0);
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'0', d));
    EXPECT_EQ(d.U, 0);
    EXPECT_EQ(d.V, 16) << "code 48 opens the second row of 16";
    EXPECT_EQ(d.xAdvance, 16);
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(95, d)) << "4 rows of 16 end at code 95";
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(96, d));
    EXPECT_EQ(atlas->getTexture(0), texture);
    FontAtlasCache::releaseFontAtlas(atlas);
}

// A zero cell width or a zero cell height each give null.
TEST_F(FontAtlasCacheTest, ZeroTileIsRefused) {
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(texture, 0, 16, 32), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(texture, 16, 0, 32), nullptr);
}

TEST_F(FontAtlasCacheTest, LabelsShareAnAtlasUntilTheLastReleasesIt) {
    // The same texture, cell size and first code give the same cached atlas, with one count per
    // request.
    FontAtlas* first = FontAtlasCache::getFontAtlasCharMap(texture, 16, 16, 32);
    FontAtlas* second = FontAtlasCache::getFontAtlasCharMap(texture, 16, 16, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getReferenceCount(), 2u) << "one reference per label";
    FontAtlas* tall = FontAtlasCache::getFontAtlasCharMap(texture, 16, 32, 32);
    EXPECT_NE(tall, first) << "another cell size, another atlas";
    // Both releases succeed; after the second the atlas is destroyed, so the cache must have
    // dropped it too.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    // Had the cache kept the destroyed atlas, ASan would stop the next request.
    FontAtlas* rebuilt = FontAtlasCache::getFontAtlasCharMap(texture, 16, 16, 32);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getReferenceCount(), 1u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(rebuilt));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(tall));
    // releaseFontAtlas returns false for null and for an atlas it never gave out, and leaves the
    // latter's count unchanged, so the test releases that atlas itself.
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
    FontAtlas* uncached = FontCharMap::create(texture, 16, 16, 32)->createFontAtlas();
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(uncached)) << "an atlas the cache never gave out";
    EXPECT_EQ(uncached->getReferenceCount(), 1u);
    uncached->release();
}

}  // namespace
