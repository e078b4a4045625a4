#include "engine/renderer/GLProgramCache.h"

#include <algorithm>
#include <iterator>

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
    // The program that draws the same from a batch of textures, if any.
    const char* multiTextureVariant = nullptr;
    // This is such a program: it gets the number of textures defined.
    bool batch = false;
};

using namespace shaders;

const BuiltInProgram kBuiltIns[] = {
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR, kPositionTextureColorVert, kTextureColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, kPositionTextureColorNoMVPVert,
     kTextureColorFrag, false, GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP_BATCH},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP_BATCH, kPositionTextureColorNoMVPBatchVert,
     kTextureColorBatchFrag, false, nullptr, true},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, kPositionTextureColorVert,
     kTextureColorAlphaTestFrag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, kPositionTextureColorNoMVPVert,
     kTextureColorAlphaTestFrag},
    {GLProgramCache::SHADER_NAME_POSITION_COLOR, kPositionColorVert, kColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, kPositionColorPointSizeVert, kColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_COLOR_NO_MVP, kPositionTextureColorNoMVPVert, kColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE, kPositionTextureVert, kTextureFrag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_U_COLOR, kPositionTextureVert, kTextureUColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, kPositionTextureColorVert, kTextureA8ColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_U_COLOR, kPositionUColorVert, kColorFrag},
    {GLProgramCache::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kPositionLengthTextureColorVert,
     kLengthTextureColorFrag},
    {GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, kPositionTextureColorVert,
     kLabelDistanceFieldFrag},
    {GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, kPositionTextureColorVert,
     kLabelDistanceFieldGlowFrag},
    {GLProgramCache::SHADER_NAME_POSITION_GRAYSCALE, kPositionTextureColorNoMVPVert, kGrayScaleFrag},
    {GLProgramCache::SHADER_NAME_LABEL_NORMAL, kPositionTextureColorVert, kLabelNormalFrag},
    {GLProgramCache::SHADER_NAME_LABEL_OUTLINE, kPositionTextureColorVert, kLabelOutlineFrag},
    {GLProgramCache::SHADER_3D_POSITION, k3DPositionTextureVert, k3DColorFrag},
    {GLProgramCache::SHADER_3D_POSITION_TEXTURE, k3DPositionTextureVert, k3DTextureFrag},
    {GLProgramCache::SHADER_3D_SKINPOSITION_TEXTURE, k3DSkinPositionTextureVert, k3DTextureFrag},
    {GLProgramCache::SHADER_3D_POSITION_NORMAL, k3DPositionNormalTextureVert, k3DColorNormalFrag, true},
    {GLProgramCache::SHADER_3D_POSITION_NORMAL_TEXTURE, k3DPositionNormalTextureVert,
     k3DColorNormalTextureFrag, true},
    {GLProgramCache::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, k3DSkinPositionNormalTextureVert,
     k3DColorNormalTextureFrag, true},
    {GLProgramCache::SHADER_3D_PARTICLE_TEXTURE, k3DParticleVert, k3DParticleTextureFrag},
    {GLProgramCache::SHADER_3D_PARTICLE_COLOR, k3DParticleVert, k3DParticleColorFrag},
    {GLProgramCache::SHADER_3D_SKYBOX, k3DSkyboxVert, k3DSkyboxFrag},
    {GLProgramCache::SHADER_3D_TERRAIN, k3DTerrainVert, k3DTerrainFrag},
};

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!sharedCache) {
        sharedCache = new GLProgramCache();
        sharedCache->registerDefaultGLPrograms();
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
    for (const auto& [key, program] : _programs) {
        if (program) program->release();
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    const auto found = _programs.find(key);
    if (found == _programs.end()) return nullptr;
    // Compiling all of them up front cost the start-up more than the first
    // frame's own drawing; most are never asked for.
    if (!found->second) found->second = build(key);
    return found->second;
}

std::string GLProgramCache::lightDefinitions() {
    const Configuration* configuration = Configuration::getInstance();
    return StringUtils::format(
        "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define "
        "MAX_SPOT_LIGHT_NUM %d \n",
        configuration->getMaxDirectionalLightNum(), configuration->getMaxPointLightNum(),
        configuration->getMaxSpotLightNum());
}

int GLProgramCache::batchTextureUnits() {
    // llvmpipe runs the texture fetch of every branch of the slot's chain and
    // builds a program variant for each mix of textures bound. Measured on a
    // full battle frame: four textures a draw took some 4 ms more CPU a
    // frame in the driver, eight some 25 ms and over three times the fill
    // time of one; three keep the CPU time and within 20 draw calls.
    constexpr int kBatchTextures = 3;
    static_assert(kBatchTextures <= kMaxBatchTextures);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    return std::clamp(units, 1, kBatchTextures);
}

void GLProgramCache::registerDefaultGLPrograms() {
    _programs.reserve(std::size(kBuiltIns));
    for (const BuiltInProgram& row : kBuiltIns)
        _programs.emplace(row.key, nullptr);
}

GLProgram* GLProgramCache::build(const std::string& key) {
    const auto row = std::find_if(std::begin(kBuiltIns), std::end(kBuiltIns),
                                  [&](const BuiltInProgram& builtIn) { return key == builtIn.key; });
    auto* program = new GLProgram();
    const int batchTextures = row->batch ? batchTextureUnits() : 0;
    const std::string prefix = row->lit ? lightDefinitions()
                               : row->batch
                                   ? StringUtils::format("\n#define BATCH_TEXTURES %d\n", batchTextures)
                                   : std::string();
    const std::string vertex = prefix + row->vertex;
    const std::string fragment = prefix + row->fragment;
    bool built = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
    // Sources written for the primitive drawer name the position
    // "aVertex"; that name reaches location 0 too.
    if (key == SHADER_NAME_POSITION_U_COLOR) program->bindAttribLocation("aVertex", 0);
    built = program->link() && built;
    program->updateUniforms();
    if (built && row->batch) program->setSamplerUnits("ENG_BatchTextures", batchTextures);
    program->setMultiTextureVariantKey(row->multiTextureVariant);
    // A broken program is still registered, so no caller meets null; it
    // draws nothing useful.
    if (!built) log("GLProgramCache: the built-in program \"%s\" is not usable", row->key);
    return program;
}

}  // namespace engine
