// A run of textured quads that the renderer batches: their vertices are
// copied into its vertex stream, pre-transformed by the command's model-view
// matrix, and consecutive commands of one program and blend function go out
// in one draw call, with up to a few textures (Renderer.h).
//
// The material is the program, the texture and the blend factors. Its 32-bit
// id is the quick test of the whole; two commands share a draw call only when
// their materials are equal but for the texture. A program state that
// carries uniform values of its own gives id 0: such quads are always drawn
// alone, with their values applied.
#pragma once

#include <cstdint>

#include "engine/math/Mat4.h"
#include "engine/platform/GL.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/TexturedVertex.h"

namespace engine {

class GLProgramState;

class QuadCommand : public RenderCommand {
public:
    // What a draw call is set up with; equal materials draw alike.
    struct Material {
        GLuint program = 0;
        GLuint texture = 0;
        GLenum blendSource = GL_ONE;
        GLenum blendDestination = GL_ZERO;

        friend bool operator==(const Material&, const Material&) = default;
    };

    QuadCommand() : RenderCommand(Type::QUAD_COMMAND) {}

    // The quads are not copied until the renderer batches them. The material
    // id is recomputed only when the texture, blend factors or program state
    // differ from the last init. A null program state stops the program.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              const TexturedQuad* quads, std::int64_t quadCount, const Mat4& modelView, std::uint32_t flags);

    // Binds the texture, sets the blend factors and applies the program state.
    void useMaterial() const;

    // 0 means never batched.
    std::uint32_t getMaterialID() const { return _materialID; }
    const Material& getMaterial() const { return _material; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    const TexturedQuad* getQuads() const { return _quads; }
    std::int64_t getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    void generateMaterialID();

    std::uint32_t _materialID = 0;
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;  // not retained
    BlendFunc _blendType = BlendFunc::kDisable;
    Material _material;
    const TexturedQuad* _quads = nullptr;
    std::int64_t _quadCount = 0;
    Mat4 _modelView;
};

}  // namespace engine
