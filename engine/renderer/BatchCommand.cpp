/*
 * Builds a draw call for a whole texture atlas in two steps: init stores the program, blend
 * factors, atlas, model-view and the atlas's texture name, and execute replays them in GL order.
 * init must come first, because execute dereferences the stored program and atlas pointers without
 * checking them.
 */
#include "engine/renderer/BatchCommand.h"

#include "engine/base/Assert.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blendType,
                        TextureAtlas* textureAtlas, const Mat4& modelView, std::uint32_t flags) {
    ENGINE_ASSERT_MSG(program != nullptr && textureAtlas != nullptr && textureAtlas->getTexture() != nullptr,
                      "a batch command needs a program and an atlas with a texture");
    RenderCommand::init(globalOrder, modelView, flags);
    // The texture name is read only here, so execute binds this texture even if the atlas is given
    // another one later.
    _textureID = textureAtlas->getTexture()->getName();
    _program = program;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _modelView = modelView;
}

void BatchCommand::execute() const {
    _program->use();
    _program->setUniformsForBuiltins(_modelView);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

}  // namespace engine
