// A layer that clips what it holds to a rectangle with the GL scissor test.
//
// Children go into an inner container node, which is not a child of the
// layer: its parent pointer is the layer (so transforms and scene lookups go
// through it) and the layer visits it itself, between two render commands
// that switch the scissor box on and off at the right place in the queue.
// A clipped layer inside another clips to the intersection of both boxes.
// `addNonScissorChild` puts a node on the layer itself, drawn unclipped
// (frames, titles, arrows that must not scroll).
//
// The box is axis-aligned in scene points: a rotation on the layer or an
// ancestor stops the program ("check_null_rotate()"), and the layer's scale
// moves the box's origin but does not resize it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/renderer/CustomCommand.h"
#include "qk/IntrusivePtr.h"

namespace engine {

template <class T>
class Scissor : public T {
public:
    QK_CREATE_FUNC(Scissor)

    ~Scissor() override;

    // The clip rectangle in the layer's own coordinates; the container takes
    // its size. A negative width or height stops the program.
    void setScissorRect(const Vec2& origin, const Size& size);
    void setScissorRect(const Rect& rect);
    const Rect& getScissorRect() const { return _frame; }
    void setScissorEnabled(bool enabled) { _scissorEnabled = enabled; }
    bool isScissorEnabled() const { return _scissorEnabled; }
    Node* getContainer() const { return _conteiner.ptr(); }

    // Into the container (clipped), except inside addNonScissorChild.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Onto the layer itself, drawn unclipped and left where they are.
    virtual void addNonScissorChild(Node* child);
    virtual void addNonScissorChild(Node* child, int localZOrder);
    virtual void addNonScissorChild(Node* child, int localZOrder, int tag);
    virtual void addNonScissorChild(Node* child, int localZOrder, const std::string& name);

    // The container's children: what the layer holds for its users.
    std::vector<Node*>& getChildren() override { return _conteiner->getChildren(); }
    const std::vector<Node*>& getChildren() const override { return _conteiner->getChildren(); }
    std::size_t getChildrenCount() const override { return _conteiner->getChildrenCount(); }
    Node* getDrawnAfterChildren() const override { return _conteiner.ptr(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    using T::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    Scissor();

private:
    // True when neither the layer nor an ancestor is rotated.
    bool check_null_rotate() const;
    void visitContainer(Renderer* renderer);
    void onBeforeDraw();
    void onAfterDraw();

    IntrusivePtr<Node> _conteiner;
    Rect _frame;
    Rect _outerScissorRect;
    bool _outerScissorWasOn = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
    bool _scissorEnabled = false;
    bool _childrenToContainer = true;
    // The layer's model-view matrix the container was last visited under: a
    // change marks the container's transform dirty for that visit.
    Mat4 _containerParentTransform;
    bool _containerVisited = false;
};

extern template class Scissor<Layer>;

}  // namespace engine
