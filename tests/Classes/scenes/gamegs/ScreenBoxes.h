// Where the pieces of a screen show, for the tests that hold them on the
// screen and clear of each other: a node's box on the screen at its scale
// of the moment, whether it lies wholly on the design area, and the boxes
// of a level's HUD, and what a box overlaps.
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

// The part of a sprite's frame it draws, on the screen: a trimmed frame
// is larger than its picture.
inline engine::Rect drawnBox(const engine::Sprite* sprite) {
    const engine::Vec2 low = sprite->convertToWorldSpace(sprite->getOffsetPosition());
    const engine::Vec2 high = sprite->convertToWorldSpace(
        sprite->getOffsetPosition() +
        engine::Vec2(sprite->getTextureRect().size.width, sprite->getTextureRect().size.height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y));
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

// Empty when the box overlaps none of the pieces by more than half a
// point, else the names of those it overlaps.
inline std::string overlapped(const engine::Rect& box,
                              const std::vector<std::pair<std::string, engine::Rect>>& pieces) {
    const float slack = 0.5f;
    std::string found;
    for (const auto& [name, piece] : pieces) {
        if (box.getMaxX() - slack > piece.getMinX() && piece.getMaxX() - slack > box.getMinX() &&
            box.getMaxY() - slack > piece.getMinY() && piece.getMaxY() - slack > box.getMinY())
            found += (name.empty() ? std::string("(unnamed)") : name) + " ";
    }
    return found;
}

}  // namespace testsupport
