/*
 * Lays shrunken frames out in one labelled grid and writes it as a PNG. add shrinks each frame at
 * once and keeps it with its label; write sizes every cell to the widest and tallest frame, fills
 * a dark opaque background, stamps each label at the top of its cell and copies the frame below
 * the label band. Labels are drawn from a text bitmap font's glyph table and page, read from the
 * source tree on first use and kept for the rest of the process.
 */
#include "tests/e2e/ContactSheet.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace testsupport {

namespace {

// Rows of pixels above each frame set aside for its label.
constexpr int kLabelBand = 48;
// Pixels around the grid and between cells.
constexpr int kGap = 8;
constexpr char kFont[] = "/assets/fonts/whitefont1.fnt";
constexpr char kFontPage[] = "/assets/fonts/whitefont1.png";

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

// Without the variable the font is looked for relative to the working directory.
std::string sourceDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return source ? source : ".";
}

// The "char" lines of a text bitmap font, by character code.
std::map<int, Glyph> readGlyphs(const std::string& path) {
    // Each "char" line is whitespace-separated key=value fields; known keys fill the id and glyph,
    // unknown keys are ignored, a line with no id is dropped and a repeated id keeps the last
    // line.
    std::map<int, Glyph> glyphs;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("char ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        int id = -1;
        Glyph glyph;
        const std::map<std::string, int*> slots = {{"id", &id},
                                                   {"x", &glyph.x},
                                                   {"y", &glyph.y},
                                                   {"width", &glyph.width},
                                                   {"height", &glyph.height},
                                                   {"xoffset", &glyph.xoffset},
                                                   {"yoffset", &glyph.yoffset},
                                                   {"xadvance", &glyph.xadvance}};
        for (std::string field; fields >> field;) {
            const std::size_t equals = field.find('=');
            const auto slot = slots.find(field.substr(0, equals));
            // A field without '=' or with an unknown key is skipped; atoi gives 0 for a value that
            // is not a number.
            if (equals != std::string::npos && slot != slots.end())
                *slot->second = std::atoi(field.c_str() + equals + 1);
        }
        if (id >= 0) glyphs[id] = glyph;
    }
    return glyphs;
}

// White text over what is there, by the glyphs' coverage.
void stamp(Image& sheet, int left, int top, const std::string& text) {
    // Read once per process; a missing font file leaves the table empty, so every character is
    // skipped.
    static const std::map<int, Glyph> glyphs = readGlyphs(sourceDir() + kFont);
    static Image page;
    // The page is read again on each call while it is still empty, and a failed read leaves the
    // label out entirely.
    if (page.rgba.empty() && !readPNG(sourceDir() + kFontPage, page)) return;
    int pen = left;
    for (const unsigned char c : text) {
        const auto found = glyphs.find(c);
        // A character the font lacks is skipped without moving the pen.
        if (found == glyphs.end()) continue;
        const Glyph& g = found->second;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const int sx = g.x + x, sy = g.y + y;
                const int dx = pen + g.xoffset + x, dy = top + g.yoffset + y;
                // Pixels that fall outside the font page or the sheet are skipped, so a long label
                // is cut at the sheet's edge.
                if (sx >= page.width || sy >= page.height || dx < 0 || dy < 0 || dx >= sheet.width ||
                    dy >= sheet.height)
                    continue;
                const std::size_t from = (static_cast<std::size_t>(sy) * page.width + sx) * 4;
                const std::size_t to = (static_cast<std::size_t>(dy) * sheet.width + dx) * 4;
                // Coverage is alpha times the red channel, scaled to 0..255: alpha 255 and red 128
                // give 128.
                const int coverage = page.rgba[from + 3] * page.rgba[from] / 255;
                // Each colour channel moves toward white by the coverage, alpha untouched: the
                // background's 40 under coverage 128 becomes 40 + 215 * 128 / 255 = 147.
                for (int channel = 0; channel < 3; ++channel)
                    sheet.rgba[to + channel] = static_cast<std::uint8_t>(
                        sheet.rgba[to + channel] + (255 - sheet.rgba[to + channel]) * coverage / 255);
            }
        }
        // The pen moves by the glyph's advance, not its width, so offsets and spacing follow the
        // font.
        pen += g.xadvance;
    }
}

}  // namespace

void ContactSheet::add(const std::string& label, const Image& frame) {
    // The frame is shrunk as it is added, so the sheet holds only the small copies.
    _cells.push_back({label, shrinkImage(frame, _shrink)});
}

bool ContactSheet::write(const std::string& path) const {
    // An empty sheet writes nothing.
    if (_cells.empty()) return false;
    int cellWidth = 0, cellHeight = 0;
    for (const Cell& cell : _cells) {
        cellWidth = std::max(cellWidth, cell.frame.width);
        cellHeight = std::max(cellHeight, cell.frame.height);
    }
    // Columns are capped by the cell count, so two cells make a sheet two cells wide.
    const int columns = std::min<int>(_columns, static_cast<int>(_cells.size()));
    // Ceiling division: 7 cells in 3 columns make 3 rows.
    const int rows = (static_cast<int>(_cells.size()) + columns - 1) / columns;
    Image sheet;
    // For example, 3 columns of 100-pixel cells make 3 * 108 + 8 = 332 pixels.
    sheet.width = columns * (cellWidth + kGap) + kGap;
    sheet.height = rows * (cellHeight + kLabelBand + kGap) + kGap;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
    // Every pixel starts as opaque grey 40, 40, 40.
    for (std::size_t i = 3; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i - 3] = sheet.rgba[i - 2] = sheet.rgba[i - 1] = 40;
        sheet.rgba[i] = 255;
    }
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        const Cell& cell = _cells[i];
        // The cell's index gives its column by remainder and its row by quotient.
        const int left = kGap + static_cast<int>(i) % columns * (cellWidth + kGap);
        const int top = kGap + static_cast<int>(i) / columns * (cellHeight + kLabelBand + kGap);
        // The label is stamped before the frame is copied, so a glyph that runs down into the
        // frame's rows is covered by the frame.
        stamp(sheet, left, top, cell.label);
        // Copied row by row because the frame may be narrower than the sheet; a smaller frame sits
        // at its cell's top-left below the label band.
        for (int y = 0; y < cell.frame.height; ++y) {
            std::copy_n(
                &cell.frame.rgba[static_cast<std::size_t>(y) * cell.frame.width * 4],
                static_cast<std::size_t>(cell.frame.width) * 4,
                &sheet.rgba[(static_cast<std::size_t>(top + kLabelBand + y) * sheet.width + left) * 4]);
        }
    }
    return writePNG(path, sheet);
}

}  // namespace testsupport
