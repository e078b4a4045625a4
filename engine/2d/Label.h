// The engine's text node. With a font atlas (a bitmap font, a character map
// or an outline font) it lays its UTF-8 text out itself through
// LabelTextFormatter and draws one quad per letter, one quad array per atlas
// page, all through one custom command, with an optional shadow, outline or
// glow. Without an atlas it shows one texture drawn by the platform's
// system-font renderer ("Helvetica" 12 unless told otherwise).
//
// The layout is rebuilt lazily: any change of text, font, box, alignment or
// effect marks it dirty, and the next visit or size query lays it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/LabelProtocol.h"
#include "engine/2d/LabelTextFormatter.h"
#include "engine/2d/Node.h"
#include "engine/2d/TextureProtocol.h"
#include "engine/base/Colors.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FontDefinition.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/FontAtlasCache.h"

namespace engine {

class EventListenerCustom;
class FontAtlas;
class Sprite;
class Texture2D;
class TextureAtlas;

class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    enum class LabelType : int { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };
    enum class LabelEffect : int { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3, ALL = 4 };

    // An empty system-font label, autoreleased.
    static Label* create();
    // Null when the font cannot be loaded.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2());
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize);

    ~Label() override;

    // Font setters: false, with the label reset to a system-font label, when
    // the font cannot be loaded.
    virtual bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2());
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }
    // Takes over one reference of `atlas`.
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    LabelType getLabelType() const { return _currentLabelType; }
    // Back to an empty-configured system-font label; the text stays.
    void reset();

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    int getStringNumLines();
    // The sprite of letter `index`, made on first request; from then on the
    // letter is drawn through it, so callers may move or animate it. Null for
    // system-font text, an index past the shown letters, or a letter the
    // font lacks.
    Sprite* getLetter(int index);

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _layout.vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _layout.hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _layout.vAlignment; }
    // A box of width x height points (0 = none); the width also wraps.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, _layout.labelHeight); }
    // Ignored while a box width is set.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _layout.maxLineWidth; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);

    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    bool isShadowEnabled() const { return _shadowEnabled; }

    // The system-font description; a shadow in it becomes the label's shadow.
    void setFontDefinition(const FontDefinition& definition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }

    // A distance-field label is rendered at one size and scaled to the one
    // asked for: scales are given and read without that factor.
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    float getScaleX() const override;
    float getScaleY() const override;

    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    std::string getDescription() const override;
    // Labels keep their own children.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    // True until the next layout after a change.
    bool isContentDirty() const { return _contentDirty || _systemFontDirty; }

    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The laid-out letters; for tests and tools.
    const LabelLayout& getLayout() const { return _layout; }

protected:
    Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
          TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false,
          bool useA8Shader = false);

    void updateColor() override;
    void updateContent();
    void updateShaderProgram();

private:
    // Shows the character-map atlas, or resets the label when there is none.
    bool useCharMapAtlas(FontAtlas* atlas);
    void markDirty() { _contentDirty = true; }
    void releaseFontAtlas();
    void clearPages();
    void buildQuads();
    void refreshLetterSprites();
    void buildSystemFontTexture();
    void fillFontDefinition();
    void writeQuadColors(const Color4B& color);
    void onDraw();
    void drawPages() const;

    std::string _bmFontPath;
    bool _isOpacityModifyRGB = false;
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;

    FontAtlas* _fontAtlas = nullptr;
    std::vector<TextureAtlas*> _pages;  // one per atlas page, each retained
    LabelLayout _layout;
    TTFConfig _fontConfig;
    Texture2D* _textTexture = nullptr;  // the system-font text
    TextureAtlas* _textQuad = nullptr;  // its one quad

    FontDefinition _fontDefinition;
    bool _compatibleMode = false;
    std::string _utf8Text;
    float _fontScale = 1;
    bool _useDistanceField = false;
    bool _useA8Shader = false;

    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor;
    Color4F _effectColorF;
    GLint _uniformEffectColor = -1;
    GLint _uniformTextColor = -1;
    CustomCommand _customCommand;
    Mat4 _drawTransform;

    bool _shadowEnabled = false;
    Size _shadowOffset;
    Mat4 _shadowTransform;
    Color4F _shadowColor4F;
    Color3B _shadowColor3B;
    std::uint8_t _shadowOpacity = 0;
    int _outlineSize = 0;

    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF;
    BlendFunc _blendFunc = BlendFunc::kAlphaPremultiplied;
    bool _insideBounds = true;

    EventListenerCustom* _purgeListener = nullptr;
    EventListenerCustom* _resetListener = nullptr;
};

}  // namespace engine
