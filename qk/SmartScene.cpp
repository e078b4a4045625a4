// A pushed layer is closed by its own on-exit callback, so the scene must
// tell a close from the pause it causes itself with exitPrevious, and must
// never leave a callback behind that points at it.
#include "qk/SmartScene.h"

#include <algorithm>

#include "engine/2d/ActionAppearance.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {

constexpr float kShadowFade = 0.2f;
constexpr std::uint8_t kShadowOpacity = 204;
// A new fade replaces one still running, so the last request always wins.
constexpr int kShadowFadeTag = 0x5d;

}  // namespace

SmartScene::~SmartScene() {
    // The pushed layers may outlive the scene; their callbacks must not.
    for (const IntrusivePtr<Layer>& layer : _stack) {
        if (layer != _mainLayer) layer->setOnExitCallback(nullptr);
    }
}

bool SmartScene::init(IntrusivePtr<Layer> mainLayer) {
    Scene::init();
    const Size size = _director->getOpenGLView()->getDesignResolutionSize();
    resetMainLayer(mainLayer.ptr());
    _shadow = Sprite::create("images/square.png");
    _shadow->setName("shadow");
    _shadow->setScale(size.width, size.height);
    _shadow->setColor(Color3B(0, 0, 0));
    _shadow->setOpacity(0);
    _shadow->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_shadow.ptr(), 1);
    return true;
}

void SmartScene::resetMainLayer(Layer* layer) {
    if (_mainLayer == layer) return;
    if (_mainLayer) {
        removeChild(_mainLayer.ptr(), true);
        ENGINE_ASSERT(_stack.size() == 1);
        _stack.clear();
    }
    _mainLayer = layer;
    if (layer) {
        addChild(layer, 0);
        _stack.emplace_back(layer);
    }
}

void SmartScene::fadeShadow(std::uint8_t opacity) {
    _shadow->stopActionByTag(kShadowFadeTag);
    Action* fade = FadeTo::create(kShadowFade, opacity);
    fade->setTag(kShadowFadeTag);
    _shadow->runAction(fade);
}

void SmartScene::pushLayer(Layer* layer, bool exitPrevious) {
    _shadow->setLocalZOrder(1);
    fadeShadow(kShadowOpacity);
    if (!layer) return;
    ENGINE_ASSERT(_stack.empty() == false);
    IntrusivePtr<Layer> previous = _stack.back();
    const int top = previous->getLocalZOrder();
    _shadow->setLocalZOrder(top + 1);
    layer->setOnExitCallback([this, layer] { on_layerClosed(layer); });
    addChild(layer, top + 2);
    _stack.emplace_back(layer);
    if (exitPrevious) {
        _pausingPrevious = true;
        previous->onExit();
        _pausingPrevious = false;
    }
}

void SmartScene::on_layerClosed(Layer* layer) {
    if (_pausingPrevious) return;
    // A layer closed below the top leaves the stack too; only a change of
    // top re-enters the layer below.
    auto found = std::find(_stack.begin() + (_stack.empty() ? 0 : 1), _stack.end(), layer);
    if (found != _stack.end()) {
        const bool wasTop = found + 1 == _stack.end();
        if (wasTop) ENGINE_ASSERT(_stack.size() >= 2);
        IntrusivePtr<Layer> closed = *found;
        _stack.erase(found);
        // A layer kept elsewhere may leave its next parent after this scene
        // is gone.
        closed->setOnExitCallback(nullptr);
        if (wasTop) _stack.back()->onEnter();
    }
    if (!_stack.empty()) _shadow->setLocalZOrder(_stack.back()->getLocalZOrder() - 1);
    if (_stack.size() == 1) fadeShadow(0);
}

void SmartScene::onExit() {
    while (_stack.size() >= 2) {
        const std::size_t before = _stack.size();
        IntrusivePtr<Layer> top = _stack.back();
        top->onExit();
        // A layer whose callback was replaced does not leave by itself.
        if (_stack.size() == before) on_layerClosed(top.ptr());
    }
    Scene::onExit();
}

}  // namespace engine
