// Picture tests: compare an RGBA image with a small golden PNG under
// tests/golden/, allowing a per-channel tolerance.
//
// On a mismatch the image is written next to the test binary as
// "<name>.actual.png" so it can be looked at. Setting GEARFRONT_UPDATE_GOLDEN=1
// writes the goldens instead of comparing (review them before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

bool readPNG(const std::string& path, Image& image);
bool writePNG(const std::string& path, const Image& image);

// The image scaled down by `factor` on each side, each pixel the mean of
// the pixels it covers.
Image shrinkImage(const Image& image, int factor);

// Success when every channel of every pixel is within `tolerance` of the golden.
testing::AssertionResult matchesGolden(const std::string& name, const Image& image, int tolerance = 2);

}  // namespace testsupport
