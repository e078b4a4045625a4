/*
 * Makes and updates one GL 2D texture from raw pixel levels, a decoded image or rendered text.
 * Every init path ends in initWithMipmaps. initWithData wraps one buffer as a level, initWithImage
 * first converts single-level uncompressed pixels, and initWithString renders the text through
 * Device at the content scale and then goes through initWithData. initWithMipmaps checks format,
 * sizes and buffer lengths, replaces any earlier GL name, sets filters from the antialias flag and
 * uploads each level, and only then records size and format. The default alpha pixel format is one
 * file-wide setting read by the image and string paths.
 */
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/Device.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PixelConversion.h"

namespace engine {

namespace {

// Automatic keeps the image's own render format in initWithImage and leaves rendered text as
// RGBA8888. A change applies only to textures set up afterwards.
PixelFormat defaultAlphaPixelFormat = PixelFormat::Automatic;

// The unpack alignment that lets GL read one level's rows without padding.
GLint unpackAlignment(std::int64_t bytesPerRow) {
    // Example: 30 pixels of 24 bits make 90 bytes a row, which divides by 2 but not by 4, so the
    // result is 2; GL's default of 4 would expect 2 bytes of padding per row. 16 pixels of 32 bits
    // make 64 bytes, so the result is 8.
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

// The platform renderer's alignment code: vertical in the high four bits
// (1 top, 3 centre, 2 bottom), horizontal in the low four (1 left, 3 centre,
// 2 right); -1 for a vertical alignment outside the three.
int textAlignmentCode(const FontDefinition& definition) {
    constexpr int kCodes[] = {1, 3, 2};
    if (definition.vertAlignment < 0 || definition.vertAlignment > 2) return -1;
    const int horizontal =
        definition.alignment >= 0 && definition.alignment <= 2 ? kCodes[definition.alignment] : kCodes[0];
    // Example: vertAlignment 1 and alignment 2 give 3 << 4 | 2 = 50. An alignment outside 0 to 2
    // counts as left.
    return kCodes[definition.vertAlignment] << 4 | horizontal;
}

}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return defaultAlphaPixelFormat;
}

const std::map<PixelFormat, PixelFormatInfo>& Texture2D::getPixelFormatInfoMap() {
    return pixelFormatInfoMap();
}

Texture2D::~Texture2D() {
    if (_shaderProgram) _shaderProgram->release();
    if (_name) GL::deleteTexture(_name);
}

bool Texture2D::initWithData(const void* data, std::size_t dataLength, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size&) {
    // MipmapInfo holds the length as a 32-bit int, so a larger buffer would wrap.
    if (dataLength > static_cast<std::size_t>(INT32_MAX)) {
        log("Texture2D: %zu bytes are more than one level can hold", dataLength);
        return false;
    }
    // The level wraps the caller's buffer; glTexImage2D copies the data, so the buffer need only
    // live for this call.
    const MipmapInfo level{static_cast<const unsigned char*>(data), static_cast<std::int32_t>(dataLength)};
    return initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat format, int pixelsWide,
                                int pixelsHigh) {
    // Refused before any GL call, so an existing texture stays as it was.
    if (count < 1 || !mipmaps) return false;
    const auto& table = pixelFormatInfoMap();
    const auto row = table.find(format);
    if (row == table.end()) {
        log("Texture2D: pixel format %d cannot be uploaded", static_cast<int>(format));
        return false;
    }
    const PixelFormatInfo& info = row->second;
    // A compressed format is refused only when the GPU reports none of the four compressed
    // families.
    if (info.compressed) {
        const Configuration* configuration = Configuration::getInstance();
        if (!configuration->supportsPVRTC() && !configuration->supportsETC() &&
            !configuration->supportsS3TC() && !configuration->supportsATITC()) {
            log("Texture2D: this GPU samples no compressed format");
            return false;
        }
    }
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D: no pixels to upload (%d x %d)", pixelsWide, pixelsHigh);
        return false;
    }
    // GL reads a level's whole size from its address: a shorter buffer would
    // be read past its end.
    if (!info.compressed) {
        // Example: 64 x 32 RGBA8888 needs 8,192 bytes at level 0, then 2,048 at 32 x 16 and 512 at
        // 16 x 8, with each side stopping at 1. A null level is skipped, since GL then allocates
        // without reading. Compressed sizes follow their block layout and are not checked here.
        std::int64_t w = pixelsWide;
        std::int64_t h = pixelsHigh;
        for (int i = 0; i < count; ++i) {
            const std::int64_t needed = w * h * info.bitsPerPixel / 8;
            if (mipmaps[i].address && mipmaps[i].len < needed) {
                log("Texture2D: level %d holds %d bytes, its %lld x %lld pixels need %lld", i, mipmaps[i].len,
                    static_cast<long long>(w), static_cast<long long>(h), static_cast<long long>(needed));
                return false;
            }
            w = std::max<std::int64_t>(w / 2, 1);
            h = std::max<std::int64_t>(h / 2, 1);
        }
    }

    const std::int64_t bytesPerRow = static_cast<std::int64_t>(pixelsWide) * info.bitsPerPixel / 8;
    // The chosen alignment fits level 0's rows only; smaller levels' rows may divide differently,
    // so several levels, or compressed data, are read with an alignment of 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, count == 1 && !info.compressed ? unpackAlignment(bytesPerRow) : 1);

    // From here on the old texture is gone. A failure below returns false with _name already
    // pointing at the new, incomplete texture and the size fields still holding their earlier
    // values.
    if (_name) GL::deleteTexture(_name);
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    const bool several = count > 1;
    // A mipmap min filter is used only with several levels; on a texture with level 0 alone it
    // would leave the texture incomplete in GL ES, so it would sample black.
    const GLint minFilter = _antialiasEnabled ? (several ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                              : (several ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // Clamping is the only wrap GL ES 2.0 allows for non-power-of-two sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Reading the error here also takes any error left pending by an earlier call, so the check
    // after each level reports only its own upload.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        log("OpenGL error 0x%04X in %s %s %d", error, "engine/renderer/Texture2D", "initWithMipmaps",
            __LINE__);

    GLsizei width = pixelsWide;
    GLsizei height = pixelsHigh;
    // Levels halve with a floor of 1: 100 x 30, then 50 x 15, 25 x 7, 12 x 3.
    for (int i = 0; i < count; ++i) {
        const MipmapInfo& level = mipmaps[i];
        if (info.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, level.len,
                                   level.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0,
                         info.format, info.type, level.address);
        }
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            log("Texture2D: level %d (%d x %d) was not uploaded: GL error 0x%04X", i, width, height, error);
            return false;
        }
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    // Reached only once every level is uploaded. The premultiplied flag is reset here;
    // initWithImage and initWithString set it afterwards.
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = format;
    _maxS = _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = several;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) return false;
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        log("Texture2D: image of %d x %d is larger than the GPU's %d x %d", image->getWidth(),
            image->getHeight(), maxSize, maxSize);
        return false;
    }
    const PixelFormat imageFormat = image->getRenderFormat();
    // Automatic and None both ask for the image's own format.
    if (format == PixelFormat::Automatic || format == PixelFormat::None) format = imageFormat;

    // Mipmapped and compressed data go up as they are: there is nothing to
    // convert, and the image's premultiplied flag is not trusted for them.
    if (image->getNumberOfMipmaps() > 1)
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat,
                               image->getWidth(), image->getHeight());
    // Compressed data keeps the image's format; the requested format is ignored.
    if (image->isCompressed()) {
        const MipmapInfo level{image->getData(), static_cast<int>(image->getDataLen())};
        return initWithMipmaps(&level, 1, imageFormat, image->getWidth(), image->getHeight());
    }

    // converted is the storage convertDataToFormat may write into. It stays in scope past the
    // upload, since pixels.data may point into it.
    std::vector<unsigned char> converted;
    const PixelData pixels = convertDataToFormat(
        image->getData(), static_cast<std::size_t>(image->getDataLen()), imageFormat, format, converted);
    const MipmapInfo level{pixels.data, static_cast<int>(pixels.length)};
    const bool uploaded = initWithMipmaps(&level, 1, pixels.format, image->getWidth(), image->getHeight());
    // Set whatever the upload returned.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return uploaded;
}

bool Texture2D::initWithString(const std::string& text, const FontDefinition& definition) {
    if (text.empty()) return false;
    const int alignment = textAlignmentCode(definition);
    if (alignment < 0) return false;

    const float scale = Director::getInstance()->getContentScaleFactor();
    FontDefinition scaled = definition;
    // Sizes are scaled to pixels by the content scale: fontSize 15 at scale 1.5 is 22.5, truncated
    // to 22.
    scaled.fontSize = static_cast<int>(static_cast<float>(definition.fontSize) * scale);
    scaled.dimensions = Size(definition.dimensions.width * scale, definition.dimensions.height * scale);
    scaled.stroke.strokeSize = definition.stroke.strokeSize * scale;
    scaled.shadow.shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data bitmap = Device::getTextureDataForText(text, scaled, alignment, width, height, premultiplied);
    if (bitmap.isNull()) return false;

    std::vector<unsigned char> converted;
    PixelData pixels{bitmap.getBytes(), static_cast<std::size_t>(bitmap.getSize()), PixelFormat::RGBA8888};
    // Text comes back as RGBA8888 and is converted only when another default format is set.
    if (defaultAlphaPixelFormat != PixelFormat::Automatic && defaultAlphaPixelFormat != PixelFormat::RGBA8888)
        pixels = convertDataToFormat(pixels.data, pixels.length, pixels.format, defaultAlphaPixelFormat,
                                     converted);
    const bool uploaded = initWithData(pixels.data, pixels.length, pixels.format, width, height,
                                       Size(static_cast<float>(width), static_cast<float>(height)));
    _hasPremultipliedAlpha = premultiplied;
    return uploaded;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!_name) return false;
    const auto row = pixelFormatInfoMap().find(_pixelFormat);
    if (row == pixelFormatInfoMap().end()) return false;
    GL::bindTexture2D(_name);
    // Writes into level 0 in the format of the last upload. Rows are read with whatever
    // GL_UNPACK_ALIGNMENT was last set, such as initWithMipmaps' choice.
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, row->second.format, row->second.type,
                    data);
    return true;
}

// Does not change _antialiasEnabled; the two setters below keep it in step with the filters.
void Texture2D::setFilters(GLint minFilter, GLint magFilter) {
    if (!_name) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void Texture2D::setAliasTexParameters() {
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    // A mipmapped texture keeps a mipmap min filter, so it stays complete.
    setFilters(_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters() {
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    setFilters(_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
}

Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Returns the size in points: 200 pixels at a content scale of 2 are 100.
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

unsigned int Texture2D::getBitsPerPixelForFormat() const {
    const auto row = pixelFormatInfoMap().find(_pixelFormat);
    // Returns 0 for a format absent from the table.
    return row != pixelFormatInfoMap().end() ? static_cast<unsigned int>(row->second.bitsPerPixel) : 0;
}

void Texture2D::setGLProgram(GLProgram* program) {
    // Retaining before releasing keeps a program alive when it is set again on the same texture;
    // the destructor drops this reference.
    if (program) program->retain();
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = program;
}

std::string Texture2D::getDescription() const {
    return StringUtils::format(
        "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
        static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
}

}  // namespace engine
