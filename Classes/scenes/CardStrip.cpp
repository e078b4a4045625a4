/*
 * Holds layout helpers for the card rooms. One sets up a ScrollMenu as a single clipped row that
 * scrolls sideways; the other two compute scales from sizes alone. They share no state.
 */
#include "Classes/scenes/CardStrip.h"

#include <algorithm>

namespace engine {

namespace {

// More columns than a strip has cards: the cards stay in one row.
constexpr int kOneRow = 99;
// The counters' plates hang this far down from the screen's top.
constexpr float kCounterStrip = 62.0f;
constexpr float kScreenMargin = 8.0f;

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

PanelFit fitPanel(const Size& panel, const Size& design) {
    // On a 480×320 design the room is 464 wide (480 − 16) and 250 high (320 − 62 − 8).
    const Size room(design.width - 2.0f * kScreenMargin, design.height - kCounterStrip - kScreenMargin);
    PanelFit fit;
    if (panel.width > 0.0f && panel.height > 0.0f)
        fit.scale = std::min(room.width / panel.width, room.height / panel.height);
    // The room's centre sits 8 + 125 = 133 up on that design, so the room spans 8 to 258 and
    // leaves the top 62 clear.
    fit.centre = Vec2(design.width * 0.5f, kScreenMargin + room.height * 0.5f);
    return fit;
}

float fitCards(const Size& card, int perRow, const Size& frame, float most) {
    if (card.width <= 0.0f || card.height <= 0.0f || perRow < 1) return most;
    // Each card gets one gap. For example, a frame 400 wide holding 3 cards 100 wide gives (400 −
    // 30) / 300 ≈ 1.23.
    const float across =
        (frame.width - kCardGap * static_cast<float>(perRow)) / (card.width * static_cast<float>(perRow));
    const float down = (frame.height - kCardGap) / card.height;
    // A frame smaller than its gaps gives 0 rather than a negative scale.
    return std::max(0.0f, std::min({most, across, down}));
}

}  // namespace engine
