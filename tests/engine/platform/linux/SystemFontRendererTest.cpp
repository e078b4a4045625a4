/*
 * Renders text with renderText and judges the result by its ink, the box of pixels whose alpha
 * reaches a threshold. The tests cover sizing with and without a requested box, the alignment
 * codes, wrapping, and a premultiplied fill lying over its stroke. They also cover font fallback,
 * refusal of empty or sizeless requests, clamping of huge sizes and strokes, and malformed UTF-8.
 * One word is compared with a stored picture through matchesGolden.
 */
#include "engine/platform/linux/SystemFontRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "tests/support/Golden.h"

namespace engine::platform {
namespace {

struct Ink {
    // left and top start far above any real coordinate, and right and bottom start at -1, so the
    // first inked pixel sets all four. The centres mean nothing while pixels is 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int pixels = 0;
    bool empty() const { return pixels == 0; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// Pixels with alpha below 64 count as background, which leaves out faint anti-aliased edges.
Ink inkOf(const TextBitmap& bitmap, int threshold = 64) {
    Ink ink;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4 + 3] < threshold) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TextBitmapRequest request(const char* text, int size = 24) {
    TextBitmapRequest r;
    r.text = text;
    // Every request uses DejaVu Sans so sizes and placement compare across tests.
    r.fontFamily = "DejaVu Sans";
    r.fontSize = size;
    return r;
}

TEST(SystemFontRendererTest, UnconstrainedTextGetsItsMeasuredSize) {
    TextBitmap one;
    TextBitmap two;
    ASSERT_TRUE(renderText(request("Wave"), one));
    ASSERT_TRUE(renderText(request("Wave\nWave"), two));
    EXPECT_GT(one.width, 40);
    EXPECT_LT(one.width, 90);
    // Two copies of the same line keep the width and double the height.
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height, 2 * one.height) << "two lines are two line heights";
    const Ink ink = inkOf(one);
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.left, 2) << "left-aligned text starts at the left edge";
    EXPECT_GE(ink.right, one.width - 3) << "the bitmap is no wider than the text";
}

TEST(SystemFontRendererTest, CentredTextSitsInTheMiddleOfTheRequestedBox) {
    TextBitmapRequest r = request("OK");
    r.width = 200;
    r.height = 100;
    // 0x33 centres both ways. The bitmap takes the requested 200x100, and the ink's centre must
    // land near 100,50.
    r.alignment = 0x33;
    TextBitmap bitmap;
    ASSERT_TRUE(renderText(r, bitmap));
    EXPECT_EQ(bitmap.width, 200);
    EXPECT_EQ(bitmap.height, 100);
    const Ink ink = inkOf(bitmap);
    EXPECT_NEAR(ink.centreX(), 100, 3);
    EXPECT_NEAR(ink.centreY(), 50, 6) << "one line of text, centred vertically";
}

TEST(SystemFontRendererTest, AlignmentCodesPlaceTheText) {
    struct Case {
        int code;
        bool right, bottom;
    };
    // As the cases expect, the low digit sets the horizontal place and the high digit the
    // vertical, with 1 for start and 2 for end. 0x00 acts like 0x11.
    for (const Case& c : {Case{0x11, false, false}, Case{0x22, true, true}, Case{0x12, true, false},
                          Case{0x21, false, true}, Case{0x00, false, false}}) {
        TextBitmapRequest r = request("ab");
        r.width = 160;
        r.height = 90;
        r.alignment = c.code;
        TextBitmap bitmap;
        ASSERT_TRUE(renderText(r, bitmap));
        const Ink ink = inkOf(bitmap);
        // The box's middle is 80,45, and which side of it the ink's centre falls on shows the
        // placement.
        EXPECT_EQ(ink.centreX() > 80, c.right) << c.code;
        EXPECT_EQ(ink.centreY() > 45, c.bottom) << c.code;
    }
}

TEST(SystemFontRendererTest, LongTextWrapsToTheRequestedWidth) {
    // At 20 px the sentence cannot fit in 120 px. It must wrap to at least three one-word line
    // heights and leave no ink past column 119.
    TextBitmapRequest r = request("build towers along the road", 20);
    r.width = 120;
    TextBitmap bitmap;
    ASSERT_TRUE(renderText(r, bitmap));
    EXPECT_EQ(bitmap.width, 120);
    TextBitmap line;
    ASSERT_TRUE(renderText(request("build", 20), line));
    EXPECT_GE(bitmap.height, 3 * line.height);
    EXPECT_LE(inkOf(bitmap).right, 119);
}

TEST(SystemFontRendererTest, FillIsPremultipliedAndTheStrokeLiesUnderIt) {
    TextBitmapRequest r = request("I", 48);
    // With a pure red fill, premultiplied red never exceeds alpha and green stays 0.
    r.fill[0] = 255;
    r.fill[1] = 0;
    r.fill[2] = 0;
    TextBitmap plain;
    ASSERT_TRUE(renderText(r, plain));
    for (std::size_t i = 0; i < static_cast<std::size_t>(plain.width) * plain.height * 4; i += 4) {
        ASSERT_LE(plain.pixels[i], plain.pixels[i + 3]) << "premultiplied: colour never exceeds alpha";
        ASSERT_EQ(plain.pixels[i + 1], 0);
    }

    r.stroke = true;
    r.strokeSize = 6.2f;
    r.strokeColour[2] = 255;
    TextBitmap stroked;
    ASSERT_TRUE(renderText(r, stroked));
    // ceil(6.2) is 7 per side, so each dimension grows by 14.
    EXPECT_EQ(stroked.width, plain.width + 14) << "a margin of ceil(6.2) on each side";
    EXPECT_EQ(stroked.height, plain.height + 14);
    const Ink ink = inkOf(stroked);
    EXPECT_GT(ink.left, 0) << "the stroke is not cut at the edge";
    // The middle of the stem is fill (red over blue), its outside edge stroke (blue).
    const int y = (ink.top + ink.bottom) / 2;
    const int x = static_cast<int>(ink.centreX());
    const std::uint8_t* middle = &stroked.pixels[(static_cast<std::size_t>(y) * stroked.width + x) * 4];
    // One pixel in from the left edge of the ink, on the same row, lies inside the stroke band.
    const std::uint8_t* edge =
        &stroked.pixels[(static_cast<std::size_t>(y) * stroked.width + ink.left + 1) * 4];
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[2], 50);
    EXPECT_GT(edge[2], 150);
    EXPECT_LT(edge[0], 50);
}

TEST(SystemFontRendererTest, UnknownFamilyFallsBackAndBadRequestsGiveNothing) {
    TextBitmapRequest r = request("Hi");
    r.fontFamily = "No Such Family Anywhere";
    TextBitmap bitmap;
    // An unknown family still draws, because findFontFile falls back to a DejaVuSans file.
    EXPECT_TRUE(renderText(r, bitmap));
    EXPECT_FALSE(inkOf(bitmap).empty());
    EXPECT_NE(findFontFile("No Such Family Anywhere").find("DejaVuSans"), std::string::npos);

    // Empty text, size 0 and a negative size all return false. The empty case also leaves the
    // bitmap without pixels.
    EXPECT_FALSE(renderText(request(""), bitmap));
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_FALSE(renderText(request("Hi", 0), bitmap));
    EXPECT_FALSE(renderText(request("Hi", -5), bitmap));
}

TEST(SystemFontRendererTest, OversizedBitmapsAreClampedNotWrapped) {
    TextBitmapRequest r = request("x");
    // A width of 70000 comes back as maxSize instead of wrapping round.
    r.width = 70000;
    r.height = 10;
    r.maxSize = 4096;
    TextBitmap bitmap;
    ASSERT_TRUE(renderText(r, bitmap));
    EXPECT_EQ(bitmap.width, 4096);
}

TEST(SystemFontRendererTest, ExtremeStrokesAndLineCountsAreClampedWithoutOverflow) {
    TextBitmapRequest stroked = request("x");
    stroked.stroke = true;
    // A 2e9 stroke must draw the same size as 256, the widest allowed, and an infinite stroke must
    // still render.
    stroked.strokeSize = 2e9f;
    stroked.maxSize = 1024;
    TextBitmap bitmap;
    ASSERT_TRUE(renderText(stroked, bitmap));
    TextBitmapRequest widest = stroked;
    widest.strokeSize = 256;
    TextBitmap reference;
    ASSERT_TRUE(renderText(widest, reference));
    EXPECT_EQ(bitmap.width, reference.width) << "a stroke is at most 256 pixels wide";
    EXPECT_EQ(bitmap.height, reference.height);
    stroked.strokeSize = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(renderText(stroked, bitmap));

    // 500,000 lines of a 4096-pixel font are far more than 2^31 pixels high.
    TextBitmapRequest tall = request(std::string(500000, '\n').c_str(), 4096);
    tall.text.insert(0, "A");
    // The height is clamped to maxSize 2048, and the first line, A, still shows.
    tall.maxSize = 2048;
    ASSERT_TRUE(renderText(tall, bitmap));
    EXPECT_EQ(bitmap.height, 2048);
    EXPECT_FALSE(inkOf(bitmap).empty()) << "the first line is drawn";
}

TEST(SystemFontRendererTest, MalformedUtf8StillDraws) {
    TextBitmap bitmap;
    // Valid text followed by a stray byte and a cut-off sequence must still give ink.
    EXPECT_TRUE(renderText(request("A\xC3\xA9\xFF\xE2\x82"), bitmap));
    EXPECT_FALSE(inkOf(bitmap).empty());
}

}  // namespace
// A fixed size, colour and 2 px stroke make the bitmap repeatable, so it can be compared with the
// stored system_font_word picture.
TEST(SystemFontRendererTest, RenderedWordMatchesItsPicture) {
    TextBitmapRequest r = request("Gearfront", 32);
    r.fill[0] = 250;
    r.fill[1] = 200;
    r.fill[2] = 40;
    r.stroke = true;
    r.strokeSize = 2.0f;
    TextBitmap bitmap;
    ASSERT_TRUE(renderText(r, bitmap));
    const std::size_t bytes = static_cast<std::size_t>(bitmap.width) * bitmap.height * 4;
    // The RGBA bytes are copied into the Image that matchesGolden compares.
    testsupport::Image image{bitmap.width, bitmap.height, {bitmap.pixels.get(), bitmap.pixels.get() + bytes}};
    EXPECT_TRUE(testsupport::matchesGolden("system_font_word", image));
}

}  // namespace engine::platform
