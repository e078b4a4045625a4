// A pair of GL blend factors. Sprites, atlases and labels carry one; the GL
// state cache skips the call when the pair is already set.
#pragma once

#include "engine/platform/GL.h"

namespace engine {

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;

    friend bool operator==(const BlendFunc&, const BlendFunc&) = default;

    // Blending off: the source replaces what is there.
    static const BlendFunc kDisable;
    // Premultiplied alpha.
    static const BlendFunc kAlphaPremultiplied;
    // Straight (not premultiplied) alpha.
    static const BlendFunc kAlphaNonPremultiplied;
    static const BlendFunc kAdditive;
};

inline constexpr BlendFunc BlendFunc::kDisable{GL_ONE, GL_ZERO};
inline constexpr BlendFunc BlendFunc::kAlphaPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::kAlphaNonPremultiplied{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::kAdditive{GL_SRC_ALPHA, GL_ONE};

}  // namespace engine
