/*
 * Runs GlyphPageCursor::place over a table of cursor states and glyph sizes. Each case checks
 * whether the glyph stays on the page, opens a new page or can never fit, and where the cursor's x
 * and y end up. Each case copies its start cursor, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include "engine/renderer/internal/GlyphPageCursor.h"

using namespace engine;
using Placement = GlyphPageCursor::Placement;

namespace {

struct CursorCase {
    const char* name;
    GlyphPageCursor start;
    float width, height, lineHeight;
    Placement placement;
    float x, y;  // where the glyph goes
};

class GlyphPageCursorTest : public testing::TestWithParam<CursorCase> {};

TEST_P(GlyphPageCursorTest, PlacesTheGlyph) {
    const CursorCase& c = GetParam();
    GlyphPageCursor cursor = c.start;
    // The cases put the page edge at 512. A 10-wide glyph at x = 502 ends at 512 and stays, while
    // at x = 503 it wraps to x = 0. On a wrap, y grows by the larger of the cursor's third value
    // and lineHeight: 30 against 40 gives y = 40, and 46 against 40 gives y = 46.
    EXPECT_EQ(cursor.place(c.width, c.height, c.lineHeight), c.placement);
    EXPECT_EQ(cursor.x, c.x);
    EXPECT_EQ(cursor.y, c.y);
}

// The lambda names each instance after its case's name field, so a failure reports which row
// broke.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphPageCursorTest,
    testing::Values(
        CursorCase{"WideGlyphAt503GoesToTheNextRow", {503, 0, 30}, 10, 30, 40, Placement::SamePage, 0, 40},
        CursorCase{"WideGlyphAt502Stays", {502, 0, 30}, 10, 30, 40, Placement::SamePage, 502, 0},
        CursorCase{"RowAt440IsOnThePage", {505, 400, 40}, 10, 40, 40, Placement::SamePage, 0, 440},
        CursorCase{"RowAt480OpensAPage", {505, 440, 40}, 10, 40, 40, Placement::NewPage, 0, 0},
        CursorCase{"TallGlyphNearTheBottomOpensAPage", {100, 470, 20}, 10, 46, 40, Placement::NewPage, 0, 0},
        CursorCase{"RowUnderATallGlyphClearsIt", {505, 0, 46}, 10, 20, 40, Placement::SamePage, 0, 46},
        CursorCase{"GlyphWiderThanAPage", {0, 0, 0}, 513, 20, 40, Placement::TooLarge, 0, 0},
        CursorCase{"GlyphTallerThanAPage", {0, 0, 0}, 20, 513, 40, Placement::TooLarge, 0, 0}),
    [](const testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

}  // namespace
