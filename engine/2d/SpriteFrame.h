// A named rectangle of a texture, with what it takes to show it as if it had
// never been packed into a sheet: whether it is stored turned by 90 degrees,
// how far trimming moved its centre, and its size before trimming.
//
// Pixel values are what sheets and textures speak; the point values are the
// pixel values divided by the Director's content scale factor. A frame made
// from a file name holds no texture and looks it up in the texture cache
// whenever asked.
#pragma once

#include <string>

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    // A frame of the file's texture, loaded on demand; rect in points.
    static SpriteFrame* create(const std::string& textureFileName, const Rect& rect);
    // All values in pixels; the texture is retained (may be null).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    // The texture, else the texture cache's texture of the file name (looked
    // up again at every call), else null.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const std::string& getTextureFileName() const { return _textureFilename; }

    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }

    SpriteFrame* clone() const override;

private:
    SpriteFrame() = default;
    void init(const std::string& textureFileName, const Rect& rectInPixels, bool rotated,
              const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
};

}  // namespace engine
