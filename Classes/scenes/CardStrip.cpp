#include "Classes/scenes/CardStrip.h"

namespace engine {

namespace {

// More columns than a strip has cards: the cards stay in one row.
constexpr int kOneRow = 99;

}  // namespace

void layOutCardStrip(ScrollMenu& strip, const Vec2& rowStart, const Size& cell, const Rect& frame,
                     const Size& content) {
    strip.setAlignStartPosition(rowStart);
    strip.setGridSize(cell);
    strip.align(kOneRow);
    strip.setScissorRect(frame);
    strip.setScissorEnabled(true);
    strip.setScrollEnabled(true);
    strip.setContentSize(content);
    strip.setAllowScrollByY(false);
}

}  // namespace engine
