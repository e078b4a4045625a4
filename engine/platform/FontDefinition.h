// A system-font text description: what a label hands to the platform text
// renderer (Device::getTextureDataForText) to get a bitmap of its text.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Colors.h"
#include "engine/math/Size.h"

namespace engine {

struct FontShadow {
    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
};

struct FontStroke {
    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::BLACK;
    std::uint8_t strokeAlpha = 255;
    float strokeSize = 0.0f;
};

struct FontDefinition {
    std::string fontName;
    int fontSize = 0;
    int alignment = 1;      // horizontal: 0 left, 1 centre, 2 right
    int vertAlignment = 0;  // 0 top, 1 centre, 2 bottom
    Size dimensions;        // 0 on a side: unconstrained
    Color3B fontFillColor = Color3B::WHITE;
    std::uint8_t fontAlpha = 255;
    FontShadow shadow;  // not drawn by the system-font renderer
    FontStroke stroke;
};

}  // namespace engine
