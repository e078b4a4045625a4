#include "Classes/scenes/gamegs/HudClearance.h"

#include <algorithm>

#include "engine/2d/Layer.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"

namespace engine {

namespace {

// Pushing out of one box may push into its neighbour: a few rounds settle
// it on the HUD's few pieces.
constexpr int kClearRounds = 4;

}  // namespace

void collectScreenBoxes(const Node& node, std::vector<Rect>& boxes) {
    if (!node.isVisible()) return;
    const bool item = dynamic_cast<const MenuItem*>(&node) != nullptr;
    const bool layer = dynamic_cast<const Layer*>(&node) != nullptr;
    const auto* sprite = item ? nullptr : dynamic_cast<const Sprite*>(&node);
    // A sprite from a trimmed sheet draws only part of its frame: a tower's
    // frame is far larger than the tower.
    const Rect own = sprite ? Rect(sprite->getOffsetPosition().x, sprite->getOffsetPosition().y,
                                   sprite->getTextureRect().size.width, sprite->getTextureRect().size.height)
                            : Rect(0.0f, 0.0f, node.getContentSize().width, node.getContentSize().height);
    if (!layer && own.size.width > 0.0f && own.size.height > 0.0f) {
        const Vec2 corners[] = {node.convertToWorldSpace(own.origin),
                                node.convertToWorldSpace(Vec2(own.getMaxX(), own.getMinY())),
                                node.convertToWorldSpace(Vec2(own.getMinX(), own.getMaxY())),
                                node.convertToWorldSpace(Vec2(own.getMaxX(), own.getMaxY()))};
        Vec2 low = corners[0];
        Vec2 high = corners[0];
        for (const Vec2& corner : corners) {
            low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
            high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
        }
        boxes.emplace_back(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    if (item) return;
    for (const Node* child : node.getChildren())
        collectScreenBoxes(*child, boxes);
}

Vec2 clearOfBoxes(const Vec2& point, const Rect& body, const std::vector<Rect>& boxes, const Rect& area) {
    Vec2 p = point;
    for (int round = 0; round < kClearRounds; ++round) {
        bool moved = false;
        for (const Rect& box : boxes) {
            // The points from which the body touches the box.
            const float left = box.getMinX() - body.getMaxX();
            const float right = box.getMaxX() - body.getMinX();
            const float bottom = box.getMinY() - body.getMaxY();
            const float top = box.getMaxY() - body.getMinY();
            if (p.x <= left || p.x >= right || p.y <= bottom || p.y >= top) continue;
            // The shortest way out that stays in the area.
            const Vec2 exits[] = {Vec2(left, p.y), Vec2(right, p.y), Vec2(p.x, bottom), Vec2(p.x, top)};
            const Vec2* best = nullptr;
            for (const Vec2& exit : exits) {
                if (!area.containsPoint(exit)) continue;
                if (!best || (exit - p).length() < (*best - p).length()) best = &exit;
            }
            if (!best) continue;
            p = *best;
            moved = true;
        }
        if (!moved) break;
    }
    return p;
}

bool overlapsAny(const Rect& box, const std::vector<Rect>& boxes) {
    // Rounding leaves a body pushed out of a box a hair inside it.
    constexpr float kTouch = 0.5f;
    for (const Rect& other : boxes) {
        if (box.getMaxX() - kTouch > other.getMinX() && other.getMaxX() - kTouch > box.getMinX() &&
            box.getMaxY() - kTouch > other.getMinY() && other.getMaxY() - kTouch > box.getMinY())
            return true;
    }
    return false;
}

}  // namespace engine
