/*
 * Image helpers and golden-image checks for tests. readPNG and writePNG move 8-bit RGBA buffers to
 * and from PNG files through libpng's simplified API, and shrinkImage box-averages an image down.
 * matchesGolden compares an image with the stored golden, or rewrites the golden when the update
 * variable is "1". On a mismatch it writes the actual image beside the test binary and names the
 * worst pixel.
 */
#include "tests/support/Golden.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace {

std::string goldenPath(const std::string& name) {
    const char* root = std::getenv("GEARFRONT_SOURCE_DIR");
    // The source root comes from the environment, or else the current folder.
    return std::string(root ? root : ".") + "/tests/golden/" + name + ".png";
}

// Beside the test binary: the tests run in the source folder, which they
// never write.
std::string actualPath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the binary's path cannot be read, the file goes to the temporary folder.
    return (error ? std::filesystem::temp_directory_path() : binary.parent_path()) / (name + ".actual.png");
}

}  // namespace

// Each output channel is the integer mean of a factor-by-factor block. Rows and columns past the
// last whole block are dropped, so 101 pixels wide at factor 2 gives 50. factor must be positive.
Image shrinkImage(const Image& image, int factor) {
    Image small;
    small.width = image.width / factor;
    small.height = image.height / factor;
    small.rgba.resize(static_cast<std::size_t>(small.width) * small.height * 4);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.rgba[(static_cast<std::size_t>(y * factor + dy) * image.width +
                                           static_cast<std::size_t>(x * factor + dx)) *
                                              4 +
                                          static_cast<std::size_t>(c)];
                }
                small.rgba[(static_cast<std::size_t>(y) * small.width + x) * 4 + c] =
                    static_cast<std::uint8_t>(sum / (factor * factor));
            }
        }
    }
    return small;
}

bool readPNG(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // With the format set to RGBA, PNG_IMAGE_SIZE is width times height times 4 bytes.
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writePNG(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means the rows are tightly packed.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

testing::AssertionResult matchesGolden(const std::string& name, const Image& image, int tolerance) {
    const std::string golden = goldenPath(name);
    const char* update = std::getenv("GEARFRONT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!writePNG(golden, image)) return testing::AssertionFailure() << "cannot write " << golden;
        return testing::AssertionSuccess() << "wrote " << golden;
    }
    Image expected;
    if (!readPNG(golden, expected)) return testing::AssertionFailure() << "no golden image " << golden;

    const std::string actual = actualPath(name);
    if (expected.width != image.width || expected.height != image.height) {
        writePNG(actual, image);
        return testing::AssertionFailure() << "size " << image.width << "x" << image.height << ", golden "
                                           << expected.width << "x" << expected.height << "; see " << actual;
    }
    int worst = 0;
    std::size_t worstAt = 0;
    // The tolerance bounds the largest difference in any single channel, not an average.
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        const int difference = std::abs(int(image.rgba[i]) - int(expected.rgba[i]));
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    if (worst <= tolerance) return testing::AssertionSuccess();
    writePNG(actual, image);
    // worstAt / 4 is the pixel index. At width 1000, worstAt 4010 gives pixel 1002, which is (2,
    // 1), and channel 2, the blue byte.
    const std::size_t pixel = worstAt / 4;
    return testing::AssertionFailure()
           << "pixel (" << pixel % image.width << ", " << pixel / image.width << ") channel " << worstAt % 4
           << " is off by " << worst << " (tolerance " << tolerance << "); see " << actual;
}

}  // namespace testsupport
