// Letters become quads straight from their layout: each page of the font
// atlas has one quad array, filled afresh after every layout and coloured in
// place when only the colour changes. Drawing binds each page in turn inside
// the label's one custom command.
#include "engine/2d/Label.h"

#include <algorithm>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {
namespace {

constexpr std::int64_t kInitialPageCapacity = 30;

Color4F toColor4F(const Color4B& c) {
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

}  // namespace

Label* Label::create() {
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            int maxLineWidth) {
    auto* label = new Label(nullptr, alignment);
    if (!label->setTTFConfig(config)) {
        delete label;
        return nullptr;
    }
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               TextHAlignment alignment, int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label(nullptr, alignment);
    if (!label->setBMFontFilePath(bmfontFilePath, imageOffset)) {
        delete label;
        return nullptr;
    }
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    auto* label = new Label();
    if (!label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    auto* label = new Label();
    if (!label->setCharMap(plistFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    if (!label->setCharMap(texture, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    Label* label = create();
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setString(text);
    return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _useDistanceField(useDistanceField), _useA8Shader(useA8Shader) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();
    _layout.hAlignment = hAlignment;
    _layout.vAlignment = vAlignment;
    if (atlas) setFontAtlas(atlas, useDistanceField, useA8Shader);
    _customCommand.func = [this] { onDraw(); };

    // Outline-font atlases may be purged and rebuilt by whoever owns the
    // glyph textures; a label on such an atlas lets go and builds anew.
    auto matches = [this](EventCustom* event) {
        return _currentLabelType == LabelType::TTF && _fontAtlas && event->getUserData() == _fontAtlas;
    };
    _purgeListener =
        EventListenerCustom::create("__engine_PURGE_FONTATLAS", [this, matches](EventCustom* event) {
            if (!matches(event)) return;
            clearPages();
            releaseFontAtlas();
        });
    _resetListener =
        EventListenerCustom::create("__engine_RESET_FONTATLAS", [this, matches](EventCustom* event) {
            if (!matches(event)) return;
            _fontAtlas = nullptr;
            setTTFConfig(_fontConfig);
        });
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_purgeListener, this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_resetListener, this);
}

Label::~Label() {
    clearPages();
    releaseFontAtlas();
    if (_textQuad) _textQuad->release();
    if (_textTexture) _textTexture->release();
}

void Label::releaseFontAtlas() {
    if (_fontAtlas) FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
}

void Label::clearPages() {
    for (TextureAtlas* page : _pages)
        page->release();
    _pages.clear();
}

void Label::reset() {
    _fontConfig = TTFConfig();
    _systemFont = "Helvetica";
    _systemFontSize = 12;
    _systemFontDirty = false;
    clearPages();
    releaseFontAtlas();
    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    removeAllChildrenWithCleanup(true);
    if (_textQuad) _textQuad->release();
    if (_textTexture) _textTexture->release();
    _textQuad = nullptr;
    _textTexture = nullptr;
    _textColor = Color4B::WHITE;
    _textColorF = Color4F::WHITE;
    setColor(Color3B::WHITE);
    _shadowEnabled = false;
    _blendFunc = BlendFunc::kAlphaPremultiplied;
    _contentDirty = true;
    updateShaderProgram();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config);
    if (!atlas) {
        reset();
        return false;
    }
    _systemFontDirty = false;
    _currentLabelType = LabelType::TTF;
    setFontAtlas(atlas, config.distanceFieldEnabled, true);
    _fontConfig = config;
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
        if (_useDistanceField) {
            _fontScale = static_cast<float>(config.fontSize) / FontFreeType::kDistanceFieldFontSize *
                         contentScaleFactor();
            Node::setScale(_fontScale);
        }
    }
    updateShaderProgram();
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (!atlas) {
        reset();
        return false;
    }
    _bmFontPath = bmfontFilePath;
    _currentLabelType = LabelType::BMFONT;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& plistFile) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plistFile);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    if (atlas == _fontAtlas) {
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    clearPages();
    releaseFontAtlas();
    _fontAtlas = atlas;
    _layout.atlas = atlas;
    Texture2D* first = atlas->getTexture(0);
    const bool premultiplied = first && first->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
    _isOpacityModifyRGB = premultiplied;
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setSystemFontName(const std::string& name) {
    if (name == _systemFont) return;
    _systemFont = name;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float size) {
    if (size == _systemFontSize) return;
    _systemFontSize = size;
    _systemFontDirty = true;
}

void Label::setString(const std::string& text) {
    if (text == _utf8Text) return;
    _utf8Text = text;
    std::u16string utf16;
    if (StringUtils::UTF8ToUTF16(text, utf16)) _layout.text = std::move(utf16);
    _contentDirty = true;
}

int Label::getStringNumLines() {
    if (_contentDirty) updateContent();
    return _layout.numberOfLines;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _layout.hAlignment && vAlignment == _layout.vAlignment) return;
    _layout.hAlignment = hAlignment;
    _layout.vAlignment = vAlignment;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    if (width == _layout.labelWidth && height == _layout.labelHeight) return;
    _layout.labelWidth = width;
    _layout.labelHeight = height;
    _layout.maxLineWidth = width;
    markDirty();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    if (_layout.labelWidth != 0 || maxLineWidth == _layout.maxLineWidth) return;
    _layout.maxLineWidth = maxLineWidth;
    markDirty();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _layout.lineBreakWithoutSpaces) return;
    _layout.lineBreakWithoutSpaces = breakWithoutSpace;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (_currentLabelType == LabelType::STRING_TEXTURE && _textColor != color) _contentDirty = true;
    _textColor = color;
    _textColorF = toColor4F(color);
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int) {
    _shadowEnabled = true;
    const float scale = contentScaleFactor();
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;
    _shadowColor4F = toColor4F(shadowColor);
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    if (_currentLabelType == LabelType::TTF) {
        _effectColorF = toColor4F(outlineColor);
        if (outlineSize > 0 && outlineSize != _fontConfig.outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
        return;
    }
    if (_effectColor != outlineColor || _outlineSize != outlineSize) {
        _effectColor = outlineColor;
        _effectColorF = toColor4F(outlineColor);
        _outlineSize = outlineSize;
        _currLabelEffect = LabelEffect::OUTLINE;
        markDirty();
    }
}

void Label::enableGlow(const Color4B& glowColor) {
    if (_currentLabelType != LabelType::TTF) return;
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
            name = _useDistanceField ? GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL
                   : _useA8Shader    ? GLProgramCache::SHADER_NAME_LABEL_NORMAL
                                     : GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR;
            break;
        case LabelEffect::OUTLINE:
            name = GLProgramCache::SHADER_NAME_LABEL_OUTLINE;
            break;
        case LabelEffect::GLOW:
            if (_useDistanceField) name = GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
            break;
        default:
            return;
    }
    if (name) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    _uniformEffectColor = program ? program->getUniformLocation("u_effectColor") : -1;
    _uniformTextColor = program ? program->getUniformLocation("u_textColor") : -1;
}

void Label::updateContent() {
    if (_systemFontDirty) {
        if (_fontAtlas) {
            clearPages();
            releaseFontAtlas();
            _layout.atlas = nullptr;
        }
        _systemFontDirty = false;
    }
    if (_textQuad) _textQuad->release();
    if (_textTexture) _textTexture->release();
    _textQuad = nullptr;
    _textTexture = nullptr;
    if (_fontAtlas) {
        _layout.atlas = _fontAtlas;
        _layout.contentScaleFactor = contentScaleFactor();
        _layout.scaleX = getScaleX();
        _layout.refreshTextMetrics();
        _layout.layout();
        Node::setContentSize(_layout.contentSize);
        refreshLetterSprites();
        buildQuads();
    } else {
        buildSystemFontTexture();
    }
    _contentDirty = false;
}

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
        if (page) page->removeAllQuads();
    }
    const float scale = _layout.contentScaleFactor;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    for (int i = 0; i < _layout.limitShowCount && i < static_cast<int>(_layout.letters.size()); ++i) {
        LetterInfo& letter = _layout.letters[static_cast<std::size_t>(i)];
        const FontLetterDefinition& def = letter.def;
        if (!def.validDefinition || def.width <= 0 || def.height <= 0) continue;
        if (!_children.empty() && getChildByTag(i)) continue;  // drawn by its own sprite
        const auto pageIndex = static_cast<std::size_t>(def.textureID);
        TextureAtlas* page = pageIndex < _pages.size() ? _pages[pageIndex] : nullptr;
        if (!page) continue;
        const std::int64_t count = page->getTotalQuads();
        if (count == page->getCapacity() && !page->resizeCapacity(count * 2 + 1)) continue;
        Texture2D* texture = page->getTexture();
        const auto wide = static_cast<float>(texture->getPixelsWide());
        const auto high = static_cast<float>(texture->getPixelsHigh());
        const float left = def.U * scale / wide;
        const float right = (def.U + def.width) * scale / wide;
        const float top = def.V * scale / high;
        const float bottom = (def.V + def.height) * scale / high;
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
    updateColor();
}

void Label::fillFontDefinition() {
    FontDefinition& def = _fontDefinition;
    def.fontName = _systemFont;
    def.fontSize = static_cast<int>(_systemFontSize);
    def.alignment = static_cast<int>(_layout.hAlignment);
    def.vertAlignment = static_cast<int>(_layout.vAlignment);
    def.dimensions = Size(_layout.labelWidth, _layout.labelHeight);
    def.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    def.fontAlpha = _textColor.a;
    def.shadow.shadowEnabled = false;
    def.stroke.strokeEnabled = _currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0;
    def.stroke.strokeColor = Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
    def.stroke.strokeAlpha = _effectColor.a;
    def.stroke.strokeSize = static_cast<float>(_outlineSize);
}

void Label::refreshLetterSprites() {
    if (_children.empty()) return;
    const int length = static_cast<int>(_layout.text.size());
    // Indexed from the back: removing a child shifts the ones after it.
    for (std::size_t i = _children.size(); i > 0; --i) {
        auto* letter = dynamic_cast<Sprite*>(_children[i - 1]);
        if (!letter || letter->getTag() < 0) continue;
        const int index = letter->getTag();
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
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
    if (_contentDirty) updateContent();
    if (_textTexture || index < 0 || index >= _layout.limitShowCount) return nullptr;
    const LetterInfo& info = _layout.letters[static_cast<std::size_t>(index)];
    if (!info.def.validDefinition) return nullptr;
    if (auto* existing = dynamic_cast<Sprite*>(getChildByTag(index))) return existing;
    Texture2D* texture = _fontAtlas->getTexture(info.def.textureID);
    if (!texture) return nullptr;
    Sprite* letter =
        Sprite::createWithTexture(texture, Rect(info.def.U, info.def.V, info.def.width, info.def.height));
    if (!letter) return nullptr;
    letter->setPosition(Vec2(info.position.x + info.def.width / 2, info.position.y - info.def.height / 2));
    letter->setOpacity(_realOpacity);
    Node::addChild(letter, 0, index);
    // Its quad leaves the page: the sprite draws the letter from now on.
    buildQuads();
    return letter;
}

void Label::buildSystemFontTexture() {
    FontDefinition& def = _fontDefinition;
    if (!_compatibleMode) fillFontDefinition();

    auto* texture = new Texture2D();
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
    quad.tr = {Vec3(size.width, size.height, 0), color, {texture->getMaxS(), 0}};
    quad.bl = {Vec3(0, 0, 0), color, {0, texture->getMaxT()}};
    quad.br = {Vec3(size.width, 0, 0), color, {texture->getMaxS(), texture->getMaxT()}};
    _textQuad->updateQuad(quad, 0);
    _blendFunc =
        texture->hasPremultipliedAlpha() ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    Node::setContentSize(size);
    updateColor();
}

void Label::writeQuadColors(const Color4B& color) {
    Color4B c = color;
    if (_isOpacityModifyRGB) {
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
    if (value == _isOpacityModifyRGB) return;
    _isOpacityModifyRGB = value;
    updateColor();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

void Label::setFontDefinition(const FontDefinition& definition) {
    _fontDefinition = definition;
    if (_fontDefinition.shadow.shadowEnabled) {
        _fontDefinition.shadow.shadowEnabled = false;
        enableShadow(Color4B(0, 0, 0, static_cast<std::uint8_t>(_fontDefinition.shadow.shadowOpacity * 255)),
                     _fontDefinition.shadow.shadowOffset,
                     static_cast<int>(_fontDefinition.shadow.shadowBlur));
    }
    _compatibleMode = true;
    markDirty();
}

void Label::setScale(float scale) {
    Node::setScale(_useDistanceField ? scale * _fontScale : scale);
}

void Label::setScaleX(float scaleX) {
    Node::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX);
}

void Label::setScaleY(float scaleY) {
    Node::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY);
}

float Label::getScaleX() const {
    return _useDistanceField ? Node::getScaleX() / _fontScale : Node::getScaleX();
}

float Label::getScaleY() const {
    return _useDistanceField ? Node::getScaleY() / _fontScale : Node::getScaleY();
}

const Size& Label::getContentSize() const {
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    getContentSize();
    return Node::getBoundingBox();
}

std::string Label::getDescription() const {
    std::string text;
    StringUtils::UTF16ToUTF8(_layout.text, text);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, text.c_str());
}

void Label::addChild(Node*, int, int) {}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    if (!_visible || _utf8Text.empty()) return;
    if (_systemFontDirty || _contentDirty) updateContent();
    if (_shadowEnabled) {
        Mat4 offset;
        Mat4::createTranslation(_shadowOffset.width, _shadowOffset.height, 0, &offset);
        Mat4 moved;
        Mat4::multiply(offset, getNodeToParentTransform(), &moved);
        Mat4::multiply(parentTransform, moved, &_shadowTransform);
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    if (flags & FLAGS_TRANSFORM_DIRTY) _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    _drawTransform = transform;
    _customCommand.init(_globalZOrder, transform, flags);
    renderer->addCommand(&_customCommand);
}

void Label::drawPages() const {
    for (TextureAtlas* page : _pages) {
        if (!page || page->getTotalQuads() == 0) continue;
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
    const bool outlineFont = _currentLabelType == LabelType::TTF;
    if (_shadowEnabled) {
        if (outlineFont) {
            const Color4F& c = _shadowColor4F;
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(_uniformTextColor, c.r, c.g, c.b, c.a);
            if (_uniformEffectColor >= 0)
                program->setUniformLocationWith4f(_uniformEffectColor, c.r, c.g, c.b, c.a);
        } else {
            writeQuadColors(Color4B(_shadowColor3B.r, _shadowColor3B.g, _shadowColor3B.b,
                                    static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity / 255)));
        }
        program->setUniformsForBuiltins(_shadowTransform);
        drawPages();
        if (!outlineFont) updateColor();
    }
    program->setUniformsForBuiltins(_drawTransform);
    if (outlineFont) {
        const Color4F& t = _textColorF;
        if (_uniformTextColor >= 0) program->setUniformLocationWith4f(_uniformTextColor, t.r, t.g, t.b, t.a);
        if (_uniformEffectColor >= 0 &&
            (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)) {
            const Color4F& e = _effectColorF;
            program->setUniformLocationWith4f(_uniformEffectColor, e.r, e.g, e.b, e.a);
        }
    }
    drawPages();
}

}  // namespace engine
