#include "engine/renderer/QuadCommand.h"

#include <xxhash.h>

#include "engine/base/Assert.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const TexturedQuad* quads, std::int64_t quadCount,
                       const Mat4& modelView, std::uint32_t flags) {
    ENGINE_ASSERT_MSG(glProgramState != nullptr, "a quad command needs a program state");
    RenderCommand::init(globalOrder, modelView, flags);
    _quads = quads;
    _quadCount = quadCount;
    _modelView = modelView;
    if (_textureID != textureID || _blendType != blendType || _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialID();
    }
}

void QuadCommand::generateMaterialID() {
    GLProgram* program = _glProgramState->getGLProgram();
    _material = {program ? program->getProgram() : 0, _textureID, _blendType.src, _blendType.dst};
    // Values of the state's own uniforms may differ from draw to draw, and
    // the id cannot see them.
    if (_glProgramState->getUniformCount() > 0) {
        _materialID = 0;
        return;
    }
    // Four 32-bit integers in a fixed order; x86 and ARM store them
    // little-endian, as the hash is defined over.
    const std::int32_t key[4] = {static_cast<std::int32_t>(_material.program),
                                 static_cast<std::int32_t>(_material.texture),
                                 static_cast<std::int32_t>(_material.blendSource),
                                 static_cast<std::int32_t>(_material.blendDestination)};
    static_assert(sizeof(key) == 16);
    _materialID = XXH32(key, sizeof(key), 0);
}

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _glProgramState->apply(_modelView);
}

}  // namespace engine
