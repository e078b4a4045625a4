// The GPU-texture containers an Image reads: PVR (versions 2 and 3), PKM,
// DDS and KTX. Every header field is untrusted: sizes are checked against the
// texture limit, at most 16 levels are taken, and every level must lie
// whole inside the bytes present.
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/base/Configuration.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/decoders/ATITCDecoder.h"
#include "engine/renderer/decoders/BlockTools.h"
#include "engine/renderer/decoders/ETC1Decoder.h"
#include "engine/renderer/decoders/PVRTCDecoder.h"
#include "engine/renderer/decoders/S3TCDecoder.h"
#include "engine/renderer/internal/ImageLevel.h"

namespace engine {

namespace {

// Fixed header sizes of the PVR, PKM, DDS and KTX containers. Each reader refuses a buffer shorter
// than its header before it reads any field.
constexpr std::size_t kPVRHeaderSize = 52;
constexpr std::size_t kPKMHeaderSize = 16;
constexpr std::size_t kDDSHeaderSize = 128;
constexpr std::size_t kKTXHeaderSize = 64;

using decoders::readLE32;
using internal::ImageLevel;

// Builds a 64-bit value from two 32-bit halves, low word first. It reads the version 3
// pixel-format field, whose high word holds channel bit counts.
std::uint64_t readLE64(const unsigned char* p) {
    return std::uint64_t{readLE32(p)} | (std::uint64_t{readLE32(p + 4)} << 32);
}

// The PKM header stores width and height high byte first, so both results lie between 0 and 65535.
std::uint16_t readBE16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Maps the low byte of a version 2 flags word to a pixel format. Any code not listed gives no
// format, and the reader then refuses the file.
std::optional<PixelFormat> pvrv2Format(std::uint32_t code) {
    switch (code) {
        case 0x10:
            return PixelFormat::RGBA4444;
        case 0x11:
            return PixelFormat::RGB5A1;
        case 0x12:
            return PixelFormat::RGBA8888;
        case 0x13:
            return PixelFormat::RGB565;
        case 0x15:
            return PixelFormat::RGB888;
        case 0x16:
            return PixelFormat::I8;
        case 0x17:
            return PixelFormat::AI88;
        case 0x18:
            return PixelFormat::PVRTC2A;
        case 0x19:
            return PixelFormat::PVRTC4A;
        case 0x1A:
            return PixelFormat::BGRA8888;
        case 0x1B:
            return PixelFormat::A8;
        default:
            return std::nullopt;
    }
}

// A version 3 format of plain channels: names (first channel in the lowest
// byte) in the low word, bit counts in the high word.
constexpr std::uint64_t channels(const char (&names)[5], std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                 std::uint8_t b3) {
    // Example: channels("rgba", 8, 8, 8, 8) puts 'r','g','b','a' in bytes 0 to 3 and 8 in each of
    // bytes 4 to 7. That is the layout readLE64 produces from the header, so the two compare
    // directly. Names padded with '\0' leave zero bytes for channels that are absent, and
    // constexpr lets the results serve as case labels.
    std::uint64_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint64_t{static_cast<std::uint8_t>(names[i])} << (8 * i);
    const std::uint8_t bits[4] = {b0, b1, b2, b3};
    for (int i = 0; i < 4; ++i)
        value |= std::uint64_t{bits[i]} << (32 + 8 * i);
    return value;
}

// Codes 0 to 3 and 6 have a zero high word and name block formats. The other cases are exact
// channel layouts, so the same channels in another order or with other bit counts get no format.
std::optional<PixelFormat> pvrv3Format(std::uint64_t code) {
    switch (code) {
        case 0:
            return PixelFormat::PVRTC2;
        case 1:
            return PixelFormat::PVRTC2A;
        case 2:
            return PixelFormat::PVRTC4;
        case 3:
            return PixelFormat::PVRTC4A;
        case 6:
            return PixelFormat::ETC;
        case channels("rgba", 8, 8, 8, 8):
            return PixelFormat::RGBA8888;
        case channels("bgra", 8, 8, 8, 8):
            return PixelFormat::BGRA8888;
        case channels("rgba", 4, 4, 4, 4):
            return PixelFormat::RGBA4444;
        case channels("rgba", 5, 5, 5, 1):
            return PixelFormat::RGB5A1;
        case channels("rgb\0", 5, 6, 5, 0):
            return PixelFormat::RGB565;
        case channels("rgb\0", 8, 8, 8, 0):
            return PixelFormat::RGB888;
        case channels("a\0\0\0", 8, 0, 0, 0):
            return PixelFormat::A8;
        case channels("l\0\0\0", 8, 0, 0, 0):
            return PixelFormat::I8;
        case channels("la\0\0", 8, 8, 0, 0):
            return PixelFormat::AI88;
        default:
            return std::nullopt;
    }
}

bool isPVRTC(PixelFormat format) {
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A || format == PixelFormat::PVRTC4 ||
           format == PixelFormat::PVRTC4A;
}

bool isTwoBitPVRTC(PixelFormat format) {
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A;
}

// The format the data takes on this GPU: PVRTC stays only where it can be
// sampled, ETC1 is always decoded.
PixelFormat deviceFormat(PixelFormat format) {
    // A PVRTC file on a GPU that cannot sample it becomes RGBA8888, which is what decodePVRTC
    // writes at 4 bytes per pixel. The readers still check that the result is in the pixel-format
    // table.
    if (isPVRTC(format) && !Configuration::getInstance()->supportsPVRTC()) return PixelFormat::RGBA8888;
    if (format == PixelFormat::ETC) return PixelFormat::RGB888;
    return format;
}

// Bytes of one stored level of a PVR container in `format`.
std::int64_t pvrLevelBytes(PixelFormat format, int width, int height) {
    // Sizes follow the stored format, not the device format, because these are the file's bytes.
    // Example: a 64 x 32 level at 16 bits per pixel takes 64*32*16/8 = 4096 bytes. The at() lookup
    // is reached only for plain formats, which the readers have already found in the table.
    if (isPVRTC(format)) return decoders::pvrtcLevelBytes(width, height, isTwoBitPVRTC(format));
    if (format == PixelFormat::ETC)
        return std::int64_t{decoders::blocksFor(width, 4)} * decoders::blocksFor(height, 4) * 8;
    return std::int64_t{width} * height * pixelFormatInfoMap().at(format).bitsPerPixel / 8;
}

// Zero is excluded explicitly, because 0 & (0 - 1) is also 0 and would otherwise pass.
bool isPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// The levels of a PVR container that lie whole in `available` bytes, at most
// `maxLevels` of them.
std::vector<ImageLevel> pvrLevels(PixelFormat format, int width, int height, std::int64_t available,
                                  int maxLevels) {
    std::vector<ImageLevel> levels;
    std::int64_t offset = 0;
    // A level that would run past the end stops the chain rather than failing it, so a truncated
    // file keeps the levels it holds. Example: with 5000 bytes available, a 64 x 32 level of 4096
    // bytes is taken. The 32 x 16 level needs 1024 bytes but only 904 remain, so one level
    // results.
    while (offset < available && static_cast<int>(levels.size()) < maxLevels) {
        const std::int64_t bytes = pvrLevelBytes(format, width, height);
        // Comparing with available - offset keeps the test free of overflow; the loop condition
        // keeps offset below available.
        if (bytes > available - offset) break;
        levels.push_back({width, height, offset, bytes});
        offset += bytes;
        // Both sides halve, rounding down but never below 1, so a 5 x 1 image gives 5 x 1, 2 x 1,
        // 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return levels;
}

// The levels of a DDS or KTX file, or nothing when one does not lie whole in
// the bytes present. `gap` is what separates levels (KTX's size words).
std::optional<std::vector<ImageLevel>> blockLevels(int width, int height, std::uint32_t count, int blockBytes,
                                                   std::int64_t available, std::int64_t gap) {
    std::vector<ImageLevel> levels;
    std::int64_t offset = 0;
    // Unlike pvrLevels, one level that does not fit refuses the whole file. A stored count is
    // taken only down to 1 x 1: a 4 x 4 image claiming 10 levels yields 4 x 4, 2 x 2 and 1 x 1,
    // then stops.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t bytes =
            std::int64_t{blockBytes} * decoders::blocksFor(width, 4) * decoders::blocksFor(height, 4);
        if (bytes > available - offset) return std::nullopt;
        levels.push_back({width, height, offset, bytes});
        // With KTX's gap of 4 the offset skips the next level's size word. If that carries offset
        // past available, available - offset turns negative and any further level is refused.
        offset += bytes + gap;
        // A chain that claims more levels than halving allows ends at 1 x 1.
        if (width == 1 && height == 1) break;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return levels;
}

}  // namespace

// Each reader checks its own tag before anything else. A version 3 file therefore fails the
// version 2 reader at once, and the version 3 reader decides.
bool Image::initWithPVRData(const unsigned char* data, std::size_t length) {
    return initWithPVRv2Data(data, length) || initWithPVRv3Data(data, length);
}

bool Image::initWithPVRv2Data(const unsigned char* data, std::size_t length) {
    // The version 2 tag sits at byte 44, not at the start. The length check guarantees that all 52
    // header bytes can be read.
    if (length < kPVRHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    const std::uint32_t height = readLE32(data + 4);
    const std::uint32_t width = readLE32(data + 8);
    const std::uint32_t dataLength = readLE32(data + 20);
    // Only the low byte of the flags word names the format; the higher bits are not used here.
    const std::optional<PixelFormat> format = pvrv2Format(readLE32(data + 16) & 0xFF);
    Configuration* configuration = Configuration::getInstance();
    if (!format || !isValidSize(width, height)) return false;
    // Only version 2 refuses sizes that are not powers of two on a GPU without that support; the
    // version 3 reader has no such check.
    if (!configuration->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return false;
    if (*format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888()) return false;
    const PixelFormat device = deviceFormat(*format);
    // For plain formats the device format equals the stored one, so this check also ensures the
    // at() lookup in pvrLevelBytes finds its entry.
    if (!pixelFormatInfoMap().contains(device)) return false;

    // The header's data length can claim more than the file holds.
    const std::int64_t available = std::min<std::int64_t>(dataLength, length - kPVRHeaderSize);
    const auto levels =
        pvrLevels(*format, static_cast<int>(width), static_cast<int>(height), available, kMaxMipmaps);
    if (levels.empty()) return false;

    // The version 2 header has no premultiplied flag, so the process-wide setting decides.
    _hasPremultipliedAlpha = getPVRImagesHavePremultipliedAlpha();
    const unsigned char* source = data + kPVRHeaderSize;
    // Blocks are decoded only when deviceFormat replaced PVRTC. On a GPU that samples PVRTC,
    // adoptLevels keeps them as they are.
    if (isPVRTC(*format) && device == PixelFormat::RGBA8888) {
        const bool twoBit = isTwoBitPVRTC(*format);
        return decodeLevels(source, levels, 4, device,
                            [twoBit](const unsigned char* in, unsigned char* out, int w, int h) {
                                decoders::decodePVRTC(in, w, h, out, twoBit);
                            });
    }
    return adoptLevels(source, available, levels, device);
}

bool Image::initWithPVRv3Data(const unsigned char* data, std::size_t length) {
    // Version 3 carries its tag at byte 0, and every field below lies inside the 52 bytes already
    // checked.
    if (length < kPVRHeaderSize || std::memcmp(data, "PVR\x03", 4) != 0) return false;
    const std::uint32_t flags = readLE32(data + 4);
    const std::optional<PixelFormat> format = pvrv3Format(readLE64(data + 8));
    const std::uint32_t height = readLE32(data + 24);
    const std::uint32_t width = readLE32(data + 28);
    const std::uint32_t mipmapCount = readLE32(data + 44);
    // The metadata size is widened before the addition, so a value near the 32-bit limit cannot
    // wrap the start back inside the buffer.
    const std::uint64_t start = kPVRHeaderSize + std::uint64_t{readLE32(data + 48)};
    // A count of 0 is refused here, whereas the DDS and KTX readers read 0 as one level. More than
    // kMaxMipmaps levels would not fit the image's fixed level array.
    if (!format || !isValidSize(width, height) || mipmapCount < 1 || mipmapCount > kMaxMipmaps ||
        start > length)
        return false;
    if (*format == PixelFormat::BGRA8888 && !Configuration::getInstance()->supportsBGRA8888()) return false;
    const PixelFormat device = deviceFormat(*format);
    if (!pixelFormatInfoMap().contains(device)) return false;

    // The check above guarantees start <= length, so the subtraction cannot wrap. When start
    // equals length, 0 bytes remain, no level fits and the file is refused.
    const std::int64_t available = static_cast<std::int64_t>(length - start);
    const auto levels = pvrLevels(*format, static_cast<int>(width), static_cast<int>(height), available,
                                  static_cast<int>(mipmapCount));
    if (levels.empty()) return false;

    // Only a set bit changes the flag; a clear bit leaves whatever value the image already holds.
    if (flags & 2) _hasPremultipliedAlpha = true;
    const unsigned char* source = data + start;
    // ETC1 is always decoded here, at 3 bytes per pixel with a row stride of w * 3, matching the
    // RGB888 that deviceFormat chose.
    if (*format == PixelFormat::ETC) {
        return decodeLevels(source, levels, 3, device,
                            [](const unsigned char* in, unsigned char* out, int w, int h) {
                                decoders::decodeETC1Image(in, out, w, h, 3, w * 3);
                            });
    }
    if (isPVRTC(*format) && device == PixelFormat::RGBA8888) {
        const bool twoBit = isTwoBitPVRTC(*format);
        return decodeLevels(source, levels, 4, device,
                            [twoBit](const unsigned char* in, unsigned char* out, int w, int h) {
                                decoders::decodePVRTC(in, w, h, out, twoBit);
                            });
    }
    return adoptLevels(source, available, levels, device);
}

bool Image::initWithETCData(const unsigned char* data, std::size_t length) {
    // No tag is read here. Only the 16 header bytes are required, and width and height sit
    // big-endian at bytes 12 and 14.
    if (length < kPKMHeaderSize) return false;
    const int width = readBE16(data + 12);
    const int height = readBE16(data + 14);
    if (!isValidSize(width, height)) return false;
    // Each 4 x 4 ETC1 block takes 8 bytes. The first factor is 64-bit, so the product cannot
    // overflow int.
    const std::int64_t bytes =
        std::int64_t{decoders::blocksFor(width, 4)} * decoders::blocksFor(height, 4) * 8;
    // A PKM file holds a single level. Bytes after it are ignored, and too few bytes refuse the
    // file.
    if (bytes > static_cast<std::int64_t>(length - kPKMHeaderSize)) return false;
    return decodeLevels(data + kPKMHeaderSize, {{width, height, 0, bytes}}, 3, PixelFormat::RGB888,
                        [](const unsigned char* in, unsigned char* out, int w, int h) {
                            decoders::decodeETC1Image(in, out, w, h, 3, w * 3);
                        });
}

bool Image::initWithS3TCData(const unsigned char* data, std::size_t length) {
    // The 128-byte check covers every field read below; the furthest is the four-character code at
    // byte 84.
    if (length < kDDSHeaderSize || std::memcmp(data, "DDS ", 4) != 0) return false;
    const std::uint32_t height = readLE32(data + 12);
    const std::uint32_t width = readLE32(data + 16);
    // A stored level count of 0 is read as one level.
    const std::uint32_t count = std::max<std::uint32_t>(readLE32(data + 28), 1);
    decoders::S3TCVariant variant;
    PixelFormat gpuFormat;
    if (std::memcmp(data + 84, "DXT1", 4) == 0) {
        variant = decoders::S3TCVariant::DXT1;
        gpuFormat = PixelFormat::S3TC_DXT1;
    } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
        variant = decoders::S3TCVariant::DXT3;
        gpuFormat = PixelFormat::S3TC_DXT3;
    } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
        variant = decoders::S3TCVariant::DXT5;
        gpuFormat = PixelFormat::S3TC_DXT5;
    } else {
        return false;
    }
    // The count is capped at kMaxMipmaps so that the levels fit the image's level array.
    if (!isValidSize(width, height) || count > kMaxMipmaps) return false;
    // The bytes per 4 x 4 block depend on the variant. blockLevels then refuses the file if any
    // claimed level is cut short.
    const int blockBytes = decoders::s3tcBlockBytes(variant);
    const auto available = static_cast<std::int64_t>(length - kDDSHeaderSize);
    const auto plan =
        blockLevels(static_cast<int>(width), static_cast<int>(height), count, blockBytes, available, 0);
    if (!plan) return false;
    const std::vector<ImageLevel>& levels = *plan;

    const unsigned char* source = data + kDDSHeaderSize;
    // When the GPU supports S3TC, the blocks are kept. Otherwise every level is expanded in
    // software to RGBA8888 at 4 bytes per pixel.
    if (Configuration::getInstance()->supportsS3TC())
        return adoptLevels(source, available, levels, gpuFormat);
    return decodeLevels(source, levels, 4, PixelFormat::RGBA8888,
                        [variant](const unsigned char* in, unsigned char* out, int w, int h) {
                            decoders::decodeS3TC(in, out, w, h, variant);
                        });
}

bool Image::initWithATITCData(const unsigned char* data, std::size_t length) {
    // No tag is read here. The 64-byte check covers every header field, the last being the
    // key/value size at byte 60.
    if (length < kKTXHeaderSize) return false;
    const std::uint32_t internalFormat = readLE32(data + 28);
    const std::uint32_t width = readLE32(data + 36);
    const std::uint32_t height = readLE32(data + 40);
    const std::uint32_t count = std::max<std::uint32_t>(readLE32(data + 56), 1);
    // The size is held in 64 bits so the start computed below cannot wrap, however large the
    // key/value size.
    const std::uint64_t keyValueBytes = readLE32(data + 60);
    decoders::ATITCVariant variant;
    PixelFormat gpuFormat;
    // The internal-format word picks one of three variants. Each has its own PixelFormat for when
    // the GPU samples it, and any other value refuses the file.
    switch (internalFormat) {
        case 0x8C92:
            variant = decoders::ATITCVariant::RGB;
            gpuFormat = PixelFormat::ATC_RGB;
            break;
        case 0x8C93:
            variant = decoders::ATITCVariant::ExplicitAlpha;
            gpuFormat = PixelFormat::ATC_EXPLICIT_ALPHA;
            break;
        case 0x87EE:
            variant = decoders::ATITCVariant::InterpolatedAlpha;
            gpuFormat = PixelFormat::ATC_INTERPOLATED_ALPHA;
            break;
        default:
            return false;
    }
    if (!isValidSize(width, height) || count > kMaxMipmaps) return false;
    // The first level's blocks start after the key/value data and its size word.
    const std::uint64_t start = kKTXHeaderSize + keyValueBytes + 4;
    // When start equals length, 0 bytes remain and blockLevels refuses the first level.
    if (start > length) return false;
    const int blockBytes = decoders::atitcBlockBytes(variant);
    const auto available = static_cast<std::int64_t>(length - start);
    // Level offsets are relative to the first level's blocks, so each later level lies 4 bytes
    // beyond the end of the one before.
    const auto plan =
        blockLevels(static_cast<int>(width), static_cast<int>(height), count, blockBytes, available, 4);
    if (!plan) return false;
    const std::vector<ImageLevel>& levels = *plan;

    const unsigned char* source = data + start;
    // As in the DDS reader, the blocks are kept when the GPU supports them; otherwise every level
    // is decoded to RGBA8888.
    if (Configuration::getInstance()->supportsATITC())
        return adoptLevels(source, available, levels, gpuFormat);
    return decodeLevels(source, levels, 4, PixelFormat::RGBA8888,
                        [variant](const unsigned char* in, unsigned char* out, int w, int h) {
                            decoders::decodeATITC(in, out, w, h, variant);
                        });
}

}  // namespace engine
