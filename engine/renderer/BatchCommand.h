// A command that draws a whole texture atlas with one program and blend
// function: how a sprite batch node draws all its sprites in one call.
#pragma once

#include <cstdint>

#include "engine/math/Mat4.h"
#include "engine/platform/GL.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand() : RenderCommand(Type::BATCH_COMMAND) {}

    // The program and the atlas are not retained; the atlas must have a
    // texture.
    void init(float globalOrder, GLProgram* program, const BlendFunc& blendType, TextureAtlas* textureAtlas,
              const Mat4& modelView, std::uint32_t flags);

    // Program, built-ins for the model-view, texture and blend factors, then
    // the atlas's quads.
    void execute() const;

    GLuint getTextureID() const { return _textureID; }
    GLProgram* getGLProgram() const { return _program; }
    const BlendFunc& getBlendType() const { return _blendType; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const Mat4& getModelView() const { return _modelView; }

private:
    GLuint _textureID = 0;
    GLProgram* _program = nullptr;
    BlendFunc _blendType = BlendFunc::kDisable;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _modelView;
};

}  // namespace engine
