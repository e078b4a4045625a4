/*
 * Table-driven tests of the StringUtils UTF-8/UTF-16 conversions and character tests. UTF8ToUTF16
 * must accept well-formed text up to the first U+0000 and reject ill-formed sequences, leaving its
 * output as it was. UTF16ToUTF8 must honour a leading byte-order mark and empty its output on a
 * lone surrogate. The rest probes the edges of the space and CJK ranges and the trailing-trim
 * helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/StringUtils.h"

using namespace engine::StringUtils;

TEST(StringUtilsUtf16, Utf8ToUtf16ConvertsWellFormedText) {
    struct Case {
        std::string in;
        std::u16string expected;
    };
    const Case cases[] = {
        {"", u""},
        {"A", u"A"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},  // U+10FFFF, the last code point
        {"\xED\x9F\xBF", u"\uD7FF"},             // just below the surrogates
        {"\xEF\xBB\xBF"
         "a",
         u"\uFEFFa"},                       // a UTF-8 BOM is kept as a character
        {std::string("ab\0cd", 5), u"ab"},  // the text ends at U+0000
        {std::string("\0", 1), u""},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that a success proves the output was replaced, not appended to.
        std::u16string out = u"old";
        EXPECT_TRUE(UTF8ToUTF16(c.in, out)) << c.in;
        EXPECT_EQ(out, c.expected) << c.in;
    }
}

TEST(StringUtilsUtf16, Utf8ToUtf16RejectsIllFormedTextAndKeepsTheOutput) {
    const std::string cases[] = {
        "\xC0\x80",          // overlong U+0000
        "\xC1\xBF",          // overlong
        "\xE0\x9F\xBF",      // overlong three-byte form
        "\xF0\x8F\xBF\xBF",  // overlong four-byte form
        "\xED\xA0\x80",      // encoded high surrogate
        "\xED\xBF\xBF",      // encoded low surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFF",
        "\xFE",
        "\x80",   // lone continuation byte
        "a\xC3",  // cut off at the end
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC3\x28",                 // continuation byte missing
        std::string("a\0\xC0", 3),  // checked past an embedded zero too
    };
    for (const std::string& in : cases) {
        // The output must still read old after a rejection, whereas UTF16ToUTF8 empties its output
        // on failure.
        std::u16string out = u"old";
        EXPECT_FALSE(UTF8ToUTF16(in, out)) << testing::PrintToString(in);
        EXPECT_EQ(out, u"old") << testing::PrintToString(in);
    }
}

TEST(StringUtilsUtf16, Utf16ToUtf8HonoursByteOrderMarks) {
    struct Case {
        std::u16string in;
        std::string expected;
    };
    // A leading 0xFEFF is dropped; a leading 0xFFFE is dropped and every later unit byte-swapped,
    // so 0x4100 0x4200 reads as 0x0041 0x0042, giving AB, and 0x3DD8 0x00DE as the pair 0xD83D
    // 0xDE00. An embedded U+0000 is copied through, unlike in the UTF-8 direction.
    const Case cases[] = {
        {u"", ""},
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xFEFF, 0x0041}, "A"},
        {{0xFFFE, 0x4100, 0x4200}, "AB"},  // byte-swapped text
        {{0xFFFE, 0x3DD8, 0x00DE}, "\xF0\x9F\x98\x80"},
        {{0xFEFF}, ""},
        {{0xFFFE}, ""},
        {{0x0041, 0xFEFF}, "A\xEF\xBB\xBF"},  // only a leading mark is dropped
        {{0x0041, 0x0000, 0x0042}, std::string("A\0B", 3)},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_TRUE(UTF16ToUTF8(c.in, out)) << c.expected;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(StringUtilsUtf16, Utf16ToUtf8RejectsLoneSurrogatesAndEmptiesTheOutput) {
    // Each input has a high surrogate not followed by a low one, or a low surrogate with no high
    // before it; in the last, 0x00D8 becomes 0xD800 once swapped.
    const std::u16string cases[] = {
        {0xD800},         {0xDC00},         {0x0041, 0xDE00}, {0xD83D, 0x0041}, {0xD83D, 0xD83D, 0xDE00},
        {0x0041, 0xD83D}, {0xFFFE, 0x00D8},  // a lone high surrogate once swapped
    };
    for (const std::u16string& in : cases) {
        std::string out = "old";
        EXPECT_FALSE(UTF16ToUTF8(in, out)) << testing::PrintToString(in);
        EXPECT_EQ(out, "");
    }
}

TEST(StringUtilsUtf16, CharacterClasses) {
    // Each value sits on or next to the edge of a range, so a shifted bound fails: 8192 and 8202
    // are spaces while 8191 and 8203 are not, and 12288 is while 12287 and 12289 are not.
    const char16_t spaces[] = {9,    10,   11,   12,   13,   32,   133,  160,  5760,
                               8192, 8197, 8202, 8232, 8233, 8239, 8287, 12288};
    for (char16_t c : spaces)
        EXPECT_TRUE(isUnicodeSpace(c)) << int(c);
    const char16_t notSpaces[] = {0, 8, 14, 31, 33, 'a', 134, 159, 161, 8191, 8203, 8234, 12287, 12289};
    for (char16_t c : notSpaces)
        EXPECT_FALSE(isUnicodeSpace(c)) << int(c);

    // Each value is the first or last of an accepted block and notCjk holds its neighbours, such
    // as 0x2E80 in and 0x2E7F out, or 0xD7AF in and 0xD7B0 out.
    const char16_t cjk[] = {0x2E80, 0x2FDF, 0x2FF0, 0x30FF, 0x3100, 0x31BF, 0x4DFF, 0x4E00,
                            0x9FBF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFE30, 0xFE4F};
    for (char16_t c : cjk)
        EXPECT_TRUE(isCJKUnicode(c)) << std::hex << int(c);
    const char16_t notCjk[] = {0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0,
                               0xF8FF, 0xFB00, 0xFE2F, 0xFE50, 'A'};
    for (char16_t c : notCjk)
        EXPECT_FALSE(isCJKUnicode(c)) << std::hex << int(c);
}

TEST(StringUtilsUtf16, TrimAndLastNotChar) {
    struct Case {
        std::vector<char16_t> in;
        std::vector<char16_t> trimmed;
    };
    const Case cases[] = {
        {{'a', 'b', 0x3000, 0x0020}, {'a', 'b'}},
        {{0x00A0}, {}},
        {{}, {}},
        {{' ', 'a', ' '}, {' ', 'a'}},  // leading spaces stay
        {{'a', 'b'}, {'a', 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<char16_t> v = c.in;
        trimUTF16Vector(v);
        EXPECT_EQ(v, c.trimmed);
    }

    // The result is the index of the last element that differs from the given char, or -1 when
    // every element matches or the vector is empty.
    EXPECT_EQ(getIndexOfLastNotChar16({'a', 'b', ' ', ' '}, ' '), 1);
    EXPECT_EQ(getIndexOfLastNotChar16({'a', 'b'}, ' '), 1);
    EXPECT_EQ(getIndexOfLastNotChar16({' ', ' '}, ' '), -1);
    EXPECT_EQ(getIndexOfLastNotChar16({}, ' '), -1);
}
