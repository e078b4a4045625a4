// The scene every screen runs in: one main layer (the main menu, the map, a
// level) and a stack of modal layers pushed over it (dialogs, shops, the
// pause menu), with a black "shadow" that fades in just under the top layer
// while any is open.
//
// Local z: the main layer at 0; a layer pushed over a top layer at z t goes
// to t + 2 with the shadow at t + 1. A pushed layer closes by leaving the
// scene (usually by removing itself): its on-exit callback takes it off the
// stack, re-enters the new top and moves the shadow under it, or fades the
// shadow out when only the main layer is left.
//
// Misuse stops the program: replacing the main layer while a layer is
// pushed, pushing without a main layer.
#pragma once

#include <deque>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class SmartScene : public Scene {
public:
    QK_CREATE_FUNC(SmartScene)

    ~SmartScene() override;

    // The scene's own set-up stays in view beside this one.
    using Scene::init;
    // Always true.
    bool init(IntrusivePtr<Layer> mainLayer);

    // Nothing for the current main layer; the old one is removed with
    // cleanup. Only while no layer is pushed.
    void resetMainLayer(Layer* layer);
    Layer* getMainLayer() const { return _mainLayer.ptr(); }

    // Opens `layer` over the top one; with exitPrevious the layer below is
    // paused (actions, timers, listeners) until it is on top again. A null
    // layer only fades the shadow in.
    void pushLayer(Layer* layer, bool exitPrevious);
    // The pushed layer's on-exit callback; screens close a layer by removing
    // it.
    void on_layerClosed(Layer* layer);

    // Closes the open layers from the top down before the children exit.
    void onExit() override;

    Sprite* getShadow() const { return _shadow.ptr(); }
    // The main layer first, the top layer last.
    const std::deque<IntrusivePtr<Layer>>& getStack() const { return _stack; }

protected:
    SmartScene() = default;

private:
    void fadeShadow(std::uint8_t opacity);

    IntrusivePtr<Layer> _mainLayer;
    IntrusivePtr<Sprite> _shadow;
    std::deque<IntrusivePtr<Layer>> _stack;
    // Set while pushLayer pauses the layer below: that exit closes nothing.
    bool _pausingPrevious = false;
};

}  // namespace engine
