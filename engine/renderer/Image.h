// Decoded images: the bytes of an image file turned into pixels (or
// compressed blocks) that a texture can upload.
//
// An Image is used once: created, initialised from a file or from memory,
// handed to a texture, released. It unwraps CCZ and gzip containers,
// recognises the format by its leading bytes, decodes PNG, JPEG, TIFF and
// WebP through their libraries, reads PVR (versions 2 and 3), PKM, DDS and
// KTX containers, and otherwise tries TGA. Block formats the GPU cannot
// sample are decoded in software. Headers are untrusted: sizes are checked
// against the maximum texture size and the bytes present before anything is
// allocated. Decoding touches no GL state, so the texture cache's loader
// thread uses it too; one image belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/MipmapInfo.h"
#include "engine/renderer/PixelFormat.h"

namespace engine {

namespace decoders {
struct TGAData;
}
namespace internal {
struct ImageLevel;
}

class Image : public Ref {
public:
    // The codes are stable: 0 JPEG ... 10 not recognised.
    enum class Format : std::int32_t { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    static constexpr int kMaxMipmaps = 16;

    Image();
    ~Image() override;

    // Resolves `path` through the file utilities, reads it and decodes it.
    bool initWithImageFile(const std::string& path);
    // As initWithImageFile for a path that is already full (the loader thread).
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, std::int64_t length);
    // width x height RGBA8888 pixels; false unless `length` holds them all.
    bool initWithRawData(const unsigned char* data, std::int64_t length, int width, int height,
                         int bitsPerComponent, bool premultiplied = false);

    // Whether PVR version 2 files carry premultiplied alpha (their header
    // cannot say). Set once at start-up from the configuration.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // Level 0: the pixels of a single-level image.
    unsigned char* getData() const { return _data; }
    std::int64_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    // Every level, level 0 first, when the image came from a container.
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    Format getFileType() const { return _fileType; }
    const std::string& getFilePath() const { return _filePath; }
    // Whether the render format is a compressed row of the pixel-format table.
    bool isCompressed() const;

private:
    // Expands one level's blocks into width x height pixels.
    using LevelDecoder =
        std::function<void(const unsigned char* blocks, unsigned char* out, int width, int height)>;

    // Back to the state of a new image, so a second init never sees the first's levels.
    void reset();
    static Format detectFormat(const unsigned char* data, std::size_t length);
    // Whether width x height is a size a texture can have (at least 1 x 1).
    static bool isValidSize(std::int64_t width, std::int64_t height);

    bool decode(const unsigned char* data, std::size_t length);
    bool initWithPngData(const unsigned char* data, std::size_t length);
    bool initWithJpgData(const unsigned char* data, std::size_t length);
    bool initWithTiffData(const unsigned char* data, std::size_t length);
    bool initWithWebpData(const unsigned char* data, std::size_t length);
    bool initWithPVRData(const unsigned char* data, std::size_t length);
    bool initWithPVRv2Data(const unsigned char* data, std::size_t length);
    bool initWithPVRv3Data(const unsigned char* data, std::size_t length);
    bool initWithETCData(const unsigned char* data, std::size_t length);
    bool initWithS3TCData(const unsigned char* data, std::size_t length);
    bool initWithATITCData(const unsigned char* data, std::size_t length);
    bool initWithTGAData(decoders::TGAData* tga);

    // Keeps the levels as they are: a copy of `sourceLength` bytes, levels pointing into it.
    bool adoptLevels(const unsigned char* source, std::int64_t sourceLength,
                     const std::vector<internal::ImageLevel>& levels, PixelFormat format);
    // Decodes every level into one buffer of bytesPerPixel-sized pixels.
    bool decodeLevels(const unsigned char* source, const std::vector<internal::ImageLevel>& levels,
                      int bytesPerPixel, PixelFormat format, const LevelDecoder& decoder);

    unsigned char* _data = nullptr;
    std::int64_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    PixelFormat _renderFormat = PixelFormat::None;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
};

}  // namespace engine
