/*
 * Renders a TextBitmapRequest into a zeroed RGBA buffer in stages. Fontconfig turns the family
 * name into a font file, with one fallback, and FreeType opens that file at the requested pixel
 * size. The UTF-8 text is decoded to code points, and Layout wraps it into lines measured in 26.6
 * fixed point. drawLines then rasterises each glyph and hands its coverage mask to blendGlyph. The
 * bitmap size comes from the widest line, the line count, the request's box and a margin for the
 * stroke, all clamped to maxSize. With a stroke, drawLines runs twice over the same lines and
 * placement, stroke first and fill on top, and every call shares one process-wide FreeType handle.
 */
#include "engine/platform/linux/SystemFontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/linux/GlyphBlend.h"

namespace engine::platform {

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";
// A wider stroke only swallows the text and costs memory in the stroker.
constexpr float kMaxStrokeSize = 256.0f;

// Owns the FreeType library for the life of the process; text is drawn on the
// main thread only.
FT_Library freeType() {
    // Built once on the first call; a failed FT_Init_FreeType leaves the handle null, which
    // renderText treats as having no font, and the destructor frees the library at process exit.
    static const struct Library {
        FT_Library handle = nullptr;
        Library() {
            if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
        }
        ~Library() {
            if (handle) FT_Done_FreeType(handle);
        }
    } library;
    return library.handle;
}

// Asks fontconfig for the best font for the family and returns its file path. The result is empty
// for an empty name, a failed FcInit, no match, or a match whose family differs from the one
// asked; the comparison ignores case, so "dejavu sans" finds "DejaVu Sans".
std::string matchFamily(const std::string& family) {
    if (family.empty() || !FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The config and default substitutions fill in the pattern's unset properties, so FcFontMatch
    // compares against a complete request.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return {};
    std::string file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFile = nullptr;
    // fontconfig always answers with some font; only a font of the asked
    // family counts as found.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) {
        // Copied here because the strings from FcPatternGetString belong to the match, which is
        // destroyed next.
        file = reinterpret_cast<const char*>(matchedFile);
    }
    FcPatternDestroy(match);
    return file;
}

// Decodes UTF-8 by hand into code points. Each malformed sequence costs exactly one byte and
// yields U+FFFD, so decoding always moves forward and never reads past the end.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 0xC3 has top bits 110, so one
        // follows, while a stray continuation byte or 0xF8 and above gives -1, invalid.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        char32_t code = extra == 0   ? lead
                        : extra == 1 ? (lead & 0x1F)
                        : extra == 2 ? (lead & 0x0F)
                                     : (lead & 0x07);
        // All continuation bytes must lie inside the text, so a multi-byte lead in the last
        // position fails here before any byte past the end is read.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            // Six payload bits per continuation byte: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Deleter that lets a std::unique_ptr call FT_Done_Face, so renderText's face is closed on every
// return path.
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// One laid-out line: its code points and measured width, used both to size the bitmap and to align
// the line.
struct Line {
    std::u32string glyphs;
    long width = 0;  // 26.6 pixels
};

// Measures and wraps with one FreeType face at whatever size is set on it, without owning the
// face; reading advances loads glyphs and so overwrites the face's glyph slot.
class Layout {
public:
    explicit Layout(FT_Face face) : _face(face) {}

    // Width of a run in 26.6 pixels, kerning included.
    long measure(const std::u32string& run) const {
        long width = 0;
        FT_UInt previous = 0;
        for (char32_t code : run) {
            // Index 0 is FreeType's missing-glyph index; it still adds its advance but never any
            // kerning.
            const FT_UInt index = FT_Get_Char_Index(_face, code);
            width += kerning(previous, index) + advance(index);
            previous = index;
        }
        return width;
    }

    long kerning(FT_UInt left, FT_UInt right) const {
        // No kerning at the start of a run (previous 0), next to a missing glyph, or in a face
        // without kerning.
        if (!left || !right || !FT_HAS_KERNING(_face)) return 0;
        FT_Vector delta{};
        FT_Get_Kerning(_face, left, right, FT_KERNING_DEFAULT, &delta);
        return delta.x;
    }

    long advance(FT_UInt index) const {
        // A glyph that fails to load takes no width.
        if (FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT) != 0) return 0;
        return _face->glyph->advance.x;
    }

    // Greedy breaking at spaces; a word wider than the line is split between
    // characters.
    std::vector<Line> wrap(const std::u32string& text, long maxWidth) const {
        std::vector<Line> lines;
        std::size_t start = 0;
        // Splits at each '\n' and wraps the parts separately. The <= bound means text ending in
        // '\n' adds one final empty line and empty text gives one empty line; after the last part
        // start becomes size + 1 and the loop ends.
        while (start <= text.size()) {
            std::size_t end = text.find(U'\n', start);
            if (end == std::u32string::npos) end = text.size();
            wrapParagraph(text.substr(start, end - start), maxWidth, lines);
            start = end + 1;
        }
        return lines;
    }

private:
    void wrapParagraph(const std::u32string& paragraph, long maxWidth, std::vector<Line>& lines) const {
        std::u32string current;
        std::size_t at = 0;
        bool emitted = false;
        while (at < paragraph.size()) {
            // Words end at single spaces, so two spaces in a row produce an empty word and the
            // doubled space survives in the joined line.
            std::size_t wordEnd = paragraph.find(U' ', at);
            if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
            const std::u32string word = paragraph.substr(at, wordEnd - at);
            const std::u32string joined = current.empty() ? word : current + U' ' + word;
            // The first word of a line is taken even when too wide; the splitting loop below cuts
            // it.
            if (current.empty() || measure(joined) <= maxWidth) {
                current = joined;
            } else {
                push(current, lines);
                emitted = true;
                current = word;
            }
            // Cuts the longest prefix that fits, at least one character, so current always
            // shrinks. With a 10-pixel limit and 4-pixel letters, "abcdef" pushes "ab", then "cd",
            // and leaves "ef" to join the next word. A single character wider than the limit stays
            // whole.
            while (measure(current) > maxWidth && current.size() > 1) {
                std::size_t fit = 1;
                while (fit < current.size() && measure(current.substr(0, fit + 1)) <= maxWidth)
                    ++fit;
                push(current.substr(0, fit), lines);
                emitted = true;
                current = current.substr(fit);
            }
            at = wordEnd + 1;
        }
        // An empty paragraph, such as a blank line between two '\n', still becomes one empty line,
        // so it keeps its height in the bitmap.
        if (!current.empty() || !emitted) push(current, lines);
    }

    void push(const std::u32string& glyphs, std::vector<Line>& lines) const {
        lines.push_back({glyphs, measure(glyphs)});
    }

    FT_Face _face;
};

// Describes a FreeType bitmap to blendGlyph without copying it: the buffer points into the glyph,
// which must still exist while it is blended.
GlyphMask maskOf(const FT_Bitmap& bitmap) {
    GlyphMask mask;
    mask.format = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY   ? GlyphMask::Format::Grey
                  : bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? GlyphMask::Format::OneBit
                                                            : GlyphMask::Format::Other;
    mask.buffer = bitmap.buffer;
    mask.width = bitmap.width;
    mask.rows = bitmap.rows;
    mask.pitch = bitmap.pitch;
    mask.levels = bitmap.num_grays;
    return mask;
}

// Where the text area sits in the output bitmap, in whole pixels; baselineY is the first line's
// baseline.
struct Placement {
    int originX;  // left edge of the text area
    int baselineY;
    int areaWidth;
    int margin;  // around the text area, for the stroke
};

// Draws every line; `stroker` null draws the fill, otherwise the stroke.
void drawLines(FT_Face face, const std::vector<Line>& lines, const Placement& place, int lineHeight,
               int horizontal, FT_Stroker stroker, const std::uint8_t colour[3], TextBitmap& target) {
    const Layout layout(face);
    long baseline = place.baselineY;
    for (const Line& line : lines) {
        // Lines below the bitmap draw nothing (stroke included).
        if (baseline - lineHeight - place.margin > target.height) break;
        // Rounds the 26.6 width up: 1000 units (15.6 pixels) become 16 pixels, the same rounding
        // used to size the bitmap.
        const long lineWidth = (line.width + 63) / 64;
        long x = place.originX;
        // Right (2) and centre (3) shift the line within the text area; any other value keeps it
        // at the left edge.
        if (horizontal == 2) x += place.areaWidth - lineWidth;
        if (horizontal == 3) x += (place.areaWidth - lineWidth) / 2;
        // The pen runs in 26.6 so kerning and advances keep their fractions along the line.
        long pen = x * 64;
        FT_UInt previous = 0;
        for (char32_t code : line.glyphs) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            pen += layout.kerning(previous, index);
            previous = index;
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
            const long advance = face->glyph->advance.x;
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
                // With destroy set, FT_Glyph_Stroke replaces the outline by its border;
                // non-outline glyphs are drawn unstroked.
                if (stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Glyph_Stroke(&glyph, stroker, 1);
                // The pen's fraction of a pixel shifts the outline before it is rasterised, and
                // the whole pixels go into left below.
                const FT_Vector origin{pen & 63, 0};
                if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
                    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                    const long left = (pen >> 6) + bitmap->left;
                    const long top = baseline - bitmap->top;
                    // Positions must fit an int before the narrowing cast for blendGlyph.
                    if (left < INT_MAX && left > INT_MIN && top < INT_MAX && top > INT_MIN)
                        blendGlyph(target, maskOf(bitmap->bitmap), static_cast<int>(left),
                                   static_cast<int>(top), colour);
                }
                FT_Done_Glyph(glyph);
            }
            // A glyph that loads but cannot be copied or rendered still advances the pen; one that
            // fails to load does not, matching Layout::advance, which counts it as 0.
            pen += advance;
        }
        baseline += lineHeight;
    }
}

}  // namespace

// One try with the asked family, then one with the fallback; the result is empty only when both
// fail.
std::string findFontFile(const std::string& family) {
    std::string file = matchFamily(family);
    if (file.empty()) file = matchFamily(kFallbackFamily);
    return file;
}

// Every failure path leaves out as a default TextBitmap, so it is reset before anything else.
bool renderText(const TextBitmapRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (request.text.empty()) return false;
    // Sizes outside 1 to 4096 pixels are refused with a log line.
    if (request.fontSize <= 0 || request.fontSize > 4096) {
        log("text: cannot draw at font size %d", request.fontSize);
        return false;
    }
    const std::string file = findFontFile(request.fontFamily);
    FT_Face rawFace = nullptr;
    if (file.empty() || !freeType() || FT_New_Face(freeType(), file.c_str(), 0, &rawFace) != 0) {
        log("text: no font for \"%s\" and no %s fallback", request.fontFamily.c_str(), kFallbackFamily);
        return false;
    }
    const Face face(rawFace);
    // A pixel width of 0 makes FreeType use the height for both.
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(request.fontSize)) != 0) return false;

    // A width of 0 or less wraps only at '\n'.
    const long maxWidth = request.width > 0 ? static_cast<long>(request.width) * 64 : LONG_MAX;
    const std::vector<Line> lines = Layout(face.get()).wrap(decodeUtf8(request.text), maxWidth);
    const auto& metrics = face->size->metrics;
    // Ascender and line height round up from 26.6 to whole pixels.
    const int ascender = static_cast<int>((metrics.ascender + 63) / 64);
    const int lineHeight = static_cast<int>((metrics.height + 63) / 64);
    long widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    // Sizes in 64 bits: long texts, large fonts and wide strokes may exceed
    // an int before they are clamped to the limit.
    const std::int64_t textWidth = (static_cast<std::int64_t>(widest) + 63) / 64;
    const std::int64_t textHeight =
        static_cast<std::int64_t>(lineHeight) * static_cast<std::int64_t>(lines.size());

    // A stroke needs both the flag and a positive size.
    const bool stroke = request.stroke && request.strokeSize > 0;
    float strokeSize = stroke ? request.strokeSize : 0.0f;
    if (strokeSize > kMaxStrokeSize) {
        log("text: stroke size %g reduced to %g", static_cast<double>(strokeSize),
            static_cast<double>(kMaxStrokeSize));
        strokeSize = kMaxStrokeSize;
    }
    // The margin is the stroke size rounded up: 2.5 gives 3 pixels on every side.
    const int margin = static_cast<int>(std::ceil(strokeSize));
    // A maxSize below 1 still allows a 1-pixel side.
    const int limit = std::max(1, request.maxSize);
    // Nothing wider than the limit is drawn, so the text area fits an int.
    const std::int64_t areaWidth =
        std::min<std::int64_t>(std::max<std::int64_t>(request.width, textWidth), limit);
    const std::int64_t areaHeight = std::max<std::int64_t>(request.height, textHeight);
    // Alignment 0x32 gives vertical 3 (centre) and horizontal 2 (right).
    const int vertical = (request.alignment >> 4) & 0x0F;
    const int horizontal = request.alignment & 0x0F;
    std::int64_t startY = 0;
    // Vertical alignment only moves text shorter than the requested height: with height 100, text
    // height 40 and centring, startY is 30.
    if (request.height > textHeight) {
        if (vertical == 2) startY = request.height - textHeight;
        if (vertical == 3) startY = (request.height - textHeight) / 2;
    }

    // The margin is added before clamping, so a clamped bitmap loses its far edge rather than
    // growing past maxSize.
    out.width = static_cast<int>(std::min<std::int64_t>(areaWidth + 2 * margin, limit));
    out.height = static_cast<int>(std::min<std::int64_t>(areaHeight + 2 * margin, limit));
    if (out.width <= 0 || out.height <= 0) {
        out = TextBitmap{};
        return false;
    }
    // calloc zeroes the pixels, so untouched areas stay transparent, and the memory matches
    // TextBitmap::Free.
    out.pixels.reset(
        static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(out.width) * out.height, 4)));
    if (!out.pixels) {
        log("text: no memory for a %dx%d bitmap", out.width, out.height);
        out = TextBitmap{};
        return false;
    }

    // The margin surrounds the text area so the stroke is never cut off.
    const Placement place{margin, static_cast<int>(margin + startY + ascender), static_cast<int>(areaWidth),
                          margin};
    if (stroke) {
        FT_Stroker stroker = nullptr;
        // If the stroker cannot be made, only the fill is drawn and the call still returns true.
        if (FT_Stroker_New(freeType(), &stroker) == 0) {
            // The radius is half the stroke size in 26.6 units: size 4 gives 128, a border
            // reaching 2 pixels out from the outline.
            const auto radius = static_cast<FT_Fixed>(strokeSize * 32.0f);
            FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            drawLines(face.get(), lines, place, lineHeight, horizontal, stroker, request.strokeColour, out);
            FT_Stroker_Done(stroker);
        }
    }
    // The fill is drawn after the stroke, so it sits on top of it.
    drawLines(face.get(), lines, place, lineHeight, horizontal, nullptr, request.fill, out);
    return true;
}

}  // namespace engine::platform
