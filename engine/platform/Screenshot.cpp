/*
 * Captures the GL framebuffer as a PNG. writeFramebufferPNG checks the size, clears GL errors left
 * by earlier calls, reads the pixels tightly packed into one RGBA buffer and hands it to writePNG.
 * writePNG writes the rows in reverse order through libpng and logs any open, encode or close
 * failure.
 */
#include "engine/platform/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/GL.h"

namespace engine {

namespace {

bool writePNG(const std::string& path, int width, int height, const std::vector<png_byte>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        logError("screenshot: cannot open \"%s\" for writing", path.c_str());
        return false;
    }
    // If either libpng struct cannot be made, info stays null, the setjmp block is skipped and ok
    // stays false.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Written between setjmp and a possible longjmp.
    volatile bool ok = false;
    // libpng reports errors by a longjmp back here with a nonzero result, which skips the
    // remaining writes and goes straight to the cleanup.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // GL rows start at the bottom; the file's at the top.
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        // Example: with height 3, buffer rows 2, 1 and 0 are written in that order, each stride =
        // width × 4 bytes long.
        for (int row = height - 1; row >= 0; --row)
            png_write_row(png, &rgba[static_cast<std::size_t>(row) * stride]);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failing fclose also counts as failure, since buffered bytes may not have reached the file.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) logError("screenshot: cannot write PNG \"%s\"", path.c_str());
    return ok;
}

}  // namespace

bool writeFramebufferPNG(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) {
        logError("screenshot: invalid size %dx%d", width, height);
        return false;
    }
    std::vector<png_byte> rgba(static_cast<std::size_t>(width) * height * 4);
    // Errors left by earlier calls are not ours to report.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Alignment 1 makes each returned row exactly width × 4 bytes, the stride writePNG assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        logError("screenshot: reading the framebuffer failed (GL error 0x%04x)", error);
        return false;
    }
    return writePNG(path, width, height, rgba);
}

}  // namespace engine
