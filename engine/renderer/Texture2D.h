// One OpenGL ES 2D texture, made from raw pixels, from mipmap levels or from
// text drawn by the platform's system-font renderer.
//
// Uncompressed pixels can be converted to a smaller format on the way in
// (PixelConversion.h); the texture then remembers its size, format,
// premultiplied-alpha flag and filtering, and holds the program it is drawn
// with on its own. Sizes that are not powers of two are uploaded as they
// are; wrapping clamps to the edge. The GL name is made at the first upload,
// replaced by every later one and deleted with the texture.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/platform/FontDefinition.h"
#include "engine/platform/GL.h"
#include "engine/renderer/MipmapInfo.h"
#include "engine/renderer/PixelFormat.h"

namespace engine {

class GLProgram;
class Image;

class Texture2D : public Ref {
public:
    using PixelFormat = engine::PixelFormat;
    using PixelFormatInfo = engine::PixelFormatInfo;

    // The format images with alpha are uploaded in; automatic keeps each
    // image's own. The Director sets it at start-up.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // The formats a texture can be made in, with their GL upload values.
    static const std::map<PixelFormat, PixelFormatInfo>& getPixelFormatInfoMap();

    Texture2D() = default;
    ~Texture2D() override;

    // A decoded image in the default alpha pixel format, or in `format`.
    // Uncompressed pixels are converted on the way; compressed data and
    // mipmapped images are uploaded in their own format. False for no image,
    // one larger than the GPU takes, or a failed upload.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // One level of `dataLength` bytes; the content size follows the pixels.
    bool initWithData(const void* data, std::size_t dataLength, PixelFormat format, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    // Uploads `count` levels, each half the size of the one before. False,
    // with nothing usable uploaded, for a format outside the table, a
    // compressed format the GPU cannot sample, a level with fewer bytes than
    // its size needs, or a GL error.
    bool initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat format, int pixelsWide,
                         int pixelsHigh);
    // The text drawn with the definition's system font, converted to the
    // default alpha pixel format where one is set.
    bool initWithString(const std::string& text, const FontDefinition& definition);
    // Replaces a rectangle of level 0 with pixels in the texture's own
    // format; false when the texture has no GL name yet.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Nearest-neighbour (alias) or linear (antialias) filtering.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    // In points: pixels divided by the Director's content scale factor.
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool isAntialiased() const { return _antialiasEnabled; }
    // 0 for automatic and none.
    unsigned int getBitsPerPixelForFormat() const;

    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

    virtual std::string getDescription() const;

private:
    void setFilters(GLint minFilter, GLint magFilter);

    PixelFormat _pixelFormat = PixelFormat::Automatic;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
};

}  // namespace engine
