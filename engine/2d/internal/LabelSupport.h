// Small helpers the label's source files share.
#pragma once

#include "engine/base/Colors.h"
#include "engine/base/Director.h"

namespace engine::label_support {

inline Color4F toColor4F(const Color4B& c) {
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

inline float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

}  // namespace engine::label_support
