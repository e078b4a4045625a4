/*
 * Walks a running scene tree in draw order and reports, one readable line each, texts that run off
 * the screen, out of the picture they are drawn on, or under another button; frames that run off
 * the screen; and texts or buttons cut by a clipping layer. misfits seeds visit with a clip that
 * is in effect unbounded. visit narrows that clip at each enabled scissor layer for the children
 * below it, runs checkClip on every visible running node, and for each non-blank label finds its
 * frame through frameOf. All boxes are axis-aligned world-space bounds built by onScreen, and
 * overflows no larger than kSlack are ignored.
 */
#include "tests/screenfit/Fit.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"
#include "qk/Scissor.h"

namespace screenfit {

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Half a point either way is the rounding of a scaled box, not an overflow.
constexpr float kSlack = 1.0f;

// The node's box of its own size, on the screen.
Rect onScreen(const Node* node) {
    const engine::Size& size = node->getContentSize();
    // The box starts inverted, at the largest and lowest floats, so the first corner sets all four
    // edges.
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    for (const Vec2& corner :
         {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        // Converting all four corners, rather than the origin plus the size, keeps rotated,
        // flipped or negatively scaled nodes right: a 100x40 node turned a quarter turn gives a
        // 40x100 box.
        const Vec2 at = node->convertToWorldSpace(corner);
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        bottom = std::min(bottom, at.y);
        top = std::max(top, at.y);
    }
    return Rect(left, bottom, right - left, top - bottom);
}

// Nodes with no area are never pictures, so empty containers are skipped. Any sized menu item
// counts. A sprite counts only with a texture and a displayed opacity above zero.
bool drawnAsFrame(const Node* node) {
    const engine::Size& size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0) return false;
    if (dynamic_cast<const engine::MenuItem*>(node)) return true;
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() && sprite->getDisplayedOpacity() > 0;
}

// Builds the path from the scene's first child down to the node; the scene itself has no parent,
// so it ends the loop and is left out. An unnamed node takes its index among its parent's
// children, so the third unnamed child reads "#2".
std::string pathOf(const Node* node) {
    std::string path;
    for (; node && node->getParent(); node = node->getParent()) {
        std::string name = node->getName();
        if (name.empty()) {
            const auto& siblings = node->getParent()->getChildren();
            name = "#" + std::to_string(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
        }
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// Origin and size are rounded to whole points, e.g. "(10,20 300x40)".
std::string describe(const Rect& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", box.origin.x, box.origin.y, box.size.width,
                  box.size.height);
    return text;
}

// How far `inner` runs out of `outer` on each side, as "by N left, M top";
// empty when it does not.
std::string overflow(const Rect& inner, const Rect& outer) {
    std::string sides;
    const auto side = [&](float by, const char* name) {
        // A side where inner lies inside gives a negative amount, which adds nothing, as does an
        // excess up to kSlack. An inner left edge at -5 against an outer one at 0 reports "by 5
        // left".
        if (by <= kSlack) return;
        char text[48];
        // Only the first reported side is prefixed "by ", so two sides read "by 5 left, 12 top".
        std::snprintf(text, sizeof text, "%s%.0f %s", sides.empty() ? "by " : ", ", by, name);
        sides += text;
    };
    side(outer.origin.x - inner.origin.x, "left");
    side(inner.getMaxX() - outer.getMaxX(), "right");
    side(outer.origin.y - inner.origin.y, "bottom");
    side(inner.getMaxY() - outer.getMaxY(), "top");
    return sides;
}

// The children in the order they are drawn.
std::vector<Node*> drawOrder(const Node* node) {
    std::vector<Node*> children = node->getChildren();
    // stable_sort keeps children with equal local z in their list order, so ties fall back on the
    // order of the children list.
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return children;
}

// The smallest frame the text is written on; null when it stands free.
const Node* frameOf(const engine::Label* label, const Rect& box) {
    // Only the text's centre has to lie inside a sibling frame. Whether the whole text fits is
    // what visit's later overflow check measures.
    const Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    const Node* best = nullptr;
    float bestArea = std::numeric_limits<float>::max();
    const auto consider = [&](const Node* frame) {
        const Rect at = onScreen(frame);
        const float area = at.size.width * at.size.height;
        // A strict comparison, so of two candidates with equal area the first one met is kept.
        if (area < bestArea) {
            best = frame;
            bestArea = area;
        }
    };
    const Node* child = label;
    // `child` is always the node on the path from the label up to `parent`. Each step up tests
    // that level's earlier siblings and then the parent itself.
    for (const Node* parent = label->getParent(); parent; child = parent, parent = parent->getParent()) {
        for (const Node* sibling : drawOrder(parent)) {
            // Siblings after the path node are drawn over the text, not under it, so the scan
            // stops there.
            if (sibling == child) break;
            if (sibling->isVisible() && drawnAsFrame(sibling) && onScreen(sibling).containsPoint(centre))
                consider(sibling);
        }
        // The nearest ancestor drawn as a picture ends the climb, so no frame above it is ever
        // considered. With no such ancestor the climb reaches the root, and the result is the
        // smallest matching sibling, or null.
        if (drawnAsFrame(parent)) {
            consider(parent);
            break;
        }
    }
    return best;
}

// A node counts as its own ancestor.
bool isAncestor(const Node* ancestor, const Node* node) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) return true;
    }
    return false;
}

// The first visible button under `root`, other than the text's own, that
// overlaps the text's box: one hides the other. An item larger than the
// screen is no button but a catcher of the taps beside a dialog.
const Node* buttonOver(const Node* root, const engine::Label* label, const Rect& box,
                       const engine::Size& screen) {
    // An invisible node hides its whole subtree, so nothing under it is searched.
    if (!root->isVisible()) return nullptr;
    const Rect at = onScreen(root);
    // The text's own button, an ancestor of the label, never counts. Neither does an item wider or
    // taller than the screen.
    if (dynamic_cast<const engine::MenuItem*>(root) && drawnAsFrame(root) && !isAncestor(root, label) &&
        at.size.width <= screen.width && at.size.height <= screen.height) {
        // across and up are the widths of the overlap on each axis; they are negative when the
        // boxes are apart. Both must exceed kSlack, so boxes that only touch do not match.
        const float across = std::min(box.getMaxX(), at.getMaxX()) - std::max(box.origin.x, at.origin.x);
        const float up = std::min(box.getMaxY(), at.getMaxY()) - std::max(box.origin.y, at.origin.y);
        if (across > kSlack && up > kSlack) return root;
    }
    // Depth-first in children-list order, not draw order. The first hit wins.
    for (const Node* child : root->getChildren()) {
        if (const Node* found = buttonOver(child, label, box, screen)) return found;
    }
    return nullptr;
}

// The part of the screen a clipping layer draws its contents in, or
// `outer` when it clips nothing; both clips apply where they nest.
Rect clipOf(const Node* node, const Rect& outer) {
    const auto* clipping = dynamic_cast<const engine::Scissor<engine::Layer>*>(node);
    // Only Scissor<Layer> nodes with the scissor enabled narrow the clip; every other node passes
    // `outer` through unchanged.
    if (!clipping || !clipping->isScissorEnabled()) return outer;
    const Rect& frame = clipping->getScissorRect();
    // Only the scissor rect's origin is carried to world space; its size is used as it stands.
    const Vec2 origin = node->convertToWorldSpace(frame.origin);
    const float left = std::max(origin.x, outer.getMinX());
    const float bottom = std::max(origin.y, outer.getMinY());
    const float right = std::min(origin.x + frame.size.width, outer.getMaxX());
    const float top = std::min(origin.y + frame.size.height, outer.getMaxY());
    // Clips that do not meet clamp to zero size. Clip x 0..100 inside outer x 150..200 gives left
    // 150 and right 100, so the width is 0.
    return Rect(left, bottom, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f));
}

// A text or a button that a clipping layer cuts shows only in part.
void checkClip(const Node* node, const Rect& clip, const Rect& screenBox, std::vector<Misfit>& found) {
    const bool text = dynamic_cast<const engine::Label*>(node) != nullptr;
    // Only labels and menu items drawn as pictures are checked; every other node returns here.
    if (!text && !(dynamic_cast<const engine::MenuItem*>(node) && drawnAsFrame(node))) return;
    const Rect box = onScreen(node);
    // A box wholly off the screen is skipped, so cards scrolled out of sight in a strip raise
    // nothing. Outside any scissor the clip is the unbounded rect, which nothing overflows.
    if (!box.intersectsRect(screenBox)) return;
    if (const std::string cut = overflow(box, clip); !cut.empty())
        found.push_back({pathOf(node), std::string(text ? "the text " : "the button ") + pathOf(node) + " " +
                                           describe(box) + " is cut by its layer's clip " + describe(clip) +
                                           " " + cut});
}

void visit(const Node* node, const engine::Size& screen, const std::vector<std::string>& freeStanding,
           const Rect& clip, std::vector<Misfit>& found) {
    // Returning here skips the whole subtree, not just this node.
    if (!node->isVisible() || !node->isRunning()) return;
    // checkClip uses the clip this node lies in. The node's own scissor applies only to its
    // children, through `inside` below.
    checkClip(node, clip, Rect(0, 0, screen.width, screen.height), found);
    const auto* label = dynamic_cast<const engine::Label*>(node);
    // Text made only of spaces and newlines, or fully transparent text, skips the text checks, but
    // the node's children are still visited.
    if (label && label->getString().find_first_not_of(" \n") != std::string::npos &&
        label->getDisplayedOpacity() > 0) {
        const std::string path = pathOf(label);
        const Rect box = onScreen(label);
        const Rect screenBox(0, 0, screen.width, screen.height);
        const std::string text = "\"" + label->getString() + "\" " + describe(box);
        // A text wholly off the screen is not reported; only a text partly on it is.
        if (const std::string out = overflow(box, screenBox); !out.empty() && box.intersectsRect(screenBox))
            found.push_back({path, path + " " + text + " runs off the screen " + out});
        const bool free = std::find(freeStanding.begin(), freeStanding.end(), path) != freeStanding.end();
        if (const Node* frame = free ? nullptr : frameOf(label, box)) {
            const Rect frameBox = onScreen(frame);
            // A frame larger than the screen by more than kSlack on either axis is a backdrop, and
            // is exempt from the off-screen report below.
            const bool backdrop =
                frameBox.size.width > screen.width + kSlack || frameBox.size.height > screen.height + kSlack;
            // Buttons are searched within the frame when the frame is an ancestor of the text, or
            // else among the sibling frame's parent's subtree.
            const Node* within = isAncestor(frame, label) ? frame : frame->getParent();
            // The else-if chain gives each text at most one of these reports, in this order: out
            // of its frame, under a button, frame off the screen.
            if (const std::string out = overflow(box, frameBox); !out.empty())
                found.push_back({path, path + " " + text + " runs out of " + pathOf(frame) + " " +
                                           describe(frameBox) + " " + out});
            else if (const Node* button = buttonOver(within, label, box, screen))
                found.push_back({path, path + " " + text + " runs under the button " + pathOf(button) + " " +
                                           describe(onScreen(button))});
            else if (const std::string cut = overflow(frameBox, screenBox); !backdrop && !cut.empty())
                found.push_back({path, "the frame " + pathOf(frame) + " " + describe(frameBox) + " of " +
                                           path + " runs off the screen " + cut});
        }
    }
    // The children receive the narrowed clip.
    const Rect inside = clipOf(node, clip);
    for (const Node* child : drawOrder(node))
        visit(child, screen, freeStanding, inside, found);
}

}  // namespace

std::vector<Misfit> misfits(Node* scene, const engine::Size& screen,
                            const std::vector<std::string>& freeStanding) {
    std::vector<Misfit> found;
    // A quarter of the largest float, so twice it and the edge sums in getMaxX and getMaxY stay
    // finite.
    const float unbounded = std::numeric_limits<float>::max() / 4;
    // A null scene yields an empty list.
    if (scene)
        visit(scene, screen, freeStanding, Rect(-unbounded, -unbounded, 2 * unbounded, 2 * unbounded), found);
    return found;
}

}  // namespace screenfit
