// The GLSL ES 1.00 sources of the built-in programs. Each is compiled with
// the precision line and the built-in uniform declarations in front of it
// (GLProgram.h), so it declares only its own attributes, uniforms and
// varyings. An "ENG_" uniform is used in one stage only: the two stages'
// default precisions differ, and a uniform of two precisions fails the link.
#pragma once

#include <string>

namespace engine::shaders {

// Vertex shaders.
extern const std::string kPositionTextureColorVert;       // MVP; colour and texture coordinates
extern const std::string kPositionTextureColorNoMVPVert;  // P only, for pre-transformed vertices
// The same with the vertex's texture slot passed on (a batch of textures).
extern const std::string kPositionTextureColorNoMVPBatchVert;
extern const std::string kPositionTextureVert;
extern const std::string kPositionColorVert;
extern const std::string kPositionColorPointSizeVert;  // point size from the texture coordinate's x
extern const std::string kPositionUColorVert;          // colour and point size from uniforms
extern const std::string kPositionLengthTextureColorVert;
extern const std::string k3DPositionTextureVert;
extern const std::string k3DSkinPositionTextureVert;
extern const std::string k3DPositionNormalTextureVert;
extern const std::string k3DSkinPositionNormalTextureVert;
extern const std::string k3DParticleVert;
extern const std::string k3DSkyboxVert;
extern const std::string k3DTerrainVert;

// Fragment shaders.
extern const std::string kColorFrag;
extern const std::string kTextureFrag;
extern const std::string kTextureColorFrag;
// The same from the texture the slot picks; needs BATCH_TEXTURES defined.
extern const std::string kTextureColorBatchFrag;
extern const std::string kTextureA8ColorFrag;
extern const std::string kTextureColorAlphaTestFrag;
extern const std::string kTextureUColorFrag;
extern const std::string kLengthTextureColorFrag;
extern const std::string kGrayScaleFrag;
extern const std::string kLabelDistanceFieldFrag;
extern const std::string kLabelDistanceFieldGlowFrag;
extern const std::string kLabelNormalFrag;
extern const std::string kLabelOutlineFrag;
extern const std::string k3DColorFrag;
extern const std::string k3DTextureFrag;
extern const std::string k3DColorNormalFrag;
extern const std::string k3DColorNormalTextureFrag;
extern const std::string k3DParticleTextureFrag;
extern const std::string k3DParticleColorFrag;
extern const std::string k3DSkyboxFrag;
extern const std::string k3DTerrainFrag;

}  // namespace engine::shaders
