// The colour, depth and stencil bits asked of the GL surface when the engine
// makes its own view. Process-wide: the application sets them before the view
// is created.
#pragma once

namespace engine {

struct GLContextAttrs {
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

}  // namespace engine
