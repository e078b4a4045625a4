#include "Classes/scenes/TutorialInView.h"

#include <algorithm>

#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/HudClearance.h"
#include "Classes/scenes/gamegs/MenuScreenFit.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {

// The room left between the panel and the hero it steps aside for.
constexpr float kHeroGap = 8.0f;

// The box that holds the nodes' boxes; none at all for no nodes.
Rect boxOf(const std::vector<Node*>& nodes) {
    if (nodes.empty()) return Rect();
    Vec2 low(nodes.front()->getBoundingBox().origin);
    Vec2 high(low);
    for (const Node* node : nodes) {
        const Rect box = node->getBoundingBox();
        low = Vec2(std::min(low.x, box.getMinX()), std::min(low.y, box.getMinY()));
        high = Vec2(std::max(high.x, box.getMaxX()), std::max(high.y, box.getMaxY()));
    }
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The box mirrored through the origin of its space, across either axis.
Rect mirrored(const Rect& box, bool acrossX, bool acrossY) {
    const float x = acrossX ? -box.getMaxX() : box.getMinX();
    const float y = acrossY ? -box.getMaxY() : box.getMinY();
    return Rect(x, y, box.size.width, box.size.height);
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

}  // namespace

TutorialInView::TutorialInView(Node& window, const std::vector<std::string>& panel) : _window(window) {
    for (const std::string& name : panel) {
        if (Node* child = window.getChildByName(name)) {
            _panel.push_back(child);
        } else {
            log("tutorial [%s]: no child [%s] to keep in view", window.getName().c_str(), name.c_str());
        }
    }
    for (Node* child : window.getChildren()) {
        if (std::find(_panel.begin(), _panel.end(), child) != _panel.end()) continue;
        _pointer.push_back(child);
        _pointerPlaces.push_back(child->getPositionY());
    }
    _panelHome = boxOf(_panel);
    _pointerHome = boxOf(_pointer);
}

void TutorialInView::place() {
    const Size design = Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const Rect screen(0.0f, 0.0f, design.width, design.height);
    const AffineTransform toScreen = _window.getNodeToWorldAffineTransform();
    const auto onScreen = [&](const Rect& box) { return RectApplyAffineTransform(box, toScreen); };

    if (!_pointer.empty()) {
        const Rect turned = mirrored(_pointerHome, false, true);
        const bool turn = !holds(screen, onScreen(_pointerHome)) && holds(screen, onScreen(turned));
        if (turn != _pointerTurned) turnPointer();
    }
    if (_panel.empty()) return;
    const Rect pointer = _pointerTurned ? mirrored(_pointerHome, false, true) : _pointerHome;
    const GameGS* level = GameGS::getInstance();
    const std::vector<Rect> hud = level ? level->getHudBoxes() : std::vector<Rect>();
    const std::vector<Rect> hero = level ? level->getHeroBoxes() : std::vector<Rect>();
    std::vector<Rect> places = {_panelHome, mirrored(_panelHome, false, true),
                                mirrored(_panelHome, true, false), mirrored(_panelHome, true, true)};
    // Where the hero stands beside the pointer, each of those places slid
    // sideways just past him keeps the panel by its pointer.
    for (std::size_t i = 0; i < 4; ++i) {
        const Rect place = places[i];
        for (const Rect& part : hero) {
            const Vec2 left = _window.convertToNodeSpace(part.origin);
            const Vec2 right = _window.convertToNodeSpace(Vec2(part.getMaxX(), part.getMaxY()));
            places.emplace_back(std::min(left.x, right.x) - kHeroGap - place.size.width, place.origin.y,
                                place.size.width, place.size.height);
            places.emplace_back(std::max(left.x, right.x) + kHeroGap, place.origin.y, place.size.width,
                                place.size.height);
        }
    }
    // How much the panel keeps in sight, most first: the level's buttons and
    // the hero with his flag; the buttons alone; nothing but the pointer.
    enum class Care { kHero, kHud, kNone };
    const auto fits = [&](const Rect& place, Care care) {
        const Rect shown = onScreen(place);
        return holds(screen, shown) && (_pointer.empty() || !place.intersectsRect(pointer)) &&
               (care == Care::kNone || !overlapsAny(shown, hud)) &&
               (care != Care::kHero || !overlapsAny(shown, hero));
    };
    const Rect* chosen = nullptr;
    for (const Care care : {Care::kHero, Care::kHud, Care::kNone}) {
        for (const Rect& place : places) {
            if (!chosen && fits(place, care)) chosen = &place;
        }
    }
    Vec2 shift;
    if (chosen) {
        shift = chosen->origin - _panelHome.origin;
    } else {
        // Nowhere whole beside the pointer: the least move onto the screen,
        // found on the screen and taken back into the window's space.
        const Rect home = onScreen(_panelHome);
        const Vec2 moved = keptOnScreen(Rect(0.0f, 0.0f, home.size.width, home.size.height), home.origin, {});
        shift = _window.convertToNodeSpace(moved) - _window.convertToNodeSpace(home.origin);
    }
    const Vec2 step = shift - _panelShift;
    for (Node* child : _panel)
        child->setPosition(child->getPosition() + step);
    _panelShift = shift;
}

void TutorialInView::turnPointer() {
    // Each part moves by twice its layout height, not to a height of its
    // own: a bob under way goes on from where it is.
    const float direction = _pointerTurned ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < _pointer.size(); ++i) {
        Node* child = _pointer[i];
        child->setPositionY(child->getPositionY() + direction * 2.0f * _pointerPlaces[i]);
        child->setScaleY(-child->getScaleY());
    }
    _pointerTurned = !_pointerTurned;
}

}  // namespace engine
