/*
 * Checks how BMFontConfiguration reads bitmap-font descriptions in both the text form and the
 * binary form, and how it caches them by path. The text cases load fixture and game .fnt files, or
 * write small files into a TempDirectory, then read back line height, padding, pages, character
 * rectangles and kerning pairs. The binary cases build their bytes with littleEndian, block and
 * charRecord. A parameter table of broken inputs states, for each input, whether create must
 * return a configuration and exactly which character ids it must hold. TearDown purges the path
 * cache and clears the current autorelease pool after every test, so no test sees configurations
 * or pooled objects left by another.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/renderer/BMFontConfiguration.h"
#include "tests/engine/renderer/FontFixtures.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using testsupport::TempDirectory;

namespace {

// Also the base of the parameterised bad-input suite, so those cases end with the cache purged
// too.
class BMFontConfigurationTest : public testing::Test {
protected:
    void TearDown() override {
        // Without this, getOrLoad in a later test would return the configuration an earlier test
        // cached for the same path.
        BMFontConfiguration::purgeCachedData();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// Writes the lowest `bytes` bytes of value, least significant first, so littleEndian(24, 2) gives
// a 0x18 byte and then a zero byte. Negative ints passed by callers arrive converted to uint32_t,
// so their two's-complement low bytes are written.
std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Frames one binary block as a type byte, the data length as four little-endian bytes, and then
// the data, so block(9, "skipped") is 1 + 4 + 7 = 12 bytes.
std::string block(int type, const std::string& data) {
    return std::string(1, static_cast<char>(type)) +
           littleEndian(static_cast<std::uint32_t>(data.size()), 4) + data;
}

// Packs one 20-byte character record: a four-byte id, then x, y, width, height, xoffset, yoffset
// and xadvance at two bytes each, then the page byte and a closing zero byte. The offsets go
// through uint16_t, so -1 is written as two 0xFF bytes.
std::string charRecord(std::uint32_t id, int x, int y, int w, int h, int xoff, int yoff, int xadv,
                       int page = 0) {
    return littleEndian(id, 4) + littleEndian(x, 2) + littleEndian(y, 2) + littleEndian(w, 2) +
           littleEndian(h, 2) + littleEndian(static_cast<std::uint16_t>(xoff), 2) +
           littleEndian(static_cast<std::uint16_t>(yoff), 2) +
           littleEndian(static_cast<std::uint16_t>(xadv), 2) + static_cast<char>(page) + '\0';
}

// The bytes a binary file opens with; BinaryHeadOnly shows they alone parse into an empty
// configuration.
const std::string kBinaryHead = std::string("BMF") + '\3';

TEST_F(BMFontConfigurationTest, TheGameFontsParseWithTheirCharactersAndPage) {
    // Each game font must load through the cache, name the .png of the same name as its atlas, and
    // carry kerning.
    for (const char* name : {"whitefont1", "vorbenfont2", "helvetica", "helveticastoke"}) {
        SCOPED_TRACE(name);
        BMFontConfiguration* config =
            BMFontConfiguration::getOrLoad(testsupport::gameFont(std::string(name) + ".fnt"));
        ASSERT_NE(config, nullptr);
        EXPECT_GT(config->getCommonHeight(), 0);
        EXPECT_EQ(config->getAtlasName(), testsupport::gameFont(std::string(name) + ".png"));
        // The codes span ASCII, Latin-1, Latin Extended-A and Cyrillic, so a font that lacks any
        // of those ranges fails here.
        for (std::uint32_t code : {0x20u, 0x41u, 0x7Eu, 0xE9u, 0x17Eu, 0x416u, 0x44Fu}) {
            EXPECT_NE(config->findCharacter(code), nullptr) << "code " << code;
        }
        EXPECT_TRUE(config->hasKernings());
        EXPECT_LT(config->getKerning('A', 'V'), 0) << "DejaVu kerns A before V";
    }
}

TEST_F(BMFontConfigurationTest, TextFormKeepsMetricsKerningAndTheLastLineOfAPage) {
    BMFontConfiguration* config = BMFontConfiguration::create(testsupport::fontFixture("known.fnt"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 20);
    const BMFontPadding& padding = config->getPadding();
    EXPECT_EQ((std::vector<int>{padding.left, padding.top, padding.right, padding.bottom}),
              (std::vector<int>{4, 1, 2, 3}))
        << "padding is written top, right, bottom, left";
    EXPECT_EQ(config->getAtlasName(), testsupport::fontFixture("glyphs.png"))
        << "a second page line replaces the first";
    // These values come straight from the fixture's char line for V; FontFNTTest checks them again
    // after they reach an atlas.
    const BMFontDef* v = config->findCharacter('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->rect, Rect(12, 0, 10, 16));
    EXPECT_EQ(v->xOffset, 1);
    EXPECT_EQ(v->yOffset, 2);
    EXPECT_EQ(v->xAdvance, 11);
    EXPECT_EQ(config->getCharacterSet().size(), 3u);
    // Kerning is looked up by ordered pair, so the reverse pair V, A has no entry and gives 0.
    EXPECT_EQ(config->getKerning('A', 'V'), -3);
    EXPECT_EQ(config->getKerning('V', 'A'), 0);
    EXPECT_EQ(config->getKerning('A' + 0x10000, 'V'), -3) << "pair keys use the low 16 bits of each code";
}

// Here the kerning line is the last one and ends at end of file; getting -3 back shows it is still
// read.
TEST_F(BMFontConfigurationTest, AFinalLineWithoutLineFeedIsParsed) {
    BMFontConfiguration* config =
        BMFontConfiguration::create(testsupport::fontFixture("no-final-line-feed.fnt"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getKerning('A', 'V'), -3);
}

TEST_F(BMFontConfigurationTest, CacheKeepsOneConfigurationPerPathUntilPurged) {
    const std::string path = testsupport::fontFixture("known.fnt");
    BMFontConfiguration* first = BMFontConfiguration::getOrLoad(path);
    ASSERT_NE(first, nullptr);
    // A second request for the same path returns the pointer cached by the first, and a path that
    // cannot be read gives null.
    EXPECT_EQ(BMFontConfiguration::getOrLoad(path), first);
    EXPECT_EQ(BMFontConfiguration::getOrLoad("/no/such/file.fnt"), nullptr);
}

TEST_F(BMFontConfigurationTest, BinaryFormReadsItsBlocks) {
    TempDirectory dir;
    // Info block: seven zero bytes, then four padding bytes in the order top, right, bottom, left,
    // so 1, 2, 3, 4 become top 1, right 2, bottom 3, left 4. Three more zero bytes and the
    // null-terminated name Bin follow.
    const std::string info = std::string(7, '\0') + "\x01\x02\x03\x04" + std::string(3, '\0') + "Bin" + '\0';
    // The common block's first two bytes give the line height, 24 here. The pages block lists
    // null-terminated names in page order, so bin.png is page 0 and other.png is page 1, both
    // joined to the file's directory. Block type 9 must be stepped over by its length, or the
    // kerning block after it (two four-byte ids and a two-byte amount) would not give -2.
    const std::string data =
        kBinaryHead + block(1, info) + block(2, littleEndian(24, 2) + std::string(13, '\0')) +
        block(3, std::string("bin.png") + '\0' + "other.png" + '\0') +
        block(4, charRecord('A', 1, 2, 10, 16, -1, 3, 12) + charRecord('B', 13, 2, 9, 16, 0, 3, 11, 1)) +
        block(9, "skipped") +
        block(5,
              littleEndian('A', 4) + littleEndian('B', 4) + littleEndian(static_cast<std::uint16_t>(-2), 2));
    const std::string path = dir.write("font.fnt", data);
    BMFontConfiguration* config = BMFontConfiguration::create(path);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 24);
    EXPECT_EQ(config->getPages(), (std::map<int, std::string>{{0, dir / "bin.png"}, {1, dir / "other.png"}}));
    const BMFontPadding& padding = config->getPadding();
    EXPECT_EQ((std::vector<int>{padding.left, padding.top, padding.right, padding.bottom}),
              (std::vector<int>{4, 1, 2, 3}));
    const BMFontDef* a = config->findCharacter('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(1, 2, 10, 16));
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->xAdvance, 12);
    ASSERT_NE(config->findCharacter('B'), nullptr);
    // B's record carries page 1, while A's record uses charRecord's default page of 0.
    EXPECT_EQ(config->findCharacter('B')->page, 1);
    EXPECT_EQ(config->getKerning('A', 'B'), -2);
}

// One row of the bad-input table. The set of characters is the whole expected set, because the
// test compares its size as well as each id.
struct BadInput {
    const char* name;
    std::string content;  // "<missing>" for no file
    bool parses;
    std::vector<std::uint32_t> characters;  // those that must be read
};

// A text char line with every key in the order the parser accepts; rows put a broken line before
// it to show that parsing goes on past the damage.
std::string validChar(std::uint32_t id) {
    return "char id=" + std::to_string(id) + " x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n";
}

class BMFontBadInputTest : public BMFontConfigurationTest, public testing::WithParamInterface<BadInput> {};

TEST_P(BMFontBadInputTest, FailsOrParsesPartiallyWithinTheData) {
    const BadInput& input = GetParam();
    TempDirectory dir;
    // The <missing> sentinel names a path inside the temporary directory that is never written.
    const std::string path =
        input.content == "<missing>" ? dir / "missing.fnt" : dir.write("bad.fnt", input.content);
    BMFontConfiguration* config = BMFontConfiguration::create(path);
    // Comparing the null check with parses catches both a damaged file that should still load and
    // one that should be refused but loads.
    ASSERT_EQ(config != nullptr, input.parses);
    if (!config) return;
    EXPECT_EQ(config->getCharacterSet().size(), input.characters.size());
    for (std::uint32_t id : input.characters)
        EXPECT_NE(config->findCharacter(id), nullptr) << id;
}

// A zero first byte is refused even though a valid char line follows, and so are an empty file and
// an absent one. Damage inside one text line, including keys out of their fixed order, drops only
// that line. A page line without its closing quote still lets later lines parse. In the binary
// form, a block whose length passes the end of the data, or a tail shorter than the five-byte
// block head, stops reading but keeps the blocks already read.
INSTANTIATE_TEST_SUITE_P(
    Table, BMFontBadInputTest,
    testing::Values(
        BadInput{"FirstByteZero", std::string(1, '\0') + validChar(65), false, {}},
        BadInput{"EmptyFile", "", false, {}}, BadInput{"MissingFile", "<missing>", false, {}},
        BadInput{"LineOf600CharactersIsCut",
                 "char id=66" + std::string(600, ' ') +
                     " x=0 y=0 width=4 height=4 "
                     "xoffset=0 yoffset=0 xadvance=5\n" +
                     validChar(67),
                 true,
                 {67}},
        BadInput{"CharLineMissingAKey",
                 "char id=65 x=0 y=0 width=4 height=4 xoffset=0 xadvance=5\n" + validChar(66),
                 true,
                 {66}},
        BadInput{"CharKeysOutOfOrder",
                 "char x=0 id=65 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n",
                 true,
                 {}},
        BadInput{
            "PageLineWithoutClosingQuote", "page id=0 file=\"never-closed.png\n" + validChar(65), true, {65}},
        BadInput{"BinaryHeadOnly", kBinaryHead, true, {}},
        BadInput{"BinaryBlockPastTheEnd",
                 kBinaryHead + block(4, charRecord(65, 0, 0, 4, 4, 0, 0, 5)) +
                     std::string("\x04\xE8\x03\x00\x00", 5) + charRecord(66, 0, 0, 4, 4, 0, 0, 5),
                 true,
                 {65}},
        BadInput{"BinaryUnderFiveBytesLeft",
                 kBinaryHead + block(4, charRecord(65, 0, 0, 4, 4, 0, 0, 5)) + "\x05\x01",
                 true,
                 {65}},
        BadInput{
            "BinaryHugeBlockSize", kBinaryHead + "\x04\xFF\xFF\xFF\xFF" + std::string(40, 'x'), true, {}}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Page lines as export tools write them: CRLF endings, quoted and bare file names, tabs as
// separators, a blank line, and an id of 256 that does not fit in a byte.
TEST_F(BMFontConfigurationTest, PageLinesAsToolsWriteThemKeepEveryPageByItsId) {
    TempDirectory dir;
    const std::string path =
        dir.write("pages.fnt",
                  "common lineHeight=20 pages=3\r\n"
                  "page id=0 file=\"quoted.png\"\r\n"
                  "page id=1 file=font_01.png\r\n"
                  "\r\n"
                  "page\tid=2\tfile=font_02.png\t\r\n"
                  "page id=256 file=beyond.png\r\n"
                  "char id=65 x=1 y=2 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=2\r\n"
                  "char id=66 x=1 y=2 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\r\n");
    // Stdout is captured because the rejected page line is reported there and does not fail the
    // load.
    testing::internal::CaptureStdout();
    BMFontConfiguration* config = BMFontConfiguration::create(path);
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getPages(),
              (std::map<int, std::string>{
                  {0, dir / "quoted.png"}, {1, dir / "font_01.png"}, {2, dir / "font_02.png"}}));
    EXPECT_NE(logged.find("line 6 lacks a key of its kind"), std::string::npos)
        << "a page id beyond one byte: " << logged;
    EXPECT_EQ(config->getAtlasName(), dir / "quoted.png") << "the lowest id";
    ASSERT_NE(config->findCharacter('A'), nullptr);
    EXPECT_EQ(config->findCharacter('A')->page, 2);
    EXPECT_EQ(config->findCharacter('B')->page, 0) << "without a page, the first";
}

TEST_F(BMFontConfigurationTest, APageNameOver254CharactersIsCut) {
    TempDirectory dir;
    const std::string name(300, 'p');
    const std::string path = dir.write("long.fnt", "page id=0 file=\"" + name + "\"\n" + validChar(65));
    BMFontConfiguration* config = BMFontConfiguration::create(path);
    ASSERT_NE(config, nullptr);
    // A 300-character name keeps its first 254 characters and is still joined to the file's
    // directory.
    EXPECT_EQ(config->getAtlasName(), dir / std::string(254, 'p'));
}

}  // namespace
