#include "engine/renderer/GLProgramCache.h"

#include <string_view>

#include "engine/base/Configuration.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Shaders.h"

namespace engine {

namespace {

GLProgramCache* sharedCache = nullptr;

struct BuiltInProgram {
    const char* key;
    const std::string& vertex;
    const std::string& fragment;
    // The lit programs get the light definitions in front of both sources.
    bool lit = false;
};

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!sharedCache) {
        sharedCache = new GLProgramCache();
        sharedCache->loadDefaultGLPrograms();
    }
    return sharedCache;
}

void GLProgramCache::destroyInstance() {
    if (!sharedCache) return;
    GLProgramCache* cache = sharedCache;
    sharedCache = nullptr;
    cache->release();
}

GLProgramCache::~GLProgramCache() {
    for (const auto& [key, program] : _programs)
        program->release();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    const auto found = _programs.find(key);
    return found != _programs.end() ? found->second : nullptr;
}

std::string GLProgramCache::lightDefinitions() {
    const Configuration* configuration = Configuration::getInstance();
    return StringUtils::format(
        "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define "
        "MAX_SPOT_LIGHT_NUM %d \n",
        configuration->getMaxDirectionalLightNum(), configuration->getMaxPointLightNum(),
        configuration->getMaxSpotLightNum());
}

void GLProgramCache::loadDefaultGLPrograms() {
    using namespace shaders;
    const BuiltInProgram table[] = {
        {SHADER_NAME_POSITION_TEXTURE_COLOR, kPositionTextureColorVert, kTextureColorFrag},
        {SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, kPositionTextureColorNoMVPVert, kTextureColorFrag},
        {SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, kPositionTextureColorVert, kTextureColorAlphaTestFrag},
        {SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, kPositionTextureColorNoMVPVert,
         kTextureColorAlphaTestFrag},
        {SHADER_NAME_POSITION_COLOR, kPositionColorVert, kColorFrag},
        {SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, kPositionColorPointSizeVert, kColorFrag},
        {SHADER_NAME_POSITION_COLOR_NO_MVP, kPositionTextureColorNoMVPVert, kColorFrag},
        {SHADER_NAME_POSITION_TEXTURE, kPositionTextureVert, kTextureFrag},
        {SHADER_NAME_POSITION_TEXTURE_U_COLOR, kPositionTextureVert, kTextureUColorFrag},
        {SHADER_NAME_POSITION_TEXTURE_A8_COLOR, kPositionTextureColorVert, kTextureA8ColorFrag},
        {SHADER_NAME_POSITION_U_COLOR, kPositionUColorVert, kColorFrag},
        {SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kPositionLengthTextureColorVert, kLengthTextureColorFrag},
        {SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, kPositionTextureColorVert, kLabelDistanceFieldFrag},
        {SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, kPositionTextureColorVert, kLabelDistanceFieldGlowFrag},
        {SHADER_NAME_POSITION_GRAYSCALE, kPositionTextureColorNoMVPVert, kGrayScaleFrag},
        {SHADER_NAME_LABEL_NORMAL, kPositionTextureColorVert, kLabelNormalFrag},
        {SHADER_NAME_LABEL_OUTLINE, kPositionTextureColorVert, kLabelOutlineFrag},
        {SHADER_3D_POSITION, k3DPositionTextureVert, k3DColorFrag},
        {SHADER_3D_POSITION_TEXTURE, k3DPositionTextureVert, k3DTextureFrag},
        {SHADER_3D_SKINPOSITION_TEXTURE, k3DSkinPositionTextureVert, k3DTextureFrag},
        {SHADER_3D_POSITION_NORMAL, k3DPositionNormalTextureVert, k3DColorNormalFrag, true},
        {SHADER_3D_POSITION_NORMAL_TEXTURE, k3DPositionNormalTextureVert, k3DColorNormalTextureFrag, true},
        {SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, k3DSkinPositionNormalTextureVert, k3DColorNormalTextureFrag,
         true},
        {SHADER_3D_PARTICLE_TEXTURE, k3DParticleVert, k3DParticleTextureFrag},
        {SHADER_3D_PARTICLE_COLOR, k3DParticleVert, k3DParticleColorFrag},
        {SHADER_3D_SKYBOX, k3DSkyboxVert, k3DSkyboxFrag},
        {SHADER_3D_TERRAIN, k3DTerrainVert, k3DTerrainFrag},
    };
    const std::string lights = lightDefinitions();
    _programs.reserve(std::size(table));
    for (const BuiltInProgram& row : table) {
        auto* program = new GLProgram();
        const std::string vertex = row.lit ? lights + row.vertex : row.vertex;
        const std::string fragment = row.lit ? lights + row.fragment : row.fragment;
        bool built = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
        // Sources written for the primitive drawer name the position
        // "aVertex"; that name reaches location 0 too.
        if (std::string_view(row.key) == SHADER_NAME_POSITION_U_COLOR)
            program->bindAttribLocation("aVertex", 0);
        built = program->link() && built;
        program->updateUniforms();
        // A broken program is still registered, so no caller meets null; it
        // draws nothing useful.
        if (!built) log("GLProgramCache: the built-in program \"%s\" is not usable", row.key);
        _programs.emplace(row.key, program);
    }
}

}  // namespace engine
