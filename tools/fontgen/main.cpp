// fontgen: makes the game's bitmap fonts and the statistics display's glyph
// grid from outline fonts (DejaVu). tools/make-fonts.sh runs it.
//
//   fontgen fnt FONT SIZE STROKE OUT      OUT.fnt (text form) and OUT.png
//   fontgen grid FONT SIZE CELLW CELLH FIRST LAST COLUMNS SYMBOL OUT.cpp
//
// A bitmap font holds printable ASCII, Latin-1, Latin Extended-A and basic
// Cyrillic on one page, the smallest power-of-two page that fits up to 2048,
// with the face's non-zero kerning pairs among those characters.
#include "tools/fontgen/GlyphRaster.h"
#include "tools/fontgen/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

using fontgen::Glyph;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    std::exit(1);
}

int number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 4096) fail(std::string("bad number: ") + text);
    return static_cast<int>(value);
}

std::vector<std::uint32_t> fontCodes() {
    std::vector<std::uint32_t> codes;
    auto range = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t c = first; c <= last; ++c)
            codes.push_back(c);
    };
    range(0x20, 0x7E);    // printable ASCII
    range(0xA0, 0xFF);    // Latin-1
    range(0x100, 0x17F);  // Latin Extended-A
    range(0x400, 0x45F);  // basic Cyrillic
    return codes;
}

struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Face(const char* path, int size) {
        if (FT_Init_FreeType(&library) != 0) fail("FreeType cannot start");
        if (FT_New_Face(library, path, 0, &face) != 0) fail(std::string("cannot open ") + path);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) fail("cannot set the size");
    }
    ~Face() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    int ascender() const { return static_cast<int>(face->size->metrics.ascender >> 6); }
    int lineHeight() const { return static_cast<int>(face->size->metrics.height >> 6); }
};

struct Placement {
    int x = 0;
    int y = 0;
};

// Shelf packing, tallest glyphs first, one pixel between glyphs so linear
// filtering never bleeds a neighbour in.
bool pack(const std::vector<Glyph>& glyphs, int width, int height, std::vector<Placement>& at) {
    std::vector<std::size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return glyphs[a].height > glyphs[b].height; });
    at.assign(glyphs.size(), {});
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i : order) {
        const Glyph& g = glyphs[i];
        if (g.width == 0) continue;
        if (x + g.width + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        if (g.width + 2 > width || y + g.height + 1 > height) return false;
        at[i] = {x, y};
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

void blit(std::vector<std::uint8_t>& page, int pageWidth, const Glyph& g, int x, int y) {
    for (int row = 0; row < g.height; ++row) {
        std::copy_n(g.rgba.begin() + static_cast<std::ptrdiff_t>(row) * g.width * 4, g.width * 4,
                    page.begin() + (static_cast<std::ptrdiff_t>(y + row) * pageWidth + x) * 4);
    }
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + path);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int makeBitmapFont(const char* fontPath, int size, int stroke, const std::string& out) {
    Face face(fontPath, size);
    fontgen::GlyphRaster raster(face.library, face.face, stroke);
    const int ascender = face.ascender() + stroke;
    std::vector<Glyph> glyphs;
    for (std::uint32_t code : fontCodes()) {
        Glyph g;
        if (raster.render(code, ascender, g)) glyphs.push_back(std::move(g));
    }
    std::vector<Placement> at;
    int width = 0, height = 0;
    for (int w = 64; w <= 2048 && width == 0; w *= 2) {
        for (int h : {w / 2, w}) {
            if (pack(glyphs, w, h, at)) {
                width = w;
                height = h;
                break;
            }
        }
    }
    if (width == 0) fail("the glyphs do not fit a 2048 x 2048 page");

    std::vector<std::uint8_t> page(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        blit(page, width, glyphs[i], at[i].x, at[i].y);

    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face.face)) {
        for (const Glyph& a : glyphs) {
            for (const Glyph& b : glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face.face, FT_Get_Char_Index(face.face, a.code),
                                   FT_Get_Char_Index(face.face, b.code), FT_KERNING_DEFAULT, &k) != 0) {
                    continue;
                }
                const long amount = k.x >> 6;
                if (amount != 0) {
                    kernings.push_back("kerning first=" + std::to_string(a.code) + " second=" +
                                       std::to_string(b.code) + " amount=" + std::to_string(amount) + "\n");
                }
            }
        }
    }

    const std::string pngName = baseName(out) + ".png";
    std::string fnt;
    fnt += "info face=\"" + std::string(face.face->family_name) + "\" size=" + std::to_string(size) +
           " bold=" + ((face.face->style_flags & FT_STYLE_FLAG_BOLD) ? "1" : "0") +
           " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt += "common lineHeight=" + std::to_string(face.lineHeight() + 2 * stroke) +
           " base=" + std::to_string(ascender) + " scaleW=" + std::to_string(width) +
           " scaleH=" + std::to_string(height) + " pages=1 packed=0\n";
    fnt += "page id=0 file=\"" + pngName + "\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        fnt += "char id=" + std::to_string(g.code) + " x=" + std::to_string(at[i].x) +
               " y=" + std::to_string(at[i].y) + " width=" + std::to_string(g.width) +
               " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xoffset) +
               " yoffset=" + std::to_string(g.yoffset) + " xadvance=" + std::to_string(g.xadvance) +
               " page=0 chnl=15\n";
    }
    fnt += "kernings count=" + std::to_string(kernings.size()) + "\n";
    for (const std::string& line : kernings)
        fnt += line;

    writeFile(out + ".fnt", fnt);
    writeFile(out + ".png", fontgen::encodePng(page, width, height));
    std::printf("%s: %zu glyphs, %zu kerning pairs, %d x %d page\n", out.c_str(), glyphs.size(),
                kernings.size(), width, height);
    return 0;
}

// A grid of equal cells, one glyph centred in each, written as a C++ source
// holding the PNG bytes (the engine embeds it).
int makeGrid(const char* fontPath, int size, int cellW, int cellH, int first, int last, int columns,
             const std::string& symbol, const std::string& out) {
    if (cellW == 0 || cellH == 0 || columns == 0 || last < first) fail("bad grid");
    Face face(fontPath, size);
    fontgen::GlyphRaster raster(face.library, face.face, 0);
    const int rows = (last - first) / columns + 1;
    const int width = cellW * columns, height = cellH * rows;
    const int baselineTop = (cellH - face.lineHeight()) / 2;
    std::vector<std::uint8_t> page(static_cast<std::size_t>(width) * height * 4, 0);
    for (int code = first; code <= last; ++code) {
        Glyph g;
        if (!raster.render(static_cast<std::uint32_t>(code), face.ascender(), g) || g.width == 0) continue;
        const int cell = code - first;
        const int x = (cell % columns) * cellW + std::clamp(g.xoffset, 0, std::max(0, cellW - g.width));
        const int y =
            (cell / columns) * cellH + std::clamp(baselineTop + g.yoffset, 0, std::max(0, cellH - g.height));
        Glyph clipped = g;
        clipped.width = std::min(g.width, cellW);
        clipped.height = std::min(g.height, cellH);
        for (int row = 0; row < clipped.height; ++row) {
            std::copy_n(g.rgba.begin() + static_cast<std::ptrdiff_t>(row) * g.width * 4, clipped.width * 4,
                        page.begin() + (static_cast<std::ptrdiff_t>(y + row) * width + x) * 4);
        }
    }
    const std::vector<std::uint8_t> png = fontgen::encodePng(page, width, height);
    std::string cpp;
    cpp += "// Generated by tools/make-fonts.sh (fontgen grid): " + std::to_string(columns) + " x " +
           std::to_string(rows) + " cells of " + std::to_string(cellW) + " x " + std::to_string(cellH) +
           " pixels for the codes " + std::to_string(first) + " to " + std::to_string(last) + ", " +
           std::string(face.face->family_name) + " " + std::to_string(size) + " px. Do not edit.\n";
    cpp += "#include <cstddef>\n#include <cstdint>\n\nnamespace engine {\n\n";
    cpp += "extern const std::uint8_t " + symbol + "[];\nextern const std::size_t " + symbol + "Size;\n\n";
    cpp += "const std::uint8_t " + symbol + "[] = {";
    for (std::size_t i = 0; i < png.size(); ++i) {
        cpp += (i % 16 == 0 ? "\n    " : " ") + std::to_string(png[i]) + ",";
    }
    cpp += "\n};\nconst std::size_t " + symbol + "Size = sizeof(" + symbol + ");\n\n}  // namespace engine\n";
    writeFile(out, cpp);
    std::printf("%s: %d x %d grid, %zu bytes of PNG\n", out.c_str(), width, height, png.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fnt" && argc == 6) {
        return makeBitmapFont(argv[2], number(argv[3]), number(argv[4]), argv[5]);
    }
    if (mode == "grid" && argc == 11) {
        return makeGrid(argv[2], number(argv[3]), number(argv[4]), number(argv[5]), number(argv[6]),
                        number(argv[7]), number(argv[8]), argv[9], argv[10]);
    }
    std::fprintf(stderr,
                 "usage: fontgen fnt FONT SIZE STROKE OUT\n"
                 "       fontgen grid FONT SIZE CELLW CELLH FIRST LAST COLUMNS SYMBOL OUT.cpp\n");
    return 2;
}
