// Creation, fonts, text and box: everything that changes what the label
// shows and marks its layout dirty. Effects are in LabelEffects.cpp, quads
// and drawing in LabelDrawing.cpp.
#include "engine/2d/Label.h"

#include "engine/2d/internal/LabelSupport.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontFreeType.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

using label_support::contentScaleFactor;

// A label with no font stays in the STRING_TEXTURE state that reset set in the constructor.
Label* Label::create() {
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            int maxLineWidth) {
    auto* label = new Label(nullptr, alignment);
    // On failure the label is deleted rather than released, since it is not autoreleased yet.
    if (!label->setTTFConfig(config)) {
        delete label;
        return nullptr;
    }
    // Applied before the text is set; setMaxLineWidth does nothing once a label width is set.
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
    // These setters only mark the system font dirty; the texture is built later by updateContent.
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setString(text);
    return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _useDistanceField(useDistanceField), _useA8Shader(useA8Shader) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // reset sets every font, colour, effect and blend field to its default before the alignment is
    // applied.
    reset();
    _layout.hAlignment = hAlignment;
    _layout.vAlignment = vAlignment;
    if (atlas) setFontAtlas(atlas, useDistanceField, useA8Shader);
    // The command captures this, so it calls onDraw on this label whenever it runs.
    _customCommand.func = [this] { onDraw(); };

    // Outline-font atlases may be purged and rebuilt by whoever owns the
    // glyph textures; a label on such an atlas lets go and builds anew.
    auto matches = [this](EventCustom* event) {
        // Only TTF labels react, and only when the event's user data is their own atlas.
        return _currentLabelType == LabelType::TTF && _fontAtlas && event->getUserData() == _fontAtlas;
    };
    _purgeListener =
        EventListenerCustom::create("__engine_PURGE_FONTATLAS", [this, matches](EventCustom* event) {
            if (!matches(event)) return;
            clearPages();
            // After a purge the label has no atlas and no pages until a reset event arrives.
            releaseFontAtlas();
        });
    _resetListener =
        EventListenerCustom::create("__engine_RESET_FONTATLAS", [this, matches](EventCustom* event) {
            if (!matches(event)) return;
            // Nulled without a release so that setFontAtlas sees the rebuilt atlas as new and
            // releases nothing.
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
    // reset returns the label to the system-font state. The font setters call it on failure, so a
    // failure leaves a blank label rather than the old font.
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
    // Marks the content dirty so that the next updateContent rebuilds everything.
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
    // An outline disables the distance field and the A8 shader and selects the outline effect.
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
        if (_useDistanceField) {
            // Distance-field glyphs are rendered at kDistanceFieldFontSize and scaled afterwards.
            // With a font size equal to that constant and a content scale factor of 2, _fontScale
            // is 2.
            _fontScale = static_cast<float>(config.fontSize) / FontFreeType::kDistanceFieldFontSize *
                         contentScaleFactor();
            // Node::setScale is called because Label::setScale would multiply by _fontScale a
            // second time.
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

bool Label::useCharMapAtlas(FontAtlas* atlas) {
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return useCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return useCharMapAtlas(
        FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& plistFile) {
    return useCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile));
}

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    if (atlas == _fontAtlas) {
        // The cache handed out another reference when this atlas was fetched; releasing it keeps
        // the label's count at one.
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    clearPages();
    releaseFontAtlas();
    _fontAtlas = atlas;
    _layout.atlas = atlas;
    Texture2D* first = atlas->getTexture(0);
    // Blend function and opacity handling follow the first page. If there is no first texture, the
    // label is treated as non-premultiplied.
    const bool premultiplied = first && first->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::kAlphaPremultiplied : BlendFunc::kAlphaNonPremultiplied;
    _isOpacityModifyRGB = premultiplied;
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // setTTFConfig sets the effect and shader itself after this call, so they are skipped here for
    // TTF.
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
    // Identical text skips the conversion and the rebuild.
    if (text == _utf8Text) return;
    _utf8Text = text;
    std::u16string utf16;
    // Only a successful conversion replaces the layout text.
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
    // A fixed width also becomes the wrapping width.
    _layout.maxLineWidth = width;
    markDirty();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    // A set label width takes precedence. After setDimensions(200, 0), setMaxLineWidth(100) leaves
    // the wrap width at 200.
    if (_layout.labelWidth != 0 || maxLineWidth == _layout.maxLineWidth) return;
    _layout.maxLineWidth = maxLineWidth;
    markDirty();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _layout.lineBreakWithoutSpaces) return;
    _layout.lineBreakWithoutSpaces = breakWithoutSpace;
    markDirty();
}

void Label::updateContent() {
    if (_systemFontDirty) {
        // A changed system font drops the atlas, so the else branch below builds a system-font
        // texture instead.
        if (_fontAtlas) {
            clearPages();
            releaseFontAtlas();
            _layout.atlas = nullptr;
        }
        _systemFontDirty = false;
    }
    // The previous text quad and text texture are discarded on every rebuild.
    if (_textQuad) _textQuad->release();
    if (_textTexture) _textTexture->release();
    _textQuad = nullptr;
    _textTexture = nullptr;
    if (_fontAtlas) {
        _layout.atlas = _fontAtlas;
        _layout.contentScaleFactor = contentScaleFactor();
        // getScaleX is Label's own, which divides out _fontScale, so the layout sees the scale the
        // user set.
        _layout.scaleX = getScaleX();
        _layout.refreshTextMetrics();
        _layout.layout();
        // The content size comes from the layout before the letters and quads are built.
        Node::setContentSize(_layout.contentSize);
        refreshLetterSprites();
        buildQuads();
    } else {
        buildSystemFontTexture();
    }
    _contentDirty = false;
}

void Label::setFontDefinition(const FontDefinition& definition) {
    _fontDefinition = definition;
    if (_fontDefinition.shadow.shadowEnabled) {
        // The flag is cleared in the stored copy, and enableShadow then applies the copied values.
        // The shadow opacity in 0..1 becomes an alpha: 0.5 gives 127, because the cast truncates
        // 127.5.
        _fontDefinition.shadow.shadowEnabled = false;
        enableShadow(Color4B(0, 0, 0, static_cast<std::uint8_t>(_fontDefinition.shadow.shadowOpacity * 255)),
                     _fontDefinition.shadow.shadowOffset,
                     static_cast<int>(_fontDefinition.shadow.shadowBlur));
    }
    _compatibleMode = true;
    markDirty();
}

void Label::setScale(float scale) {
    // Under a distance field the node scale includes _fontScale, and getScaleX divides it back
    // out. With _fontScale 0.5, setScale(2) stores 1 and getScaleX returns 2.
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
    // The content size is computed lazily, so this const getter may rebuild the layout first.
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    // Refreshes the content size before Node computes the box from it.
    getContentSize();
    return Node::getBoundingBox();
}

std::string Label::getDescription() const {
    std::string text;
    StringUtils::UTF16ToUTF8(_layout.text, text);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, text.c_str());
}

// Any child passed to this overload is dropped without being added.
void Label::addChild(Node*, int, int) {}

}  // namespace engine
