// libpng writes through a callback into a vector; no time chunk or text is
// added, which keeps the output deterministic.
#include "tools/fontgen/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace fontgen {
namespace {

// libpng calls this for each piece of encoded output, and it appends the bytes to the vector
// passed as the io pointer, so the whole file builds up in memory in write order.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Every byte is already in the vector, so there is nothing to flush.
void flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here with setjmp returning non-zero, and the tool then
    // exits instead of returning partial bytes.
    if (!info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "fontgen: PNG encoding failed\n");
        std::exit(1);
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows go top first at width*4 bytes each, so `rgba` must hold width*height*4 bytes.
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace fontgen
