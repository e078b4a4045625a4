// Letters become quads straight from their layout: each page of the font
// atlas has one quad array, filled afresh after every layout and coloured in
// place when only the colour changes. Drawing binds each page in turn inside
// the label's one custom command; a letter taken out as a sprite leaves its
// page and is drawn as the label's child.
#include "engine/2d/Label.h"

#include "engine/2d/Sprite.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {
namespace {

// The first capacity of a page's quad array; buildQuads grows it as letters arrive.
constexpr std::int64_t kInitialPageCapacity = 30;

}  // namespace

// Makes sure each atlas texture has a retained page, empties all pages, then appends one quad per
// shown letter to its page in text order. A letter's atlasIndex is therefore its slot on its own
// page.
void Label::buildQuads() {
    for (const auto& [index, texture] : _fontAtlas->getTextures()) {
        if (index < 0) continue;
        const auto page = static_cast<std::size_t>(index);
        if (page >= _pages.size()) _pages.resize(page + 1, nullptr);
        if (!_pages[page]) {
            _pages[page] = TextureAtlas::createWithTexture(texture, kInitialPageCapacity);
            if (_pages[page]) _pages[page]->retain();
        }
    }
    for (TextureAtlas* page : _pages) {
        // Quads are rebuilt from scratch; without this, old totals would leave earlier letters
        // drawn.
        if (page) page->removeAllQuads();
    }
    const float scale = _layout.contentScaleFactor;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    for (int i = 0; i < _layout.limitShowCount && i < static_cast<int>(_layout.letters.size()); ++i) {
        LetterInfo& letter = _layout.letters[static_cast<std::size_t>(i)];
        const FontLetterDefinition& def = letter.def;
        // Line feeds and letters the font lacks carry no valid definition and get no quad;
        // zero-sized glyphs are skipped too.
        if (!def.validDefinition || def.width <= 0 || def.height <= 0) continue;
        if (!_children.empty() && getChildByTag(i)) continue;  // drawn by its own sprite
        const auto pageIndex = static_cast<std::size_t>(def.textureID);
        TextureAtlas* page = pageIndex < _pages.size() ? _pages[pageIndex] : nullptr;
        if (!page) continue;
        const std::int64_t count = page->getTotalQuads();
        // A full page grows to twice its size plus one, so 30 becomes 61 quads; if that fails, the
        // letter is left out of this build.
        if (count == page->getCapacity() && !page->resizeCapacity(count * 2 + 1)) continue;
        Texture2D* texture = page->getTexture();
        const auto wide = static_cast<float>(texture->getPixelsWide());
        const auto high = static_cast<float>(texture->getPixelsHigh());
        // U and V are in points, so they are scaled to pixels before being divided by the
        // texture's pixel size.
        const float left = def.U * scale / wide;
        const float right = (def.U + def.width) * scale / wide;
        const float top = def.V * scale / high;
        const float bottom = (def.V + def.height) * scale / high;
        // The layout position is the letter's top-left corner, and the quad hangs down from it by
        // the glyph height.
        const float x0 = letter.position.x, x1 = x0 + def.width;
        const float y1 = letter.position.y, y0 = y1 - def.height;
        TexturedQuad quad;
        quad.tl = {Vec3(x0, y1, 0), color, {left, top}};
        quad.tr = {Vec3(x1, y1, 0), color, {right, top}};
        quad.bl = {Vec3(x0, y0, 0), color, {left, bottom}};
        quad.br = {Vec3(x1, y0, 0), color, {right, bottom}};
        letter.atlasIndex = static_cast<int>(count);
        page->updateQuad(quad, count);
    }
    // Quads were written with the plain displayed colour; updateColor rewrites them with
    // premultiplication when that is on.
    updateColor();
}

void Label::fillFontDefinition() {
    FontDefinition& def = _fontDefinition;
    def.fontName = _systemFont;
    // The size is truncated to whole points, so 12.7 becomes 12.
    def.fontSize = static_cast<int>(_systemFontSize);
    def.alignment = static_cast<int>(_layout.hAlignment);
    def.vertAlignment = static_cast<int>(_layout.vAlignment);
    def.dimensions = Size(_layout.labelWidth, _layout.labelHeight);
    def.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    def.fontAlpha = _textColor.a;
    // The label draws its shadow itself as a second pass in onDraw, so the rendered texture never
    // carries one.
    def.shadow.shadowEnabled = false;
    // A stroke is rendered only for an outline with a positive size.
    def.stroke.strokeEnabled = _currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0;
    def.stroke.strokeColor = Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
    def.stroke.strokeAlpha = _effectColor.a;
    def.stroke.strokeSize = static_cast<float>(_outlineSize);
}

void Label::refreshLetterSprites() {
    // Letter sprites are found by their tag, which is the text index they were made for. Each one
    // is pointed at that letter's current glyph, while its position is left as it is.
    if (_children.empty()) return;
    const int length = static_cast<int>(_layout.text.size());
    // Indexed from the back: removing a child shifts the ones after it.
    for (std::size_t i = _children.size(); i > 0; --i) {
        auto* letter = dynamic_cast<Sprite*>(_children[i - 1]);
        if (!letter || letter->getTag() < 0) continue;
        const int index = letter->getTag();
        // Sprites for letters that are no longer shown, because they lie past the text or past a
        // cut-off layout, are removed.
        if (index >= length || index >= _layout.limitShowCount) {
            Node::removeChild(letter, true);
            continue;
        }
        const FontLetterDefinition& def = _layout.letters[static_cast<std::size_t>(index)].def;
        if (!def.validDefinition) continue;
        letter->setTexture(_fontAtlas->getTexture(def.textureID));
        letter->setTextureRect(Rect(def.U, def.V, def.width, def.height));
    }
}

Sprite* Label::getLetter(int index) {
    // System-font text, whether current or pending, has no per-letter glyphs.
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
    if (_contentDirty) updateContent();
    // A layout that produced a system-font texture has no letters to give, and the index must also
    // fall within the shown letters.
    if (_textTexture || index < 0 || index >= _layout.limitShowCount) return nullptr;
    const LetterInfo& info = _layout.letters[static_cast<std::size_t>(index)];
    if (!info.def.validDefinition) return nullptr;
    if (auto* existing = dynamic_cast<Sprite*>(getChildByTag(index))) return existing;
    Texture2D* texture = _fontAtlas->getTexture(info.def.textureID);
    if (!texture) return nullptr;
    Sprite* letter =
        Sprite::createWithTexture(texture, Rect(info.def.U, info.def.V, info.def.width, info.def.height));
    if (!letter) return nullptr;
    // The sprite sits at the centre of the letter's box: top-left (10, 40) with an 8x12 glyph
    // gives (14, 34).
    letter->setPosition(Vec2(info.position.x + info.def.width / 2, info.position.y - info.def.height / 2));
    letter->setOpacity(_realOpacity);
    Node::addChild(letter, 0, index);
    // Its quad leaves the page: the sprite draws the letter from now on.
    buildQuads();
    return letter;
}

void Label::buildSystemFontTexture() {
    FontDefinition& def = _fontDefinition;
    // In compatible mode the stored definition is used unchanged.
    if (!_compatibleMode) fillFontDefinition();

    auto* texture = new Texture2D();
    // Empty text or a failed render leaves no texture and a zero content size.
    if (_utf8Text.empty() || !texture->initWithString(_utf8Text, def)) {
        texture->release();
        Node::setContentSize(Size());
        return;
    }
    _textTexture = texture;
    _textQuad = TextureAtlas::createWithTexture(texture, 1);
    if (!_textQuad) return;
    _textQuad->retain();
    const Size size = texture->getContentSize();
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    TexturedQuad quad;
    quad.tl = {Vec3(0, size.height, 0), color, {0, 0}};
    // maxS and maxT limit sampling to the part of the texture that the text fills.
    quad.tr = {Vec3(size.width, size.height, 0), color, {texture->getMaxS(), 0}};
    quad.bl = {Vec3(0, 0, 0), color, {0, texture->getMaxT()}};
    quad.br = {Vec3(size.width, 0, 0), color, {texture->getMaxS(), texture->getMaxT()}};
    _textQuad->updateQuad(quad, 0);
    // The blend mode and opacity handling follow the rendered texture's alpha, replacing any blend
    // function set earlier.
    _blendFunc =
        texture->hasPremultipliedAlpha() ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    Node::setContentSize(size);
    updateColor();
}

void Label::writeQuadColors(const Color4B& color) {
    Color4B c = color;
    if (_isOpacityModifyRGB) {
        // Premultiplies by the colour's own alpha, which is the displayed opacity or the shadow's
        // alpha: red 200 at alpha 128 gives 100.
        c.r = static_cast<std::uint8_t>(c.r * c.a / 255);
        c.g = static_cast<std::uint8_t>(c.g * c.a / 255);
        c.b = static_cast<std::uint8_t>(c.b * c.a / 255);
    }
    auto paint = [&c](TextureAtlas* atlas) {
        if (!atlas || atlas->getTotalQuads() == 0) return;
        TexturedQuad* quads = atlas->getQuads();
        for (std::int64_t i = 0; i < atlas->getTotalQuads(); ++i) {
            quads[i].tl.colors = quads[i].tr.colors = quads[i].bl.colors = quads[i].br.colors = c;
        }
    };
    for (TextureAtlas* page : _pages)
        paint(page);
    // The system-font quad is painted with the same colour as the glyph pages.
    paint(_textQuad);
}

void Label::updateColor() {
    writeQuadColors(Color4B(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity));
}

void Label::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void Label::setOpacityModifyRGB(bool value) {
    // An unchanged value skips repainting every quad.
    if (value == _isOpacityModifyRGB) return;
    _isOpacityModifyRGB = value;
    updateColor();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    // The new blend function takes effect at the next onDraw; no quad needs rewriting.
    _blendFunc = blendFunc;
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    // An invisible or empty label returns before layout, so its children are not visited either.
    if (!_visible || _utf8Text.empty()) return;
    if (_systemFontDirty || _contentDirty) updateContent();
    if (_shadowEnabled) {
        Mat4 offset;
        Mat4::createTranslation(_shadowOffset.width, _shadowOffset.height, 0, &offset);
        Mat4 moved;
        // The offset is multiplied in after the node's own transform, so the shadow is displaced
        // in parent space and is not scaled or rotated with the label.
        Mat4::multiply(offset, getNodeToParentTransform(), &moved);
        Mat4::multiply(parentTransform, moved, &_shadowTransform);
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    // Visibility is recomputed only when the transform changed; otherwise the last answer is
    // reused.
    if (flags & FLAGS_TRANSFORM_DIRTY) _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    // The transform is kept for onDraw, which reads it instead of taking a parameter.
    _drawTransform = transform;
    _customCommand.init(_globalZOrder, transform, flags);
    renderer->addCommand(&_customCommand);
}

void Label::drawPages() const {
    for (TextureAtlas* page : _pages) {
        if (!page || page->getTotalQuads() == 0) continue;
        // Each page has its own texture, so that texture is bound before the page's quads are
        // drawn.
        GL::bindTexture2D(page->getTexture()->getName());
        page->drawQuads();
    }
    if (_textQuad) {
        GL::bindTexture2D(_textTexture->getName());
        _textQuad->drawQuads();
    }
}

void Label::onDraw() {
    if (!_glProgramState) return;
    GLProgram* program = _glProgramState->getGLProgram();
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Outline-font labels are coloured through shader uniforms; all other labels through their
    // vertex colours.
    const bool outlineFont = _currentLabelType == LabelType::TTF;
    if (_shadowEnabled) {
        if (outlineFont) {
            const Color4F& c = _shadowColor4F;
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(_uniformTextColor, c.r, c.g, c.b, c.a);
            if (_uniformEffectColor >= 0)
                program->setUniformLocationWith4f(_uniformEffectColor, c.r, c.g, c.b, c.a);
        } else {
            // The quads are repainted in the shadow colour with its alpha scaled by the displayed
            // opacity, so 200 at opacity 128 gives 100. updateColor restores them after the shadow
            // pass.
            writeQuadColors(Color4B(_shadowColor3B.r, _shadowColor3B.g, _shadowColor3B.b,
                                    static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity / 255)));
        }
        // The shadow pass uses the offset transform computed in visit.
        program->setUniformsForBuiltins(_shadowTransform);
        drawPages();
        if (!outlineFont) updateColor();
    }
    program->setUniformsForBuiltins(_drawTransform);
    if (outlineFont) {
        const Color4F& t = _textColorF;
        if (_uniformTextColor >= 0) program->setUniformLocationWith4f(_uniformTextColor, t.r, t.g, t.b, t.a);
        // The effect colour is set only for an outline or a glow.
        if (_uniformEffectColor >= 0 &&
            (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)) {
            const Color4F& e = _effectColorF;
            program->setUniformLocationWith4f(_uniformEffectColor, e.r, e.g, e.b, e.a);
        }
    }
    drawPages();
}

}  // namespace engine
