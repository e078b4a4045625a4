// Where the pieces of a screen show, for the tests that hold them on the
// screen and clear of each other: a node's box on the screen at its scale
// of the moment, whether it lies wholly on the design area, and the boxes
// of a level's HUD.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Classes/scenes/gamegs/GameGS.h"
#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/math/Rect.h"
#include "engine/platform/GLView.h"

namespace testsupport {

inline engine::Rect screenBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Empty when the box lies on the design area, else how it leaves it.
inline std::string offScreen(const engine::Rect& box) {
    const engine::Size screen = engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const float slack = 0.5f;
    if (box.getMinX() >= -slack && box.getMinY() >= -slack && box.getMaxX() <= screen.width + slack &&
        box.getMaxY() <= screen.height + slack)
        return "";
    return "box " + std::to_string(box.getMinX()) + "," + std::to_string(box.getMinY()) + " to " +
           std::to_string(box.getMaxX()) + "," + std::to_string(box.getMaxY()) + " on a screen of " +
           std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

// The visible pictures, texts and buttons under the node, by name, a
// button whole.
inline void visiblePieces(engine::Node* node, std::vector<std::pair<std::string, engine::Rect>>& pieces) {
    if (!node || !node->isVisible()) return;
    const engine::Size& size = node->getContentSize();
    const bool item = dynamic_cast<engine::MenuItem*>(node) != nullptr;
    if ((item || dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::Label*>(node)) &&
        size.width > 0.0f && size.height > 0.0f)
        pieces.emplace_back(node->getName(), screenBox(node));
    if (item) return;
    for (engine::Node* child : node->getChildren())
        visiblePieces(child, pieces);
}

// The level's counters and buttons as they show.
inline std::vector<std::pair<std::string, engine::Rect>> hudPieces(engine::GameGS& level) {
    std::vector<std::pair<std::string, engine::Rect>> pieces;
    visiblePieces(level.getScoresNode(), pieces);
    visiblePieces(level.getMenu(), pieces);
    visiblePieces(level.getBoxMenu(), pieces);
    return pieces;
}

}  // namespace testsupport
