/*
 * Turns an encoded image buffer into pixel data ready for upload. A buffer is first inflated if it
 * is CCZ or gzip, then its leading bytes pick a format decoder; a buffer matching no signature is
 * tried as TGA. The pixels go into a malloc'd buffer the image owns and frees on reset or
 * destruction, alongside the size, render format, mipmap levels and premultiplied-alpha flag.
 * initWithImageData and initWithRawData reset first, so a reused image never keeps data from an
 * earlier load.
 */
#include "engine/renderer/Image.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/base/Configuration.h"
#include "engine/base/Data.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/decoders/TGALoader.h"
#include "engine/renderer/internal/ImageLevel.h"

namespace engine {

namespace {

// Every GLES2 GPU this game meets allows this much; used until the GPU has
// been asked (decoding before a GL view exists, tests, tools).
constexpr int kFallbackMaxTextureSize = 16384;

// Shared by all images; atomic so one thread can set it while loader threads read it.
std::atomic<bool> pvrv2HavePremultipliedAlpha{false};

bool startsWith(const unsigned char* data, std::size_t length, const char* prefix, std::size_t prefixLength) {
    return length >= prefixLength && std::memcmp(data, prefix, prefixLength) == 0;
}

// Big-endian: bytes 0x01, 0x02 give 258.
std::uint16_t readBE16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

Image::Image() = default;

Image::~Image() {
    std::free(_data);
}

void Image::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    pvrv2HavePremultipliedAlpha.store(premultiplied, std::memory_order_relaxed);
}

bool Image::getPVRImagesHavePremultipliedAlpha() {
    return pvrv2HavePremultipliedAlpha.load(std::memory_order_relaxed);
}

bool Image::isCompressed() const {
    const auto& table = pixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    // A format missing from the table counts as uncompressed.
    return row != table.end() && row->second.compressed;
}

bool Image::isValidSize(std::int64_t width, std::int64_t height) {
    const int configured = Configuration::getInstance()->getMaxTextureSize();
    // A configured size of 0 or less falls back to the constant: with 0, 16384 x 1 passes while
    // 16385 x 1 or 0 x 10 fails.
    const std::int64_t limit = configured > 0 ? configured : kFallbackMaxTextureSize;
    return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    return initWithImageFileThreadSafe(files->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    // The path is stored before loading, so it is kept even when the file cannot be read or
    // decoded.
    _filePath = fullPath;
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    const Data data = files->getDataFromFile(_filePath);
    return !data.isNull() && initWithImageData(data.getBytes(), data.getSize());
}

void Image::reset() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _fileType = Format::UNKNOWN;
    _renderFormat = PixelFormat::None;
    _numberOfMipmaps = 0;
    _hasPremultipliedAlpha = true;
}

bool Image::initWithImageData(const unsigned char* data, std::int64_t length) {
    // Resetting first means a failure below leaves an empty image, not a previous load's pixels.
    reset();
    if (!data || length < 1) return false;
    const auto size = static_cast<std::size_t>(length);
    unsigned char* unpacked = nullptr;
    std::size_t unpackedLength = 0;
    if (ZipUtils::isCCZBuffer(data, size)) {
        const int inflated = ZipUtils::inflateCCZBuffer(data, size, &unpacked);
        // A zero or negative inflate result becomes length 0 and counts as failure below.
        unpackedLength = inflated > 0 ? static_cast<std::size_t>(inflated) : 0;
    } else if (ZipUtils::isGZipBuffer(data, size)) {
        unpackedLength = ZipUtils::inflateMemory(data, size, &unpacked);
    } else {
        return decode(data, size);
    }
    const bool ok = unpacked && unpackedLength > 0 && decode(unpacked, unpackedLength);
    std::free(unpacked);
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, std::int64_t length, int width, int height,
                            int /*bitsPerComponent*/, bool premultiplied) {
    reset();
    if (!data || !isValidSize(width, height)) return false;
    // Four bytes per pixel, computed in 64 bits: 256 x 128 needs 131072 bytes, a shorter buffer is
    // refused, and bytes past that are ignored.
    const std::int64_t bytes = std::int64_t{width} * height * 4;
    if (length < bytes) return false;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (!pixels) return false;
    std::memcpy(pixels, data, static_cast<std::size_t>(bytes));
    _data = pixels;
    _dataLen = bytes;
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = premultiplied;
    _renderFormat = PixelFormat::RGBA8888;
    _fileType = Format::RAW_DATA;
    return true;
}

Image::Format Image::detectFormat(const unsigned char* data, std::size_t length) {
    static const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Eight signature bytes are compared, but at least nine bytes are required.
    if (length >= 9 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    if (length >= 5 && data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
    if (length > 4 &&
        (startsWith(data, length, "II\x2A\x00", 4) || startsWith(data, length, "MM\x00\x2A", 4)))
        return Format::TIFF;
    if (length > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::WEBP;
    if (length >= 52 && (std::memcmp(data + 44, "PVR!", 4) == 0 || std::memcmp(data, "PVR\x03", 4) == 0))
        return Format::PVR;
    // The six-byte tag and a zero 16-bit field are followed by padded and real width and height as
    // big-endian 16-bit values; padding must be under 4 per side, so padded 64 with width 62
    // passes and 64 with 60 does not.
    if (length >= 16 && std::memcmp(data, "PKM 10", 6) == 0 && readBE16(data + 6) == 0) {
        const int paddedWidth = readBE16(data + 8);
        const int paddedHeight = readBE16(data + 10);
        const int width = readBE16(data + 12);
        const int height = readBE16(data + 14);
        if (paddedWidth >= width && paddedWidth - width < 4 && paddedHeight >= height &&
            paddedHeight - height < 4)
            return Format::ETC;
    }
    if (length >= 3 && std::memcmp(data, "DDS", 3) == 0) return Format::S3TC;
    // The tag is matched from the second byte, whatever the first byte is.
    if (length >= 4 && std::memcmp(data + 1, "KTX", 3) == 0) return Format::ATITC;
    return Format::UNKNOWN;
}

bool Image::decode(const unsigned char* data, std::size_t length) {
    _fileType = detectFormat(data, length);
    switch (_fileType) {
        case Format::PNG:
            return initWithPngData(data, length);
        case Format::JPG:
            return initWithJpgData(data, length);
        case Format::TIFF:
            return initWithTiffData(data, length);
        case Format::WEBP:
            return initWithWebpData(data, length);
        case Format::PVR:
            return initWithPVRData(data, length);
        case Format::ETC:
            return initWithETCData(data, length);
        case Format::S3TC:
            return initWithS3TCData(data, length);
        case Format::ATITC:
            return initWithATITCData(data, length);
        default:
            break;
    }
    // Anything else may be a TGA, which has no signature. Its size is checked
    // before the loader allocates for it.
    if (length >= 18 && !isValidSize(data[12] | (data[13] << 8), data[14] | (data[15] << 8))) return false;
    // The size check above reads width from bytes 12 to 13 and height from 14 to 15,
    // little-endian, so bytes 0x00, 0x04 give 1024; a buffer under 18 bytes skips it and is left
    // to the loader.
    const auto tga = decoders::loadTGAFromBuffer(data, length);
    return tga && tga->status == decoders::TGA_OK && initWithTGAData(tga.get());
}

bool Image::initWithTGAData(decoders::TGAData* tga) {
    PixelFormat format = PixelFormat::None;
    // Types 2 and 10 map by pixel depth to a 4-, 3- or 2-byte format, and type 3 only at depth 8;
    // any other pairing is refused before the image is touched.
    if (tga->type == 2 || tga->type == 10) {
        format = tga->pixelDepth == 32   ? PixelFormat::RGBA8888
                 : tga->pixelDepth == 24 ? PixelFormat::RGB888
                 : tga->pixelDepth == 16 ? PixelFormat::RGB5A1
                                         : PixelFormat::None;
    } else if (tga->type == 3 && tga->pixelDepth == 8) {
        format = PixelFormat::I8;
    }
    if (format == PixelFormat::None) return false;
    _data = tga->imageData;
    // Nulling the loader's pointer hands the buffer over, so the image now frees it in reset or
    // its destructor.
    tga->imageData = nullptr;
    _width = tga->width;
    _height = tga->height;
    // Bytes per pixel come from the depth: 200 x 100 at 16 bits gives 40000.
    _dataLen = std::int64_t{_width} * _height * (tga->pixelDepth / 8);
    _renderFormat = format;
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::adoptLevels(const unsigned char* source, std::int64_t sourceLength,
                        const std::vector<internal::ImageLevel>& levels, PixelFormat format) {
    // The whole source is copied and each level points into the copy at its own offset, so the
    // caller's buffer may be freed afterwards.
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(sourceLength)));
    if (!copy) return false;
    std::memcpy(copy, source, static_cast<std::size_t>(sourceLength));
    _data = copy;
    for (std::size_t i = 0; i < levels.size(); ++i)
        _mipmaps[i] = {copy + levels[i].offset, static_cast<int>(levels[i].size)};
    _numberOfMipmaps = static_cast<int>(levels.size());
    _dataLen = levels[0].size;
    _width = levels[0].width;
    _height = levels[0].height;
    _renderFormat = format;
    return true;
}

bool Image::decodeLevels(const unsigned char* source, const std::vector<internal::ImageLevel>& levels,
                         int bytesPerPixel, PixelFormat format, const LevelDecoder& decoder) {
    // Sums the decoded size of every level so all fit one allocation: 4 x 4 and 2 x 2 at 4 bytes
    // per pixel take 64 + 16 = 80 bytes.
    std::int64_t total = 0;
    for (const internal::ImageLevel& level : levels)
        total += std::int64_t{level.width} * level.height * bytesPerPixel;
    // Zero-filled, so nothing of the heap's past reaches a texture.
    auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(total), 1));
    if (!pixels) return false;
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const internal::ImageLevel& level = levels[i];
        const std::int64_t bytes = std::int64_t{level.width} * level.height * bytesPerPixel;
        decoder(source + level.offset, pixels + offset, level.width, level.height);
        // Levels sit back to back in level order, so in that example the second one starts at
        // offset 64.
        _mipmaps[i] = {pixels + offset, static_cast<int>(bytes)};
        offset += bytes;
    }
    _data = pixels;
    _numberOfMipmaps = static_cast<int>(levels.size());
    // The reported length and dimensions are those of the first level only.
    _dataLen = _mipmaps[0].len;
    _width = levels[0].width;
    _height = levels[0].height;
    _renderFormat = format;
    return true;
}

}  // namespace engine
