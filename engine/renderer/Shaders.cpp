/*
 * Holds the GLSL ES 1.00 text of the built-in programs as namespace-scope strings. Most are joined
 * from shared pieces and a main() of their own; the pieces are the 2D varyings, the batch texel
 * selector, the skinning palette and the two halves of the lighting. A vertex source and the
 * fragment source it links with must declare each shared varying with the same name, type and
 * precision, and the shared pieces keep those declarations in one place. The strings are built at
 * static initialisation in their order of definition in this file, so a piece must sit above every
 * source that appends it.
 */
#include "engine/renderer/Shaders.h"

namespace engine::shaders {

namespace {

// Pieces shared by several sources.

const std::string k2DVaryings = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
)";

// A fragment's texel from the texture of its slot among the BATCH_TEXTURES
// its draw binds, units 0 up. GLSL ES 1.00 indexes samplers by constants
// only, hence the chain; the slot is the same over a whole quad, so all the
// fragments of a quad take one branch and sample as with one texture.
const std::string kBatchTexel = R"(
uniform sampler2D ENG_BatchTextures[BATCH_TEXTURES];
varying mediump float v_textureSlot;

lowp vec4 batchTexel(mediump vec2 texCoord) {
    if (v_textureSlot < 0.5) return texture2D(ENG_BatchTextures[0], texCoord);
#if BATCH_TEXTURES > 2
    if (v_textureSlot < 1.5) return texture2D(ENG_BatchTextures[1], texCoord);
#endif
#if BATCH_TEXTURES > 3
    if (v_textureSlot < 2.5) return texture2D(ENG_BatchTextures[2], texCoord);
#endif
#if BATCH_TEXTURES > 4
    if (v_textureSlot < 3.5) return texture2D(ENG_BatchTextures[3], texCoord);
#endif
#if BATCH_TEXTURES > 5
    if (v_textureSlot < 4.5) return texture2D(ENG_BatchTextures[4], texCoord);
#endif
#if BATCH_TEXTURES > 6
    if (v_textureSlot < 5.5) return texture2D(ENG_BatchTextures[5], texCoord);
#endif
#if BATCH_TEXTURES > 7
    if (v_textureSlot < 6.5) return texture2D(ENG_BatchTextures[6], texCoord);
#endif
    return texture2D(ENG_BatchTextures[BATCH_TEXTURES - 1], texCoord);
}
)";

// The palette holds three rows of a 4 x 3 matrix per joint. The first weight
// always applies; each later one only while the one before it applied.
const std::string kSkinningPalette = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

varying vec2 TextureCoordOut;

void addJoint(float weight, float index, inout vec4 row1, inout vec4 row2, inout vec4 row3) {
    int row = int(index) * 3;
    row1 += u_matrixPalette[row] * weight;
    row2 += u_matrixPalette[row + 1] * weight;
    row3 += u_matrixPalette[row + 2] * weight;
}

void skinningRows(out vec4 row1, out vec4 row2, out vec4 row3) {
    row1 = vec4(0.0);
    row2 = vec4(0.0);
    row3 = vec4(0.0);
    addJoint(a_blendWeight.x, a_blendIndex.x, row1, row2, row3);
    if (a_blendWeight.y > 0.0) {
        addJoint(a_blendWeight.y, a_blendIndex.y, row1, row2, row3);
        if (a_blendWeight.z > 0.0) {
            addJoint(a_blendWeight.z, a_blendIndex.z, row1, row2, row3);
            if (a_blendWeight.w > 0.0) {
                addJoint(a_blendWeight.w, a_blendIndex.w, row1, row2, row3);
            }
        }
    }
}
)";

// Vertex half of the lighting. passLighting subtracts an eye-space position from each light
// position, so callers pass ENG_MVMatrix times the vertex, and the light positions must also be in
// eye space. Its varyings and #if conditions mirror those of kLightSum in the fragment stage; if
// one changes, the other must follow or the link fails.
const std::string kLightPositions = R"(
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
varying vec3 v_normal;
#endif

void passLighting(vec4 eyePosition, vec3 normal) {
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - eyePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - eyePosition.xyz;
    }
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
    v_normal = ENG_NormalMatrix * normal;
#endif
}
)";

// Ambient plus the diffuse term of every light; lightSum() is the factor the
// lit fragment shaders multiply "u_color" by.
const std::string kLightSum = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define HAS_LIGHTS 1
varying vec3 v_normal;
#endif
uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;
varying vec2 TextureCoordOut;

vec3 diffuse(vec3 normal, vec3 lightDirection, vec3 lightColor, float attenuation) {
    return lightColor * max(dot(normal, lightDirection), 0.0) * attenuation;
}

vec4 lightSum() {
#ifdef HAS_LIGHTS
    vec3 normal = normalize(v_normal);
    vec4 sum = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
        sum.rgb += diffuse(normal, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        vec3 d = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        sum.rgb += diffuse(normal, normalize(v_vertexToPointLightDirection[i]), u_PointLightSourceColor[i],
                           attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        vec3 d = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        vec3 toLight = normalize(v_vertexToSpotLightDirection[i]);
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        float angleCos = dot(spotDirection, -toLight);
        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i], angleCos);
        sum.rgb += diffuse(normal, toLight, u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return sum;
#else
    return vec4(1.0);
#endif
}
)";

}  // namespace

// Vertex shaders ----------------------------------------------------------------------

const std::string kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
)" + k2DVaryings + R"(
void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Only ENG_PMatrix is applied, so a_position must arrive already transformed; applying a
// model-view here as well would move the vertices twice.
const std::string kPositionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
)" + k2DVaryings + R"(
void main() {
    gl_Position = ENG_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// All four vertices of a quad carry one slot, so v_textureSlot arrives constant and batchTexel's
// half-way thresholds absorb rounding. For example, slot 2 fails < 0.5 and < 1.5, passes < 2.5 and
// samples ENG_BatchTextures[2]. v_textureSlot is mediump on both sides, as the link requires.
const std::string kPositionTextureColorNoMVPBatchVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_textureSlot;
varying mediump float v_textureSlot;
)" + k2DVaryings + R"(
void main() {
    gl_Position = ENG_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_textureSlot = a_textureSlot;
}
)";

const std::string kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const std::string kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// a_texCoord carries no texture coordinate here. gl_PointSize is in pixels and counts only when
// drawing GL_POINTS.
const std::string kPositionColorPointSizeVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

// Writes u_color into the same varying that kColorFrag reads, so that one fragment source serves
// per-vertex and uniform colour alike.
const std::string kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Premultiplies colour by alpha: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). Its lower-case
// v_color and v_texcoord match kLengthTextureColorFrag, not the shared 2D varyings.
const std::string kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = ENG_MVPMatrix * a_position;
}
)";

// 3D sources flip the vertical texture coordinate, so 0.25 becomes 0.75. They hand it on as
// TextureCoordOut, the name the 3D fragment sources read.
const std::string k3DPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// The blended rows form one affine matrix; dotting the position (with w set to 1) against each row
// gives the skinned x, y and z. Weights (0.7, 0.3, 0, 0) blend 0.7 of the first joint with 0.3 of
// the second and skip the rest. Joint j reads palette entries 3j to 3j + 2, so indices must stay
// below 60. The result is in model space, hence the full MVP.
const std::string k3DSkinPositionTextureVert = kSkinningPalette + R"(
void main() {
    vec4 row1;
    vec4 row2;
    vec4 row3;
    skinningRows(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row1), dot(position, row2), dot(position, row3), 1.0);
    gl_Position = ENG_MVPMatrix * skinned;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// MVP is split so that the eye-space position given to passLighting is the same one that is then
// projected.
const std::string k3DPositionNormalTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying vec2 TextureCoordOut;
)" + kLightPositions + R"(
void main() {
    vec4 eyePosition = ENG_MVMatrix * a_position;
    passLighting(eyePosition, a_normal);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = ENG_PMatrix * eyePosition;
}
)";

// With w at 0, the rows' fourth components (the joint translation) leave the normal unmoved. It is
// not renormalised here because kLightSum normalises v_normal per fragment.
const std::string k3DSkinPositionNormalTextureVert = kSkinningPalette + R"(
attribute vec3 a_normal;
)" + kLightPositions + R"(
void main() {
    vec4 row1;
    vec4 row2;
    vec4 row3;
    skinningRows(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row1), dot(position, row2), dot(position, row3), 1.0);
    vec4 normal = vec4(a_normal, 0.0);
    vec3 skinnedNormal = vec3(dot(normal, row1), dot(normal, row2), dot(normal, row3));
    vec4 eyePosition = ENG_MVMatrix * skinned;
    passLighting(eyePosition, skinnedNormal);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = ENG_PMatrix * eyePosition;
}
)";

// Only ENG_PMatrix is applied, so particle positions must arrive already transformed; colour is
// passed per vertex.
const std::string k3DParticleVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main() {
    ColorOut = a_color;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = ENG_PMatrix * a_position;
}
)";

// The vertex's direction from the cube's centre, taken through ENG_NormalMatrix and normalised, is
// the cube map lookup direction for k3DSkyboxFrag.
const std::string k3DSkyboxVert = R"(
attribute vec3 a_position;
varying vec3 v_reflect;

void main() {
    v_reflect = normalize(ENG_NormalMatrix * a_position);
    gl_Position = ENG_MVPMatrix * vec4(a_position, 1.0);
}
)";

// The normal stays in model space for k3DTerrainFrag's fixed-direction light. Unlike the other 3D
// sources, the texture coordinate is not flipped.
const std::string k3DTerrainVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;

void main() {
    gl_Position = ENG_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Fragment shaders ----------------------------------------------------------------------

const std::string kColorFrag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const std::string kTextureFrag = R"(
precision lowp float;
varying mediump vec2 v_texCoord;

void main() {
    gl_FragColor = texture2D(ENG_Texture0, v_texCoord);
}
)";

const std::string kTextureColorFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
void main() {
    gl_FragColor = v_fragmentColor * texture2D(ENG_Texture0, v_texCoord);
}
)";

// BATCH_TEXTURES must be defined ahead of the source, since both the sampler array and
// batchTexel's #if chain use it. A slot past the last one falls through to the last texture: with
// 4 textures, slots 3 and 5 both sample ENG_BatchTextures[3].
const std::string kTextureColorBatchFrag = R"(
precision lowp float;
)" + k2DVaryings + kBatchTexel + R"(
void main() {
    gl_FragColor = v_fragmentColor * batchTexel(v_texCoord);
}
)";

// For alpha-only textures. Colour comes from the vertex, and alpha is the product of vertex and
// texel alpha, so 0.5 and 0.8 give 0.4.
const std::string kTextureA8ColorFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(ENG_Texture0, v_texCoord).a);
}
)";

// A fragment is discarded, writing neither colour nor depth, when its texel alpha is at or below
// ENG_alpha_value. At 0.5, a texel alpha of 0.5 is dropped and 0.51 is kept.
const std::string kTextureColorAlphaTestFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
uniform float ENG_alpha_value;

void main() {
    vec4 texel = texture2D(ENG_Texture0, v_texCoord);
    if (texel.a <= ENG_alpha_value) {
        discard;
    }
    gl_FragColor = texel * v_fragmentColor;
}
)";

const std::string kTextureUColorFrag = R"(
precision lowp float;
uniform vec4 u_color;
varying mediump vec2 v_texCoord;

void main() {
    gl_FragColor = texture2D(ENG_Texture0, v_texCoord) * u_color;
}
)";

// Draws a disc. At (0.6, 0.8) the length is 1, step(0.0, 0.0) is 1 and the fragment keeps its
// colour; at (0.8, 0.8) the length is about 1.13 and all four channels become 0.
const std::string kLengthTextureColorFrag = R"(
precision lowp float;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Uses the Rec. 709 luminance weights, which sum to 1, so white stays white; the texel's alpha is
// kept.
const std::string kGrayScaleFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
    vec4 texel = texture2D(ENG_Texture0, v_texCoord);
    float gray = 0.2126 * texel.r + 0.7152 * texel.g + 0.0722 * texel.b;
    gl_FragColor = vec4(gray, gray, gray, texel.a);
}
)";

// The alpha holds a distance with the glyph edge at 0.5. A distance of 0.5 gives half of
// u_textColor.a, 0.54 and above gives all of it, and 0.46 and below gives none.
const std::string kLabelDistanceFieldFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
uniform vec4 u_textColor;

void main() {
    float dist = texture2D(ENG_Texture0, v_texCoord).a;
    const float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// Inside the edge the text colour wins; outside it, the effect colour shows with a glow alpha mu
// that rises from a distance of 0.25 to 1. At 0.36, alpha is 0 and mu is smoothstep(0.5, 1.0, 0.6)
// = 0.104, so the fragment is the effect colour at 0.104 of its alpha.
const std::string kLabelDistanceFieldGlowFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main() {
    float dist = texture2D(ENG_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// Texel alpha is the glyph coverage and scales u_textColor's alpha; the result is tinted by the
// vertex colour.
const std::string kLabelNormalFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
uniform vec4 u_textColor;

void main() {
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(ENG_Texture0, v_texCoord).a);
}
)";

// The glyph texture carries the font in alpha and the outline in red.
const std::string kLabelOutlineFrag = R"(
precision lowp float;
)" + k2DVaryings + R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main() {
    vec4 texel = texture2D(ENG_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (outlineAlpha > 0.0) {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

const std::string k3DColorFrag = R"(
uniform vec4 u_color;

void main() {
    gl_FragColor = u_color;
}
)";

// TextureCoordOut arrives already flipped by the 3D vertex sources.
const std::string k3DTextureFrag = R"(
uniform vec4 u_color;
varying vec2 TextureCoordOut;

void main() {
    gl_FragColor = texture2D(ENG_Texture0, TextureCoordOut) * u_color;
}
)";

// A point light's attenuation is 1 minus the squared distance times the range inverse. At 0.1, a
// light 5 away gives 1 - 0.25 = 0.75, and one 10 or more away adds nothing. A spot light's
// attenuation is further scaled by smoothstep from outer to inner cosine. The factor's alpha stays
// 1, and the whole factor is 1 when no lights are compiled in.
const std::string k3DColorNormalFrag = kLightSum + R"(
void main() {
    gl_FragColor = u_color * lightSum();
}
)";

// Because the light factor's alpha is 1, the result's alpha is texel alpha times u_color.a.
const std::string k3DColorNormalTextureFrag = kLightSum + R"(
void main() {
    gl_FragColor = texture2D(ENG_Texture0, TextureCoordOut) * u_color * lightSum();
}
)";

// The particle's vertex colour tints the texel, and u_color tints the whole draw.
const std::string k3DParticleTextureFrag = R"(
uniform vec4 u_color;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main() {
    gl_FragColor = texture2D(ENG_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

const std::string k3DParticleColorFrag = R"(
uniform vec4 u_color;
varying vec4 ColorOut;

void main() {
    gl_FragColor = ColorOut * u_color;
}
)";

const std::string k3DSkyboxFrag = R"(
uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;

void main() {
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Without an alpha map the first texture is drawn alone; with one, its red,
// green and blue weigh three detail textures and the rest goes to the fourth.
const std::string k3DTerrainFrag = R"(
uniform vec4 u_color;
uniform int u_has_alpha;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform float u_detailSize[4];
varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;

void main() {
    float lightFactor = dot(vec3(1.0, 1.0, 0.0), v_normal);
    if (u_has_alpha <= 0) {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightFactor;
    } else {
        vec4 weights = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * weights.r +
                     texture2D(u_texture1, v_texCoord * u_detailSize[1]) * weights.g +
                     texture2D(u_texture2, v_texCoord * u_detailSize[2]) * weights.b;
        float rest = 1.0 - (weights.r + weights.g + weights.b);
        color += texture2D(u_texture3, v_texCoord * u_detailSize[3]) * rest;
        gl_FragColor = color * lightFactor;
    }
}
)";

}  // namespace engine::shaders
