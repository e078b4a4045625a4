#include "Classes/support/ScrollTouchInfo.h"

#include "engine/2d/Node.h"
#include "engine/base/Assert.h"

namespace engine {

namespace {

float fitAxis(float position, float content, float view) {
    float fitted = position > 0.0f ? 0.0f : position;
    if (fitted < view - content) fitted = view - content;
    return fitted;
}

}  // namespace

Vec2 ScrollTouchInfo::fitPosition(const Vec2& position, const Size& viewSize) const {
    ENGINE_ASSERT(node);
    // The maps scale evenly: the x scale stands for both axes.
    const Size content = node->getContentSize() * node->getScaleX();
    return Vec2(fitAxis(position.x, content.width, viewSize.width),
                fitAxis(position.y, content.height, viewSize.height));
}

}  // namespace engine
