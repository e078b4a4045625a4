/*
 * Holds the upload table that maps each texture format code to its GL internal format, format,
 * type, bits per pixel and compressed flag.
 */
#include "engine/renderer/PixelFormat.h"

namespace engine {

// The table is a function-local static, built once on the first call and then shared by reference;
// C++ makes that first construction safe across threads.
const std::map<PixelFormat, PixelFormatInfo>& pixelFormatInfoMap() {
    // Compressed rows carry no GL format or type: all bits set marks "none".
    constexpr GLenum kNone = 0xFFFFFFFFu;
    // Uncompressed rows use the same value for internal format and format, as OpenGL ES 2
    // requires; the PVRTC rows count 4 or 2 bits per pixel.
    static const std::map<PixelFormat, PixelFormatInfo> table{
        {PixelFormat::BGRA8888, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false}},
        {PixelFormat::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false}},
        {PixelFormat::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false}},
        {PixelFormat::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false}},
        {PixelFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false}},
        {PixelFormat::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false}},
        {PixelFormat::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false}},
        {PixelFormat::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false}},
        {PixelFormat::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false}},
        {PixelFormat::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true}},
        {PixelFormat::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true}},
        {PixelFormat::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true}},
        {PixelFormat::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true}},
    };
    return table;
}

}  // namespace engine
