// The engine's built-in shader programs by key. All 28 are registered when
// the cache is first used; each is compiled when first asked for and lives
// until the Director's purge destroys the cache; a later use compiles it
// again in the context of that moment.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

class GLProgramCache : public Ref {
public:
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";
    // The sprites' program for a batch of several textures, picked per
    // vertex; the renderer uses it for runs of quads of several textures.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP_BATCH =
        "ShaderPositionTextureColor_noMVP_batch";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
        "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
        "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE =
        "ShaderPositionColorTexAsPointsize";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR =
        "ShaderPositionLengthTextureColor";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
    static constexpr const char* SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
    static constexpr const char* SHADER_3D_POSITION = "Shader3DPosition";
    static constexpr const char* SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
    static constexpr const char* SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
    static constexpr const char* SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
    static constexpr const char* SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
    static constexpr const char* SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
    static constexpr const char* SHADER_3D_SKYBOX = "Shader3DSkybox";
    static constexpr const char* SHADER_3D_TERRAIN = "Shader3DTerrain";

    // Made, with every built-in registered, on first use.
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Null for a key that is not registered; a registered one is compiled
    // and linked on its first look-up, in the current context.
    GLProgram* getGLProgram(const std::string& key);
    // How many programs are registered.
    std::size_t size() const { return _programs.size(); }

    // The light definitions the lit programs are compiled with, from the
    // configured maximum numbers of lights.
    static std::string lightDefinitions();

    // The most textures the batch programs can pick among.
    static constexpr int kMaxBatchTextures = 8;
    // How many textures one batched draw binds: three, or fewer where the
    // context has fewer texture units. Asks the current context.
    static int batchTextureUnits();

    ~GLProgramCache() override;

private:
    GLProgramCache() = default;
    void registerDefaultGLPrograms();
    GLProgram* build(const std::string& key);

    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace engine
