// A node that draws a run of equally sized tiles cut from one texture with a
// single quad command. A subclass (LabelAtlas) fills the quads. With a
// premultiplied texture the opacity is folded into the vertex colour, while
// the colour the owner set is kept apart so opacity changes never lose it.
#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/2d/TextureProtocol.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/QuadCommand.h"

namespace engine {

class Texture2D;
class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    // Autoreleased; null when the tile size is 0 or no atlas can be made.
    static AtlasNode* create(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);
    ~AtlasNode() override;

    // False, logged, for a tile size of 0 or below: the counts stay 0.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Rebuilds the quads; the subclass fills them.
    virtual void updateAtlasValues() {}
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    std::int64_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(std::int64_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    // Counts tiles in texture pixels rather than points.
    void setIgnoreContentScaleFactor(bool ignore);

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

protected:
    AtlasNode() = default;
    void calculateMaxItems();
    void updateBlendFunc();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::BLACK;
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::kAlphaPremultiplied;
    std::int64_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

}  // namespace engine
