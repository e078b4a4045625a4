// The label's effects: text colour, shadow, outline and glow, and the
// shader program each one draws with. Outline and glow are drawn by the
// outline-font shaders; a bitmap-font label draws its shadow by drawing its
// quads a second time in the shadow's colour.
#include "engine/2d/Label.h"

#include "engine/2d/internal/LabelSupport.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

using label_support::contentScaleFactor;
using label_support::toColor4F;

void Label::setTextColor(const Color4B& color) {
    // Only a system-font label re-renders on a colour change; an outline-font label passes the
    // colour as a uniform in onDraw.
    if (_currentLabelType == LabelType::STRING_TEXTURE && _textColor != color) _contentDirty = true;
    _textColor = color;
    _textColorF = toColor4F(color);
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int) {
    _shadowEnabled = true;
    const float scale = contentScaleFactor();
    // The offset is scaled by the content scale factor, so (2, -2) at factor 2 becomes (4, -4).
    // The blur radius is ignored.
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;
    _shadowColor4F = toColor4F(shadowColor);
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // A non-positive size is ignored unless an outline is already on.
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    // An outline font bakes the outline into its glyphs, so only a new size rebuilds the font; the
    // colour goes to the shader.
    if (_currentLabelType == LabelType::TTF) {
        _effectColorF = toColor4F(outlineColor);
        if (outlineSize > 0 && outlineSize != _fontConfig.outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
        return;
    }
    // Other labels store the outline, which the system-font stroke uses, and re-lay out only when
    // the colour or size changed.
    if (_effectColor != outlineColor || _outlineSize != outlineSize) {
        _effectColor = outlineColor;
        _effectColorF = toColor4F(outlineColor);
        _outlineSize = outlineSize;
        _currLabelEffect = LabelEffect::OUTLINE;
        markDirty();
    }
}

void Label::enableGlow(const Color4B& glowColor) {
    // Glow is drawn only by outline-font shaders.
    if (_currentLabelType != LabelType::TTF) return;
    // Glow needs a distance-field font without an outline, so the font is rebuilt that way first.
    if (!_useDistanceField) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        markDirty();
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = glowColor;
    _effectColorF = toColor4F(glowColor);
    updateShaderProgram();
}

void Label::disableEffect() {
    disableEffect(LabelEffect::GLOW);
    disableEffect(LabelEffect::OUTLINE);
    disableEffect(LabelEffect::SHADOW);
}

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
        case LabelEffect::NORMAL:
            break;
        case LabelEffect::OUTLINE:
            // Disabling an outline that is not the current effect does nothing.
            if (_currLabelEffect == LabelEffect::OUTLINE) {
                if (_currentLabelType == LabelType::TTF) {
                    TTFConfig config = _fontConfig;
                    config.outlineSize = 0;
                    setTTFConfig(config);
                }
                _currLabelEffect = LabelEffect::NORMAL;
                _outlineSize = 0;
                markDirty();
            }
            break;
        case LabelEffect::SHADOW:
            _shadowEnabled = false;
            break;
        case LabelEffect::GLOW:
            if (_currLabelEffect == LabelEffect::GLOW) {
                _currLabelEffect = LabelEffect::NORMAL;
                // Switches back to the normal program for this font.
                updateShaderProgram();
            }
            break;
        case LabelEffect::ALL:
            disableEffect(LabelEffect::SHADOW);
            disableEffect(LabelEffect::GLOW);
            disableEffect(LabelEffect::OUTLINE);
            break;
    }
}

void Label::updateShaderProgram() {
    const char* name = nullptr;
    switch (_currLabelEffect) {
        case LabelEffect::NORMAL:
            // Normal text uses the distance-field shader if enabled, else the label shader when
            // _useA8Shader is set, else the plain textured-colour one.
            name = _useDistanceField ? GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL
                   : _useA8Shader    ? GLProgramCache::SHADER_NAME_LABEL_NORMAL
                                     : GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR;
            break;
        case LabelEffect::OUTLINE:
            name = GLProgramCache::SHADER_NAME_LABEL_OUTLINE;
            break;
        case LabelEffect::GLOW:
            // Without a distance field, glow keeps the current program.
            if (_useDistanceField) name = GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
            break;
        default:
            // Shadow and ALL change no program and leave the uniform locations as they were.
            return;
    }
    if (name) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    // A location of -1 marks a uniform that the program lacks; onDraw skips those.
    _uniformEffectColor = program ? program->getUniformLocation("u_effectColor") : -1;
    _uniformTextColor = program ? program->getUniformLocation("u_textColor") : -1;
}

}  // namespace engine
