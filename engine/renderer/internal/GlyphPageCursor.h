// Where the next rendered glyph goes on an outline font's 512 x 512 pages:
// left to right in rows, a new row when the glyph would cross the right
// edge, a new page when it would cross the bottom. A row is as tall as the
// line or its tallest glyph, so a glyph taller than the line (a distance
// field adds a margin) never overlaps the row below or runs off the page.
#pragma once

#include <algorithm>

namespace engine {

struct GlyphPageCursor {
    static constexpr int kPageSize = 512;

    enum class Placement { SamePage, NewPage, TooLarge };

    float x = 0;
    float y = 0;
    float rowTallest = 0;

    // Moves the cursor to where a glyph of width x height pixels fits; the
    // glyph then goes at (x, y). TooLarge leaves the cursor alone.
    Placement place(float width, float height, float lineHeight) {
        if (width > kPageSize || height > kPageSize) return Placement::TooLarge;
        if (x + width > kPageSize) {
            y += std::max(lineHeight, rowTallest);
            x = 0;
            rowTallest = 0;
        }
        Placement placement = Placement::SamePage;
        if (y + std::max(lineHeight, height) > kPageSize) {
            x = y = rowTallest = 0;
            placement = Placement::NewPage;
        }
        rowTallest = std::max(rowTallest, height);
        return placement;
    }

    // Rows from `startY` that hold glyphs, for the upload of a page's
    // changed part.
    int usedRowsFrom(float startY, float lineHeight) const {
        const float bottom = std::min<float>(kPageSize, y + std::max(lineHeight, rowTallest));
        return std::max(0, static_cast<int>(bottom - startY));
    }
};

}  // namespace engine
