// Grid text: each byte of the text picks one cell of a character-map
// texture, counted row by row from a first character. Scores and the
// Director's statistics display use it.
#pragma once

#include <string>

#include "engine/2d/AtlasNode.h"
#include "engine/2d/LabelProtocol.h"

namespace engine {

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Autoreleased; null when the texture is null or the cell size is 0.
    static LabelAtlas* create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                              int startCharMap);

    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }
    void updateAtlasValues() override;
    std::string getDescription() const override;

protected:
    LabelAtlas() = default;
    void updateColor() override;

private:
    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace engine
