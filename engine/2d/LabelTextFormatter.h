// Lays a label's UTF-16 text out on its font atlas: letter positions line by
// line (line feeds, a box that cuts lines off, vertical alignment, kerning),
// word wrapping at a maximum width (CJK text breaks between any two
// letters), and horizontal alignment. The state lives in LabelLayout so the
// rules can run and be tested without a node; Label turns the result into
// quads.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/FontAtlas.h"

namespace engine {

enum class TextHAlignment : int { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment : int { TOP = 0, CENTER = 1, BOTTOM = 2 };

// One per UTF-16 unit of the laid-out text; line feeds and letters the font
// lacks hold an invalid definition.
struct LetterInfo {
    FontLetterDefinition def;
    Vec2 position;  // top-left corner in label space, points
    Size contentSize;
    int atlasIndex = 0;  // quad index in its page's batch
};

struct LabelLayout {
    // Inputs.
    FontAtlas* atlas = nullptr;
    std::u16string text;
    float labelWidth = 0;  // points; 0 = no box
    float labelHeight = 0;
    float maxLineWidth = 0;  // points; 0 = no wrapping
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    bool lineBreakWithoutSpaces = false;
    float scaleX = 1;  // wrapping measures the letters as drawn
    float contentScaleFactor = 1;

    // Results.
    std::vector<int> kernings;  // pixels, one per unit
    std::vector<LetterInfo> letters;
    int limitShowCount = 0;  // units recorded by the last pass, line feeds included
    int numberOfLines = 0;
    Size contentSize;

    // Counts the lines and asks the font for the kernings of the text.
    void refreshTextMetrics();
    // The whole layout: positions, wrapping when the text is wider than the
    // maximum line width, then alignment. Zero content for no atlas or text.
    void layout();
};

namespace LabelTextFormatter {

bool createStringSprites(LabelLayout& layout);
// Rewrites the text with line feeds where it must wrap; always succeeds.
bool multilineText(LabelLayout& layout);
bool alignText(LabelLayout& layout);

}  // namespace LabelTextFormatter

}  // namespace engine
