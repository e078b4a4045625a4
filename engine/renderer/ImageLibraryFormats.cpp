// The file formats an Image decodes through their libraries: PNG (libpng),
// JPEG (libjpeg), TIFF (libtiff) and WebP (libwebp), each reading from the
// bytes in memory. Library errors come back here and become false; sizes are
// checked before the pixel buffer is allocated.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

namespace engine {

namespace {

// ---- PNG

struct PngSource {
    // Read cursor over the PNG bytes in memory. Offset never passes length, because pngRead checks
    // before it advances.
    const unsigned char* data;
    std::size_t length;
    std::size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Since offset <= length, the subtraction cannot wrap. A request past the end raises
    // png_error, which reaches pngFail and jumps back to initWithPngData's setjmp instead of
    // returning a short read.
    if (count > source->length - source->offset) png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// Warnings are dropped; only errors stop a decode.
void pngIgnoreWarning(png_structp, png_const_charp) {}

// libpng's own handler writes to standard error; the engine's log is where
// a damaged picture is told.
[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    log("png: %s", message);
    // Returns to the setjmp in initWithPngData with value 1, which abandons the decoding branch
    // and runs the cleanup.
    png_longjmp(png, 1);
}

// ---- JPEG

struct JpegError {
    // The manager must stay the first member: the pointer libjpeg keeps in info->err is cast back
    // to the whole JpegError to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) {
    // libjpeg's error_exit must not return. Jumping back to initWithJpgData's setjmp leaves the
    // decode and lets that function clean up.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Silences libjpeg's warning and trace output.
void jpegIgnoreMessage(j_common_ptr) {}

// libjpeg hands CMYK and YCCK out only as CMYK; Adobe writers store it inverted.
void cmykToRgb(const unsigned char* cmyk, unsigned char* rgb, std::size_t pixels, bool inverted) {
    for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        // Inverted data is used as stored; otherwise each value becomes 255 - v. Each channel is
        // ink * k / 255 rounded to nearest. Example: stored C 0 and K 127, not inverted, give ink
        // 255 and k 128, so (255*128+127)/255 = 128.
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int channel = 0; channel < 3; ++channel) {
            const int ink = inverted ? cmyk[channel] : 255 - cmyk[channel];
            rgb[channel] = static_cast<unsigned char>((ink * k + 127) / 255);
        }
    }
}

// ---- TIFF

struct TiffSource {
    // Read cursor handed to libtiff as its handle; the callbacks below read and seek within it.
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

tsize_t tiffRead(thandle_t handle, tdata_t out, tsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    // A non-positive request or the end of the data gives 0, meaning nothing more to read.
    // Otherwise at most the remaining bytes are copied.
    if (size <= 0 || source->offset >= source->length) return 0;
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), source->length - source->offset);
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
    return static_cast<tsize_t>(count);
}

// Writes report 0 bytes, because the TIFF is opened for reading only.
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    // SEEK_SET keeps base 0, and any other whence value falls through to the same base.
    toff_t base = 0;
    if (whence == SEEK_CUR) base = source->offset;
    if (whence == SEEK_END) base = source->length;
    // Unsigned wrap-around stands for a negative offset.
    const toff_t target = base + offset;
    // A target beyond the end is refused with (toff_t)-1 and leaves the offset unchanged; seeking
    // exactly to the end is allowed. Example: offset 10 with SEEK_CUR and -20 wraps to a huge
    // value and is refused.
    if (target > source->length) return static_cast<toff_t>(-1);
    source->offset = target;
    return target;
}

// Nothing to release, because the source lives on initWithTiffData's stack and outlasts the TIFF
// handle.
int tiffClose(thandle_t) {
    return 0;
}

toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->length;
}

// With no mapping reported, every byte goes through tiffRead.
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

bool Image::initWithPngData(const unsigned char* data, std::size_t length) {
    // The eight-byte signature is checked before libpng allocates anything.
    if (length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        return false;
    }
    PngSource source{data, length, 0};
    // Owned outside the jump so that an error can free it.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // These locals are volatile because they change after setjmp and are read after a longjmp
    // back. Non-volatile locals would have indeterminate values at that point.
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, pngRead);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const int bitDepth = png_get_bit_depth(png, info);
        const int colourType = png_get_color_type(png, info);
        // A refused size skips decoding, so ok stays false and the image stays empty.
        if (isValidSize(width, height)) {
            // These steps reduce every PNG to 8-bit grey, grey-alpha, RGB or RGBA. A palette
            // becomes RGB, and a tRNS chunk becomes a full alpha channel, so a palette with
            // transparency ends as RGBA.
            if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
            if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
            if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
            if (bitDepth == 16) png_set_strip_16(png);
            if (bitDepth < 8) png_set_packing(png);
            // Lets png_read_image run every interlace pass into the same row array.
            png_set_interlace_handling(png);
            // From here on, rowbytes and colour type describe the transformed output, not the
            // file.
            png_read_update_info(png, info);
            const std::size_t rowBytes = png_get_rowbytes(png, info);
            switch (png_get_color_type(png, info)) {
                case PNG_COLOR_TYPE_GRAY:
                    _renderFormat = PixelFormat::I8;
                    break;
                case PNG_COLOR_TYPE_RGB:
                    _renderFormat = PixelFormat::RGB888;
                    break;
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    _renderFormat = PixelFormat::AI88;
                    break;
                case PNG_COLOR_TYPE_RGB_ALPHA:
                    _renderFormat = PixelFormat::RGBA8888;
                    break;
                // Any other colour type leaves the format as None, so the read below is skipped
                // and the call fails.
                default:
                    break;
            }
            const std::size_t bytes = rowBytes * height;
            pixels = static_cast<unsigned char*>(std::malloc(bytes));
            rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
            if (pixels && rows && _renderFormat != PixelFormat::None) {
                // The row pointers index into one contiguous buffer, so _data holds rows top
                // first, rowBytes apart.
                for (png_uint_32 row = 0; row < height; ++row)
                    rows[row] = pixels + row * rowBytes;
                png_read_image(png, rows);
                png_read_end(png, nullptr);
                _width = static_cast<int>(width);
                _height = static_cast<int>(height);
                _dataLen = static_cast<std::int64_t>(bytes);
                ok = true;
            }
        }
    }
    // Runs both on success and after a longjmp. The row array is always freed; the pixels are
    // freed only on failure.
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    if (!ok) {
        std::free(pixels);
        _renderFormat = PixelFormat::None;
        return false;
    }
    _data = pixels;
    // Only RGBA8888 output is premultiplied; grey-alpha keeps straight alpha and reports false.
    _hasPremultipliedAlpha = _renderFormat == PixelFormat::RGBA8888;
    if (_hasPremultipliedAlpha) {
        for (std::int64_t i = 0; i < _dataLen; i += 4) {
            // Each colour becomes (c * (a + 1)) >> 8. Alpha 255 leaves c unchanged, alpha 0 gives
            // 0, and c 200 with alpha 128 gives 200*129 >> 8 = 100.
            const unsigned alpha = _data[i + 3] + 1u;
            for (int channel = 0; channel < 3; ++channel)
                _data[i + channel] = static_cast<unsigned char>((_data[i + channel] * alpha) >> 8);
        }
    }
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, std::size_t length) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    // jpeg_std_error fills in the defaults first; only the exit and message handlers are replaced.
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegIgnoreMessage;
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile cmykRow = nullptr;
    volatile bool ok = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
        // TRUE makes a stream without an image an error, which takes the longjmp path.
        jpeg_read_header(&info, TRUE);
        // CMYK and YCCK are both requested as CMYK and converted row by row. Grey stays one
        // channel, and everything else comes out RGB.
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        if (info.jpeg_color_space == JCS_GRAYSCALE)
            info.out_color_space = JCS_GRAYSCALE;
        else
            info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        if (isValidSize(info.image_width, info.image_height)) {
            jpeg_start_decompress(&info);
            const std::size_t width = info.output_width;
            // CMYK output also counts as 3 components, because each row is converted to RGB before
            // it is stored.
            const std::size_t components = info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
            const std::size_t rowBytes = width * components;
            const std::size_t bytes = rowBytes * info.output_height;
            pixels = static_cast<unsigned char*>(std::malloc(bytes));
            // The scratch row holds 4 CMYK bytes per pixel until cmykToRgb writes the 3-byte row
            // into pixels.
            if (cmyk) cmykRow = static_cast<unsigned char*>(std::malloc(width * 4));
            if (pixels && (!cmyk || cmykRow)) {
                while (info.output_scanline < info.output_height) {
                    unsigned char* row = pixels + info.output_scanline * rowBytes;
                    JSAMPROW target = cmyk ? cmykRow : row;
                    // Anything other than one row stops the loop, and the check after it then
                    // refuses the partial image.
                    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
                    // An Adobe marker selects the inverted reading of the CMYK values.
                    if (cmyk) cmykToRgb(cmykRow, row, width, info.saw_Adobe_marker);
                }
                if (info.output_scanline == info.output_height) {
                    _width = static_cast<int>(info.output_width);
                    _height = static_cast<int>(info.output_height);
                    _dataLen = static_cast<std::int64_t>(bytes);
                    _renderFormat = components == 1 ? PixelFormat::I8 : PixelFormat::RGB888;
                    ok = true;
                }
            }
        }
    }
    // Not finished: trailing damage after the last scanline does not matter.
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    if (!ok) {
        std::free(pixels);
        return false;
    }
    _data = pixels;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, std::size_t length) {
    // libtiff reports through process-wide handlers; images are refused
    // quietly like every other damaged file.
    static std::once_flag quiet;
    // call_once ensures the process-wide handlers are changed once, even when two threads decode
    // TIFFs at the same moment.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TiffSource source{data, static_cast<toff_t>(length), 0};
    TIFF* tiff = TIFFClientOpen("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                tiffMap, tiffUnmap);
    if (!tiff) return false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A missing tag leaves 0, which isValidSize refuses because a texture needs at least 1 x 1.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool ok = false;
    unsigned char* pixels = nullptr;
    if (isValidSize(width, height)) {
        // Four bytes per pixel, computed in size_t.
        const std::size_t bytes = std::size_t{width} * height * 4;
        pixels = static_cast<unsigned char*>(std::malloc(bytes));
        // ABGR words in memory order are R, G, B, A bytes on this little-endian machine.
        ok =
            pixels && TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<std::uint32_t*>(pixels),
                                                ORIENTATION_TOPLEFT, 0) == 1;
        if (ok) {
            _width = static_cast<int>(width);
            _height = static_cast<int>(height);
            _dataLen = static_cast<std::int64_t>(bytes);
        }
    }
    TIFFClose(tiff);
    if (!ok) {
        std::free(pixels);
        return false;
    }
    _data = pixels;
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = true;
    return true;
}

bool Image::initWithWebpData(const unsigned char* data, std::size_t length) {
    WebPBitstreamFeatures features;
    // WebPGetFeatures reads only the header, so a damaged or foreign header is refused before any
    // allocation.
    if (WebPGetFeatures(data, length, &features) != VP8_STATUS_OK) return false;
    if (!isValidSize(features.width, features.height)) return false;
    // Rows are packed with no padding. The decoder is given the same stride and buffer size, so it
    // writes into exactly this buffer.
    const std::size_t stride = static_cast<std::size_t>(features.width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(features.height);
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels) return false;
    // A null result means the decode failed; the buffer is freed and the image stays empty.
    if (!WebPDecodeRGBAInto(data, length, pixels, bytes, static_cast<int>(stride))) {
        std::free(pixels);
        return false;
    }
    _data = pixels;
    _dataLen = static_cast<std::int64_t>(bytes);
    _width = features.width;
    _height = features.height;
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = false;
    return true;
}

}  // namespace engine
