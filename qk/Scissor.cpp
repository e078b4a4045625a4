// The scissor box is GL state, not node state: the two custom commands set
// and restore it while the renderer runs the queue, so the clip covers
// exactly the container's commands queued between them.
#include "qk/Scissor.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/platform/GL.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

// Sends the children added in its scope to the layer itself, also when an
// assertion leaves the scope early.
class OutsideContainer {
public:
    // Sets the flag to false for the object's lifetime and back to true on destruction, the
    // default that sends children into the container.
    explicit OutsideContainer(bool& toContainer) : _toContainer(toContainer) { _toContainer = false; }
    ~OutsideContainer() { _toContainer = true; }
    OutsideContainer(const OutsideContainer&) = delete;
    OutsideContainer& operator=(const OutsideContainer&) = delete;

private:
    bool& _toContainer;
};

}  // namespace

// The container gets the layer as its parent without addChild, so it is not among the layer's
// children and is reached only through the forwards below. Cascading on both lets the layer's
// color and opacity reach the container's children. The commands are members and capture this.
template <class T>
Scissor<T>::Scissor() : _conteiner(Node::create()) {
    _conteiner->setParent(this);
    _conteiner->setCascadeColorEnabled(true);
    _conteiner->setCascadeOpacityEnabled(true);
    this->setCascadeColorEnabled(true);
    this->setCascadeOpacityEnabled(true);
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    _afterDrawCommand.func = [this] { onAfterDraw(); };
}

template <class T>
Scissor<T>::~Scissor() {
    // Clears the back pointer the constructor set directly, so the container does not point at the
    // departing layer.
    _conteiner->setParent(nullptr);
}

template <class T>
void Scissor<T>::setScissorRect(const Vec2& origin, const Size& size) {
    _frame = Rect(origin.x, origin.y, size.width, size.height);
    ENGINE_ASSERT(_frame.size.width >= 0);
    ENGINE_ASSERT(_frame.size.height >= 0);
    _conteiner->setContentSize(size);
}

template <class T>
void Scissor<T>::setScissorRect(const Rect& rect) {
    setScissorRect(rect.origin, rect.size);
}

template <class T>
void Scissor<T>::addChild(Node* child) {
    if (_childrenToContainer)
        _conteiner->addChild(child);
    else
        T::addChild(child);
}

template <class T>
void Scissor<T>::addChild(Node* child, int localZOrder) {
    if (_childrenToContainer)
        _conteiner->addChild(child, localZOrder);
    else
        T::addChild(child, localZOrder);
}

template <class T>
void Scissor<T>::addChild(Node* child, int localZOrder, int tag) {
    if (_childrenToContainer)
        _conteiner->addChild(child, localZOrder, tag);
    else
        T::addChild(child, localZOrder, tag);
}

template <class T>
void Scissor<T>::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_childrenToContainer)
        _conteiner->addChild(child, localZOrder, name);
    else
        T::addChild(child, localZOrder, name);
}

// addChild is virtual, so an override in a subclass still runs; the guard makes the Scissor
// overrides pass the node to T::addChild.
template <class T>
void Scissor<T>::addNonScissorChild(Node* child) {
    const OutsideContainer outside(_childrenToContainer);
    addChild(child);
}

template <class T>
void Scissor<T>::addNonScissorChild(Node* child, int localZOrder) {
    const OutsideContainer outside(_childrenToContainer);
    addChild(child, localZOrder);
}

template <class T>
void Scissor<T>::addNonScissorChild(Node* child, int localZOrder, int tag) {
    const OutsideContainer outside(_childrenToContainer);
    addChild(child, localZOrder, tag);
}

template <class T>
void Scissor<T>::addNonScissorChild(Node* child, int localZOrder, const std::string& name) {
    const OutsideContainer outside(_childrenToContainer);
    addChild(child, localZOrder, name);
}

// The container is not a child, so T's lifecycle calls miss it; each call is forwarded to it after
// the layer's own.
template <class T>
void Scissor<T>::onEnter() {
    T::onEnter();
    _conteiner->onEnter();
}

template <class T>
void Scissor<T>::onEnterTransitionDidFinish() {
    T::onEnterTransitionDidFinish();
    _conteiner->onEnterTransitionDidFinish();
}

template <class T>
void Scissor<T>::onExitTransitionDidStart() {
    T::onExitTransitionDidStart();
    _conteiner->onExitTransitionDidStart();
}

template <class T>
void Scissor<T>::onExit() {
    T::onExit();
    _conteiner->onExit();
}

// The container's children would otherwise keep their actions and timers,
// and the action manager would keep them alive after the layer is gone.
template <class T>
void Scissor<T>::cleanup() {
    T::cleanup();
    _conteiner->cleanup();
}

template <class T>
bool Scissor<T>::check_null_rotate() const {
    // Walks the parent chain to the root; a rotation or Y skew anywhere would tilt the world box,
    // which the scissor test cannot express.
    for (const Node* node = this; node; node = node->getParent()) {
        if (node->getRotation() != 0 || node->getRotationSkewY() != 0) return false;
    }
    return true;
}

template <class T>
void Scissor<T>::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    // An invisible layer queues nothing, including the container and the commands.
    if (!this->_visible) return;
    // T::visit handles the layer and its own unclipped children before the container is visited.
    T::visit(renderer, parentTransform, parentFlags);
    // With the scissor off, the container is still drawn, just without the two commands.
    if (!_scissorEnabled) {
        visitContainer(renderer);
        return;
    }
    ENGINE_ASSERT(check_null_rotate());
    // Both commands share the layer's global Z, which keeps the before, content, after order for
    // content at that same Z.
    const float globalZ = this->getGlobalZOrder();
    _beforeDrawCommand.init(globalZ);
    renderer->addCommand(&_beforeDrawCommand);
    visitContainer(renderer);
    _afterDrawCommand.init(globalZ);
    renderer->addCommand(&_afterDrawCommand);
}

template <class T>
void Scissor<T>::visitContainer(Renderer* renderer) {
    const Mat4& layerTransform = this->_modelViewTransform;
    std::uint32_t flags = 0;
    // The layer's parentFlags are not forwarded. Instead the container's transform is marked dirty
    // on the first visit and whenever the layer's model-view matrix differs from the stored one,
    // and is left clean otherwise.
    if (!_containerVisited || !(layerTransform == _containerParentTransform)) {
        flags = Node::FLAGS_TRANSFORM_DIRTY;
        _containerParentTransform = layerTransform;
        _containerVisited = true;
    }
    Director* director = this->_director;
    // The director's model-view stack holds the layer's matrix while the container's children are
    // visited, and is restored afterwards for the layer's siblings.
    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director->loadMatrix(Director::MatrixStackType::MODELVIEW, layerTransform);
    _conteiner->visit(renderer, layerTransform, flags);
    director->popMatrix(Director::MatrixStackType::MODELVIEW);
}

template <class T>
void Scissor<T>::onBeforeDraw() {
    GLView* view = this->_director->getOpenGLView();
    // Only the origin goes through the layer's transform. Example: origin (10,20) in a layer
    // placed at (100,0) gives (110,20), with the width and height kept.
    const Vec2 origin = this->convertToWorldSpace(_frame.origin);
    Rect clip(origin.x, origin.y, _frame.size.width, _frame.size.height);
    // Saved in members for onAfterDraw, so the two commands must run as a pair in that order.
    _outerScissorWasOn = view->isScissorEnabled();
    if (!_outerScissorWasOn) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        _outerScissorRect = view->getScissorRect();
        const Rect& outer = _outerScissorRect;
        // Example: inner (0,0,100,100) and outer (50,50,100,100) give left 50, bottom 50, right
        // 100 and top 100, so the box is (50,50,50,50).
        const float left = std::max(clip.getMinX(), outer.getMinX());
        const float bottom = std::max(clip.getMinY(), outer.getMinY());
        const float right = std::min(clip.getMaxX(), outer.getMaxX());
        const float top = std::min(clip.getMaxY(), outer.getMaxY());
        // Boxes that do not meet leave nothing of the inner layer to show.
        clip = Rect(left, bottom, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f));
    }
    view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

template <class T>
void Scissor<T>::onAfterDraw() {
    GLView* view = this->_director->getOpenGLView();
    // Hands back the enclosing layer's box, or turns the test off, so what follows in the queue is
    // clipped as before.
    if (_outerScissorWasOn) {
        const Rect& outer = _outerScissorRect;
        view->setScissorInPoints(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

template <class T>
void Scissor<T>::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    T::updateDisplayedOpacity(parentOpacity);
    // With cascading off, the container gets full opacity, so its children keep their own.
    _conteiner->updateDisplayedOpacity(this->_cascadeOpacityEnabled ? this->_displayedOpacity : 255);
}

template <class T>
void Scissor<T>::updateDisplayedColor(const Color3B& parentColor) {
    T::updateDisplayedColor(parentColor);
    _conteiner->updateDisplayedColor(this->_cascadeColorEnabled ? this->_displayedColor : Color3B::WHITE);
}

// The member definitions are in this file, so Scissor<Layer> is instantiated here to match the
// extern declaration in the header.
template class Scissor<Layer>;

}  // namespace engine
