// What nodes that draw from one texture with one blend function share:
// sprites, sprite batches and atlas nodes. The XML loader and the tinting
// and blending code reach all of them through these.
#pragma once

#include "engine/renderer/BlendFunc.h"

namespace engine {

class Texture2D;

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace engine
