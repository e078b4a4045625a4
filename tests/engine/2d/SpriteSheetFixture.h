// One 256 x 256 sheet texture with frames in distinct colours, for the sprite
// and progress-timer tests:
// - "rotated.png": rect (10, 20, 30, 40) stored turned, so it covers texture
//   pixels x 10..50, y 20..50; each quarter of the sprite it shows has its
//   own colour (kBottomLeft ... kTopRight, in the sprite's own space);
// - "trimmed.png": rect (100, 100, 60, 40), untrimmed 100 x 100, offset
//   (5, -3), all kTrimmed;
// - "plain.png": rect (0, 100, 32, 32), all kPlain;
// - "aliased.png", also named "alias.png" (a format-3 sheet): rect
//   (200, 200, 20, 20), all kAliased.
// Everything else is transparent.
#pragma once

#include <string>

#include "engine/base/Colors.h"
#include "tests/engine/2d/SheetFixtures.h"
#include "tests/engine/renderer/ImageFixtures.h"
#include "tests/support/TempDirectory.h"

namespace spritesheet {

inline const engine::Color4B kBottomLeft(255, 0, 0, 255);
inline const engine::Color4B kBottomRight(0, 255, 0, 255);
inline const engine::Color4B kTopLeft(0, 0, 255, 255);
inline const engine::Color4B kTopRight(255, 255, 0, 255);
inline const engine::Color4B kTrimmed(0, 255, 255, 255);
inline const engine::Color4B kPlain(255, 128, 0, 255);
inline const engine::Color4B kAliased(255, 0, 255, 255);

constexpr int kSheetSize = 256;

inline engine::Color4B texel(int x, int y) {
    if (x >= 10 && x < 50 && y >= 20 && y < 50) {
        // Texture x runs up the sprite, texture y runs right along it.
        const bool top = x >= 30;
        const bool right = y >= 35;
        return top ? (right ? kTopRight : kTopLeft) : (right ? kBottomRight : kBottomLeft);
    }
    if (x >= 100 && x < 160 && y >= 100 && y < 140) return kTrimmed;
    if (x >= 0 && x < 32 && y >= 100 && y < 132) return kPlain;
    if (x >= 200 && x < 220 && y >= 200 && y < 220) return kAliased;
    return engine::Color4B(0, 0, 0, 0);
}

// Writes "sheet.png", "sheet.plist" (format 2) and "aliases.plist" (format 3)
// into the directory.
inline void write(const testsupport::TempDirectory& dir) {
    imagefixtures::Bytes rows;
    for (int y = 0; y < kSheetSize; ++y) {
        for (int x = 0; x < kSheetSize; ++x) {
            const engine::Color4B c = texel(x, y);
            rows.insert(rows.end(), {c.r, c.g, c.b, c.a});
        }
    }
    const imagefixtures::Bytes png = imagefixtures::encodePNG(kSheetSize, kSheetSize, 6, 8, rows);
    dir.write("sheet.png", std::string(png.begin(), png.end()));

    using namespace sheetfixtures;
    dir.write("sheet.plist", sheet({{"rotated.png", frame2(10, 20, 30, 40, true)},
                                    {"trimmed.png", frame2(100, 100, 60, 40, false, 5, -3, 100, 100)},
                                    {"plain.png", frame2(0, 100, 32, 32, false)}},
                                   2, "sheet.png"));
    const std::string aliased = string("spriteSize", "{20,20}") + string("spriteSourceSize", "{20,20}") +
                                string("textureRect", "{{200,200},{20,20}}") + key("aliases") +
                                "<array><string>alias.png</string></array>";
    dir.write("aliases.plist", sheet({{"aliased.png", aliased}}, 3, "sheet.png"));
}

}  // namespace spritesheet
