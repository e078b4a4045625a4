// Image files for the texture-cache tests: solid-colour PNGs written into a
// scratch directory, and file utilities that count the image reads (the
// loader thread reads too, so the counter is atomic).
#pragma once

#include <atomic>
#include <string>

#include "engine/base/Colors.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/engine/renderer/ImageFixtures.h"
#include "tests/support/TempDirectory.h"

namespace texturefiles {

// A width x height PNG of one RGBA colour.
inline std::string solidPNG(int width, int height, engine::Color4B colour) {
    imagefixtures::Bytes rows;
    for (int i = 0; i < width * height; ++i)
        rows.insert(rows.end(), {colour.r, colour.g, colour.b, colour.a});
    const imagefixtures::Bytes png = imagefixtures::encodePNG(width, height, 6 /* RGBA */, 8, rows);
    return std::string(png.begin(), png.end());
}

// Installed as the shared file utilities; the Director's purge deletes it.
class CountingFileUtils : public engine::FileUtilsLinux {
public:
    static CountingFileUtils* install() {
        engine::FileUtils::destroyInstance();
        auto* files = new CountingFileUtils();
        files->init();
        s_sharedFileUtils = files;
        return files;
    }

    engine::Data getDataFromFile(const std::string& filename) override {
        ++reads;
        return FileUtilsLinux::getDataFromFile(filename);
    }

    std::atomic<int> reads{0};
};

}  // namespace texturefiles
