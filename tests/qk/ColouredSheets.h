// Sprite sheets of solid-coloured frames and loose solid-coloured images,
// written into a scratch directory for the image-manager and loading-layer
// tests. Each frame of a sheet is a kFrame x kFrame square, laid left to
// right in list order; its texture sits beside the sheet, named like it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Colors.h"
#include "tests/engine/2d/SheetFixtures.h"
#include "tests/engine/renderer/ImageFixtures.h"
#include "tests/engine/renderer/TextureFiles.h"
#include "tests/support/TempDirectory.h"

namespace colouredsheets {

constexpr int kFrame = 4;

using Frames = std::vector<std::pair<std::string, engine::Color4B>>;

// Writes "<base>.plist" (format 2) and "<base>.png" below the directory.
inline void writeSheet(const testsupport::TempDirectory& dir, const std::string& base, const Frames& frames) {
    const int width = kFrame * static_cast<int>(frames.size());
    imagefixtures::Bytes rows;
    for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < width; ++x) {
            const engine::Color4B c = frames[static_cast<std::size_t>(x / kFrame)].second;
            rows.insert(rows.end(), {c.r, c.g, c.b, c.a});
        }
    }
    const imagefixtures::Bytes png = imagefixtures::encodePNG(width, kFrame, 6, 8, rows);
    dir.write(base + ".png", std::string(png.begin(), png.end()));

    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < frames.size(); ++i)
        entries.emplace_back(frames[i].first,
                             sheetfixtures::frame2(static_cast<float>(kFrame * i), 0, kFrame, kFrame, false));
    dir.write(base + ".plist", sheetfixtures::sheet(entries, 2));
}

inline void writeImage(const testsupport::TempDirectory& dir, const std::string& name, engine::Color4B colour,
                       int size = 8) {
    dir.write(name, texturefiles::solidPNG(size, size, colour));
}

}  // namespace colouredsheets
