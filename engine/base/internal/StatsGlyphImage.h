// The statistics display's glyphs: a PNG of 12 x 32 pixel cells for the
// codes 32 (' ') to 122 ('z'), 16 to a row, made by tools/make-fonts.sh.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

extern const std::uint8_t kStatsGlyphImage[];
extern const std::size_t kStatsGlyphImageSize;

inline constexpr int kStatsGlyphWidth = 12;
inline constexpr int kStatsGlyphHeight = 32;
inline constexpr int kStatsFirstGlyph = ' ';

}  // namespace engine
