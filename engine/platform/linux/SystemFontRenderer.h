// Draws text with a system font into an RGBA bitmap for labels. Fonts are
// found through fontconfig by family name; a name that no installed family
// answers to falls back to DejaVu Sans. Glyphs are rasterised by FreeType at
// whole-pixel positions, lines are broken at spaces to fit the requested
// width, and a stroke, when asked for, is drawn under the fill.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace engine::platform {

struct TextBitmapRequest {
    std::string text;  // UTF-8; '\n' breaks a line
    std::string fontFamily;
    int fontSize = 0;  // pixels
    // A dimension of 0 leaves that side unconstrained.
    int width = 0;
    int height = 0;
    // High four bits: vertical 1 top, 2 bottom, 3 centre. Low four bits:
    // horizontal 1 left, 2 right, 3 centre. Other values: top, left.
    int alignment = 0;
    std::uint8_t fill[3] = {255, 255, 255};
    bool stroke = false;
    std::uint8_t strokeColour[3] = {0, 0, 0};
    float strokeSize = 0;
    // Neither side of the bitmap exceeds this.
    int maxSize = 16384;
};

struct TextBitmap {
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    // width x height premultiplied RGBA pixels, red first, top row first;
    // from malloc, so a Data can adopt them.
    std::unique_ptr<std::uint8_t[], Free> pixels;
    int width = 0;
    int height = 0;
};

// Fills `out`; false (out left empty) for no text, no usable font or a size
// that cannot be drawn.
bool renderText(const TextBitmapRequest& request, TextBitmap& out);

// The file of the font that a family name resolves to, fallback included;
// empty when not even the fallback is installed.
std::string findFontFile(const std::string& family);

}  // namespace engine::platform
