// The two fixed glyph collections are built once, as UTF-8 text.
#include "engine/renderer/Font.h"

namespace engine {
namespace {

// Appends every code point from first to last inclusive as UTF-8, using only the one- and two-byte
// forms, so ranges must stay below 0x800; for example 0xA1 is written as the bytes 0xC2 0xA1.
std::string appendRange(std::string text, char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

const std::string& neheGlyphs() {
    static const std::string text = appendRange("", 0x21, 0x7E) + " ";
    return text;
}

const std::string& asciiGlyphs() {
    // The double quote is written first and is left out of the 0x23 to 0x7E run, so it appears
    // once; the Latin-1 range 0xA1 to 0xFE and a trailing space follow.
    static const std::string text =
        appendRange(appendRange(appendRange("\"", 0x21, 0x21), 0x23, 0x7E), 0xA1, 0xFE) + " ";
    return text;
}

}  // namespace

const char* Font::getCurrentGlyphCollection() const {
    // Custom text takes precedence over the stored kind.
    if (_hasCustomGlyphs) return _customGlyphs.c_str();
    switch (_usedGlyphs) {
        case GlyphCollection::NEHE:
            return neheGlyphs().c_str();
        case GlyphCollection::ASCII:
            return asciiGlyphs().c_str();
        default:
            return nullptr;
    }
}

void Font::setCurrentGlyphCollection(GlyphCollection kind, const char* customGlyphs) {
    _customGlyphs.clear();
    _hasCustomGlyphs = false;
    // Any other combination clears earlier custom text, so NEHE or ASCII called with glyphs still
    // reports its fixed set.
    if ((kind == GlyphCollection::DYNAMIC || kind == GlyphCollection::CUSTOM) && customGlyphs) {
        _customGlyphs = customGlyphs;
        _hasCustomGlyphs = true;
    }
    _usedGlyphs = kind;
}

}  // namespace engine
