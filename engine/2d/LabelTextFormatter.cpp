// Pixels are points times the content scale factor. Vertical placement
// counts down from the top of the text (or of the box), so each line's
// letters hang from the line's top edge.
#include "engine/2d/LabelTextFormatter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/Font.h"

namespace engine {
namespace {

void trimTrailingSpaces(std::u16string& text) {
    while (!text.empty() && StringUtils::isUnicodeSpace(text.back()))
        text.pop_back();
}

// Returns true for an empty string as well.
bool onlySpaces(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return StringUtils::isUnicodeSpace(c); });
}

}  // namespace

void LabelLayout::refreshTextMetrics() {
    // The last character is excluded so that a trailing line feed adds no line: "ab\n" has 1 line
    // and "a\nb" has 2.
    numberOfLines = text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end() - 1, u'\n'));
    if (atlas) {
        atlas->getFont()->getHorizontalKerningForTextUTF16(text, kernings);
    } else {
        // Without an atlas every kerning is zero, one per UTF-16 unit.
        kernings.assign(text.size(), 0);
    }
}

void LabelLayout::layout() {
    if (!atlas || text.empty()) {
        contentSize = Size();
        limitShowCount = 0;
        return;
    }
    atlas->prepareLetterDefinitions(text);
    LabelTextFormatter::createStringSprites(*this);
    // Wrapping happens only when a width limit is set and the first pass is wider than it; the
    // rewrapped text is then laid out again.
    if (maxLineWidth > 0 && maxLineWidth < contentSize.width && LabelTextFormatter::multilineText(*this)) {
        LabelTextFormatter::createStringSprites(*this);
    }
    // Alignment is needed only with a box width or several non-left lines; a single unboxed line
    // already fills its own width.
    if (labelWidth > 0 || (numberOfLines > 1 && hAlignment != TextHAlignment::LEFT)) {
        LabelTextFormatter::alignText(*this);
    }
}

namespace LabelTextFormatter {

// Works in pixels and stores positions in points. nextY is the top of the current line, counted
// down from the top of the text or the box.
bool createStringSprites(LabelLayout& layout) {
    layout.limitShowCount = 0;
    if (layout.text.empty()) return true;
    const float s = layout.contentScaleFactor;
    const float lineHeight = layout.atlas->getCommonLineHeight();
    float totalHeight = lineHeight * static_cast<float>(layout.numberOfLines);
    float nextY = totalHeight;
    float nextX = 0;
    float longestLine = 0;
    const float boxHeight = layout.labelHeight * s;
    if (layout.labelHeight > 0) {
        if (totalHeight > boxHeight && lineHeight > 0) {
            // A box keeps only whole lines: a line height of 20 in a 50-pixel box keeps 2 lines,
            // which is 40 pixels.
            totalHeight = lineHeight * static_cast<float>(static_cast<int>(boxHeight / lineHeight));
        }
        switch (layout.vAlignment) {
            case TextVAlignment::TOP:
                nextY = boxHeight;
                break;
            case TextVAlignment::CENTER:
                // Centred, the kept lines sit midway, so the top is at (50 + 40) / 2 = 45.
                nextY = (boxHeight + totalHeight) / 2;
                break;
            case TextVAlignment::BOTTOM:
                nextY = totalHeight;
                break;
        }
    }
    // Kernings may lag behind text changed without refreshTextMetrics; missing ones count as zero.
    if (layout.kernings.size() < layout.text.size()) layout.kernings.resize(layout.text.size(), 0);

    int lastAdvance = 0;
    float lastWidth = 0;
    for (std::size_t i = 0; i < layout.text.size(); ++i) {
        const char16_t unit = layout.text[i];
        FontLetterDefinition def;
        layout.atlas->getLetterDefinitionForChar(unit, def);
        if (i >= layout.letters.size()) layout.letters.resize(i + 1);
        LetterInfo& letter = layout.letters[i];
        if (unit == u'\n') {
            // A line feed takes a letter slot with no definition, so letters stay indexed by their
            // text position.
            letter = LetterInfo{};
            ++layout.limitShowCount;
            nextY -= lineHeight;
            // When the next line would start below one line height, the layout stops, and the
            // letters after it are not counted as shown.
            if (nextY < lineHeight) break;
            nextX = 0;
            continue;
        }
        const int kerning = layout.kernings[i];
        letter.def = def;
        letter.position = Vec2((nextX + static_cast<float>(static_cast<int>(def.offsetX) + kerning)) / s,
                               (nextY - static_cast<float>(static_cast<int>(def.offsetY))) / s);
        letter.contentSize = Size(def.width, def.height);
        letter.atlasIndex = 0;
        ++layout.limitShowCount;
        // A missing letter still takes its slot but does not advance the pen.
        if (!def.validDefinition) {
            log("WARNING: can't find letter definition in font file for letter: %c", static_cast<char>(unit));
            continue;
        }
        nextX += static_cast<float>(def.xAdvance + kerning);
        longestLine = std::max(longestLine, nextX);
        lastAdvance = def.xAdvance;
        lastWidth = def.width;
    }
    // A last letter wider than its advance (an italic, an outline) widens
    // the text by what sticks out; line feeds and missing letters have no
    // width to add.
    const float width = static_cast<float>(lastAdvance) < lastWidth * s
                            ? longestLine - static_cast<float>(lastAdvance) + lastWidth * s
                            : longestLine;
    const float height = layout.labelHeight > 0 ? boxHeight : totalHeight;
    layout.contentSize = Size(width / s, height / s);
    return true;
}

// Rebuilds the text with line feeds taken from the letters' laid-out positions, so
// createStringSprites must have run first. A letter stays on the line while its right edge, scaled
// by scaleX, is within maxLineWidth of the line's start.
bool multilineText(LabelLayout& layout) {
    std::u16string output;
    std::u16string word;
    bool wordOpen = false, lineOpen = false;
    float wordStart = 0, lineStart = 0;
    const auto count = static_cast<std::size_t>(layout.limitShowCount);
    for (std::size_t j = 0; j < count && j < layout.text.size();) {
        const LetterInfo& letter = layout.letters[j];
        const char16_t unit = layout.text[j];
        // A line feed ends both the word and the line and drops the word's trailing spaces; any
        // other letter without a definition is dropped from the text.
        if (!letter.def.validDefinition) {
            if (unit == u'\n') {
                trimTrailingSpaces(word);
                word += u'\n';
                output += word;
                word.clear();
                wordOpen = lineOpen = false;
            }
            ++j;
            continue;
        }
        const float x = letter.position.x * layout.scaleX;
        const float right = x + letter.contentSize.width * layout.scaleX;
        if (!wordOpen) wordStart = x;
        if (!lineOpen) lineStart = wordStart;

        // A space closes the word and stays on the current line, even past the limit.
        if (StringUtils::isUnicodeSpace(unit)) {
            word += unit;
            output += word;
            word.clear();
            wordOpen = false;
            lineOpen = true;
            ++j;
            continue;
        }
        // Text that follows a CJK run starts a new word, so the line may break between them.
        if (!StringUtils::isCJKUnicode(unit) && !word.empty() && StringUtils::isCJKUnicode(word.back())) {
            output += word;
            word.assign(1, unit);
            wordOpen = false;  // the new word starts at the next letter
            lineOpen = true;
            ++j;
            continue;
        }
        if (right - lineStart <= layout.maxLineWidth) {
            word += unit;
            wordOpen = lineOpen = true;
            ++j;
            continue;
        }
        if (StringUtils::isCJKUnicode(unit) || layout.lineBreakWithoutSpaces) {
            trimTrailingSpaces(word);
            // j is not advanced, so the overflowing letter is tried again at the start of the next
            // line. Only a letter that overflows with nothing before it is taken alone, which
            // keeps the loop moving.
            if (word.empty()) {
                word += unit;
                ++j;
            }
            word += u'\n';
            output += word;
            word.clear();
            wordOpen = lineOpen = false;
            continue;
        }
        // The word moves to the next line as a whole; a word longer than a
        // line is never broken.
        word += unit;
        ++j;
        // When only spaces precede the word, they are dropped instead of leaving an empty first
        // line.
        if (onlySpaces(output)) {
            output.clear();
        } else {
            trimTrailingSpaces(output);
            output += u'\n';
        }
        wordOpen = lineOpen = true;
        // The new line is measured from where the moved word began.
        lineStart = wordStart;
    }
    output += word;
    layout.text = std::move(output);
    // The line count and kernings must match the new text before the second layout pass.
    layout.refreshTextMetrics();
    return true;
}

// Moves each line right or to the centre within the box width, or within the text width if that is
// wider.
bool alignText(LabelLayout& layout) {
    if (layout.labelWidth > layout.contentSize.width) layout.contentSize.width = layout.labelWidth;
    const float width = layout.contentSize.width;
    int lettersBefore = 0;
    int lineNumber = 0;
    int lineLength = 0;
    const auto end = static_cast<std::size_t>(layout.limitShowCount);
    // The loop runs one past the shown count, so the end marker flushes the last line.
    for (std::size_t i = 0; i <= end; ++i) {
        const char16_t unit = i < layout.text.size() ? layout.text[i] : u'\0';
        if (unit != u'\n' && unit != u'\0') {
            ++lineLength;
            continue;
        }
        if (lineLength > 0) {
            // Each earlier line feed holds a letter slot, so a line's first slot is the letters so
            // far plus the lines so far: in "ab\ncd" the second line starts at 2 + 1 = 3.
            const int first = lettersBefore + lineNumber;
            const int last = first + lineLength - 1;
            if (last >= 0 && static_cast<std::size_t>(last) < layout.letters.size() &&
                layout.letters[static_cast<std::size_t>(last)].def.validDefinition) {
                const LetterInfo& tail = layout.letters[static_cast<std::size_t>(last)];
                // A line's right edge is that of its last letter; a line ending in a missing
                // letter is not moved.
                const float lineRight = tail.position.x + tail.contentSize.width;
                float shift = 0;
                if (layout.hAlignment == TextHAlignment::RIGHT) shift = width - lineRight;
                // Centring a 60-wide line in a width of 100 moves it by 50 - 30 = 20; right
                // alignment moves it by 40.
                if (layout.hAlignment == TextHAlignment::CENTER) shift = width / 2 - lineRight / 2;
                if (shift != 0) {
                    for (int k = first; k <= last; ++k)
                        layout.letters[static_cast<std::size_t>(k)].position.x += shift;
                }
            }
            lettersBefore += lineLength;
        }
        ++lineNumber;
        lineLength = 0;
        if (unit == u'\0') break;
    }
    return true;
}

}  // namespace LabelTextFormatter

}  // namespace engine
